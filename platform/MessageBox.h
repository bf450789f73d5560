#pragma once
// Message boxes. The program shows them through the boxes it was handed
// (Services), so that tests can read and answer them.
#include <QString>

class QWidget;

class MessageBoxes {
public:
    enum class Answer { Ok, Yes, No };
    virtual ~MessageBoxes() = default;
    // A plain box: text only, an OK button, no icon, the program's title.
    virtual void plain(QWidget *parent, const QString &text) = 0;
    // A question with a question icon and the buttons Yes and No.
    virtual Answer question(QWidget *parent, const QString &title, const QString &text) = 0;
    // An error box with the stop icon and an OK button.
    virtual void critical(QWidget *parent, const QString &title, const QString &text) = 0;
};

// The program's boxes (QMessageBox).
class QtMessageBoxes : public MessageBoxes {
public:
    void plain(QWidget *parent, const QString &text) override;
    Answer question(QWidget *parent, const QString &title, const QString &text) override;
    void critical(QWidget *parent, const QString &title, const QString &text) override;
};
