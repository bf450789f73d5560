#pragma once
// Test double of the message boxes: records every box and answers questions.
#include "platform/MessageBox.h"

#include <QStringList>

class MessageBoxRecorder : public MessageBoxes {
public:
    void plain(QWidget *, const QString &text) override { shown << text; }
    Answer question(QWidget *, const QString &title, const QString &text) override
    {
        questions << title + QLatin1Char('|') + text;
        return answer;
    }
    void critical(QWidget *, const QString &title, const QString &text) override
    {
        errors << title + QLatin1Char('|') + text;
    }

    QStringList shown;      // texts of plain boxes, in order
    QStringList questions;  // "title|text" of questions
    QStringList errors;     // "title|text" of error boxes
    Answer answer = Answer::No;
};
