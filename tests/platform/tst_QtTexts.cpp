#include "platform/QtTexts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>

class TestQtTexts : public QObject {
    Q_OBJECT
private slots:
    void choosersSpeakJapanese();
};

namespace {

QStringList texts(const QWidget &w)
{
    QStringList out;
    for (const QPushButton *b : w.findChildren<QPushButton *>())
        out << b->text();
    for (const QLabel *l : w.findChildren<QLabel *>())
        out << l->text();
    return out;
}

} // namespace

void TestQtTexts::choosersSpeakJapanese()
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(dir + QStringLiteral("/qtbase_ja.qm")))
        QSKIP("Qt's Japanese texts are missing: install qt6-translations-l10n");
    QVERIFY(installQtJapaneseTexts(*qApp));
    QColorDialog colours;
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    for (const QWidget *w : {static_cast<QWidget *>(&colours), static_cast<QWidget *>(&files)}) {
        const QStringList t = texts(*w);
        QVERIFY2(!t.contains(QStringLiteral("Cancel")) && !t.contains(QStringLiteral("&Cancel")), qPrintable(t.join('|')));
        QVERIFY2(t.filter(QStringLiteral("キャンセル")).size() == 1, qPrintable(t.join('|')));
    }
}

QTEST_MAIN(TestQtTexts)
#include "tst_QtTexts.moc"
