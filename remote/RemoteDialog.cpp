#include "remote/RemoteDialog.h"

#include "remote/RemoteQr.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kModulePixels = 6;
}

RemoteDialog::RemoteDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("remoteDialog"));
    setWindowTitle(QStringLiteral("リモート操作"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("スマートフォンのカメラでQRコードを読み取ると、集中操作盤が開きます。"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_code = new QLabel(this);
    m_code->setObjectName(QStringLiteral("remoteQr"));
    m_code->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_code);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("remoteUrls"));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *renew = buttons->addButton(QStringLiteral("トークンを更新"), QDialogButtonBox::ActionRole);
    renew->setObjectName(QStringLiteral("remoteRenew"));
    renew->setToolTip(QStringLiteral("新しいトークンにします。今つながっている端末は、QRコードを読み取り直すまで操作できなくなります。"));
    connect(renew, &QPushButton::clicked, this, &RemoteDialog::renewRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void RemoteDialog::setUrls(const QStringList &urls)
{
    const QImage code = urls.isEmpty() ? QImage() : qrCodeImage(urls.first(), kModulePixels);
    m_code->setPixmap(QPixmap::fromImage(code));
    QStringList lines;
    for (const QString &u : urls) {
        QUrl board(u);
        board.setPath(QStringLiteral("/board"));
        lines << QStringLiteral("集中操作盤: %1").arg(u)
              << QStringLiteral("表示器: %1").arg(board.toString(QUrl::FullyEncoded));
    }
    m_text->setText(lines.join(u'\n'));
}
