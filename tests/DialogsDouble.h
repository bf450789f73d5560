#pragma once
// Test double of the dialogs and choosers: records what they were
// asked and answers as the test says.
#include "platform/Dialogs.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

class DialogsDouble : public Dialogs {
public:
    QString folder(QWidget *owner, const QString &prompt) override
    {
        owners << owner;
        prompts << prompt;
        return folderAnswer;
    }
    QString file(QWidget *owner, const QStringList &nameFilters, const QString &title) override
    {
        owners << owner;
        titles << title;
        filters << nameFilters;
        return fileAnswer;
    }
    QString saveFile(QWidget *owner, const QStringList &nameFilters, const QString &title,
                     const QString &suggested) override
    {
        owners << owner;
        titles << title;
        filters << nameFilters;
        suggestions << suggested;
        return saveAnswer;
    }
    bool colour(QWidget *owner, Rgb &c, Rgb *customColors) override
    {
        owners << owner;
        startColours << c;
        std::array<Rgb, kCustomColorCount> custom;
        std::copy_n(customColors, kCustomColorCount, custom.begin());
        startCustomColours << custom;
        // Like a user who adds custom colours and then maybe cancels.
        for (const auto &[i, v] : customChanges)
            customColors[i] = v;
        if (!colourAnswer)
            return false;
        c = *colourAnswer;
        return true;
    }
    QDate date(QWidget *owner, const QDate &start) override
    {
        owners << owner;
        dateStarts << start;
        return dateAnswer;
    }

    void textBox(QWidget *owner, const QString &text) override
    {
        owners << owner;
        texts << text;
        if (whileShown)
            whileShown();
    }

    int modal(QDialog &dialog) override
    {
        modalTitles << dialog.windowTitle();
        return modalAnswer ? modalAnswer(dialog) : int(QDialog::Rejected);
    }

    QString folderAnswer;              // "" cancels
    QString fileAnswer;                // "" cancels
    QString saveAnswer;                // "" cancels
    QStringList suggestions;
    std::optional<Rgb> colourAnswer;   // none cancels
    std::map<int, Rgb> customChanges;  // custom colours the user edits
    QDate dateAnswer;                  // invalid cancels
    // Runs while a text box is up: what the test sees of the windows then.
    std::function<void()> whileShown;
    // Answers a dialog the program built (Accepted or Rejected); none rejects.
    std::function<int(QDialog &)> modalAnswer;

    QList<QWidget *> owners;
    QStringList prompts;
    QStringList titles;
    QList<QStringList> filters;
    QList<Rgb> startColours;
    QList<std::array<Rgb, kCustomColorCount>> startCustomColours; // what each chooser was handed
    QList<QDate> dateStarts;
    QStringList texts;
    QStringList modalTitles;
};
