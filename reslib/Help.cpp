#include "reslib/Help.h"

#include "platform/InstalledData.h"
#include "platform/MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QString>
#include <QUrl>

void openManual(MessageBoxes &boxes, QWidget *owner, const QString &page)
{
    if (page.isEmpty()) {
        boxes.plain(owner, QStringLiteral("取扱説明書（ヘルプ）が見つかりません。\r\n"
                                          "fareboard をインストールし直すと入ります。"));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        boxes.plain(owner, QStringLiteral("取扱説明書を開けませんでした（ブラウザーが見つかりません）。\r\n\r\n")
                               + QDir::toNativeSeparators(page));
}

void openManual(MessageBoxes &boxes, QWidget *owner)
{
    openManual(boxes, owner, manualPage());
}
