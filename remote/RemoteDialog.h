#pragma once
// リモート操作: the console page's address with its token, as text and as a
// QR code for a phone's camera, and the board page's address beside it.
// トークンを更新 asks for a new token (every paired page is let go).
#include <QDialog>
#include <QStringList>

class QLabel;

class RemoteDialog : public QDialog {
    Q_OBJECT
public:
    explicit RemoteDialog(QWidget *parent = nullptr);
    // The console page's addresses (the first one in the QR code).
    void setUrls(const QStringList &urls);

signals:
    void renewRequested();

private:
    QLabel *m_code = nullptr;
    QLabel *m_text = nullptr;
};
