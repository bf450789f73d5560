// The options dialog's page of data folders.
#include "settings/frmOption.h"

#include "platform/MessageBox.h"
#include "settings/OptionPageParts.h"
#include "settings/OptionWidgets.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace optionPage;

// The page of the data folders.
void frmOption::buildFolderPage(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    // The index ties a row together: 0 is the fare data, 1 the announcement data, and the box,
    // both buttons and m_dataFolder use the same number.
    for (int i = 0; i < 2; ++i) {
        static const char16_t *captions[] = {u"運賃データ(*.qm3)のあるフォルダー：",
                                             u"放送用データ(*****Tp.csv)のあるフォルダー："};
        static const char16_t *explorer[] = {u"上記運賃データの場所をエクスプローラで開く",
                                             u"上記放送用データの場所をエクスプローラで開く"};
        if (i == 1)
            v->addSpacing(16);
        v->addWidget(label(page, indexed("Label3", i), QString::fromUtf16(captions[i])));
        m_dataFolder[size_t(i)] = pathBox(page, indexed("Text2", i));
        QPushButton *choose = browseButton(page, indexed("Command3", i));
        v->addLayout(row({m_dataFolder[size_t(i)], choose}, 0));
        QPushButton *open = button(page, indexed("Command10", i), QString::fromUtf16(explorer[i]));
        auto *h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(open);
        v->addLayout(h);
        // Typing and setText() both raise textChanged, so a chosen folder reaches the options by
        // the same way as a typed one.
        connect(m_dataFolder[size_t(i)], &QLineEdit::textChanged, this, &frmOption::edited);
        connect(choose, &QPushButton::clicked, this, [this, i] { chooseDataFolder(i); });
        connect(open, &QPushButton::clicked, this, [this, i] { openDataFolder(i); });
    }
    v->addStretch();
}

// A cancelled chooser gives "", which leaves the box as it was; clearing the setting is done by
// emptying the box by hand.
void frmOption::chooseDataFolder(int index)
{
    const QString path = GetPathString();
    if (!path.isEmpty())
        m_dataFolder[size_t(index)]->setText(path);
}

// Works from the text in the box. Backslashes become slashes so that a path written the Windows
// way also resolves elsewhere, while the message quotes the text as it was typed.
void frmOption::openDataFolder(int index)
{
    // An empty folder setting means the current folder, where the data is then read.
    QString text = m_dataFolder[size_t(index)]->text();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo folder(text.isEmpty() ? QStringLiteral(".") : text);
    // isDir() is false for a missing path and for a plain file, so both end in this message. A
    // relative path is taken from the current folder and made absolute before it becomes a URL.
    if (!folder.isDir()) {
        m_services.boxes.plain(this, QStringLiteral("フォルダー「%1」が見つかりません。").arg(m_dataFolder[size_t(index)]->text()));
        return;
    }
    // Only a folder that exists, and only as a file URL: never a command line.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath())));
}
