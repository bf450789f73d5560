#include "TestFiles.h"
#include "TestServices.h"
#include "MessageBoxRecorder.h"

#include "reslib/Choosers.h"
#include "reslib/TicketHost.h"
#include "settings/TicketPreviewSide.h"
#include "settings/frmOption.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString sample(const QString &name)
{
    return QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/") + name;
}

// The console side: a company list and the picture's size.
class FakeSide : public TicketPreviewSide {
public:
    void loadCompanies(const QString &path) override { Kavra4_SetCorpAddList(path, &companies); }
    void clearCompanies() override { companies.clear(); }
    void setPreviewSize(int width, int height) override { size = QSize(width, height); }
    QComboBox companies;
    QSize size;
};

struct Page {
    Page()
    {
        dialog.buildPages(); // as the first showing would
        dialog.setTicketPreviewSide(&side);
        Options o = dialog.options();
        o.seiriken.previewOn = 1;
        dialog.setOptions(o);
    }
    template<typename T>
    T *w(const QString &name) const
    {
        T *found = dialog.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QString path() const { return w<QLineEdit>(u"txtSeiriPlgDir"_s)->text(); }
    QStringList lines() const
    {
        QStringList out;
        const auto *list = w<QListWidget>(u"List1"_s);
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QString remarks() const { return w<QPlainTextEdit>(u"txtPlginComment"_s)->toPlainText(); }
    void choose(const QString &file)
    {
        chooser.fileAnswer = file; // "" cancels
        QTest::mouseClick(w<QPushButton>(u"Command1"_s), Qt::LeftButton);
    }

    FakeSide side;
    TestServices services;
    MessageBoxRecorder &boxes = services.boxes;
    DialogsDouble &chooser = services.dialogs;
    frmOption dialog{services.services};
};

} // namespace

class TestFrmOptionPlugin : public QObject {
    Q_OBJECT
private slots:
    void choosingASample_data();
    void choosingASample();
    void cancelChangesNothing();
    void aBadFileGivesTheBoxAndKeepsThePage();
    void aPluginWithoutCompaniesEmptiesTheList();
    void oneCompanyFillsTheList();
    void clearKeepsCompaniesAndSize();
    void setPlginResults();
    void typedPathLoadsAtOK_data();
    void typedPathLoadsAtOK();
    void propertyListShowsTenWholeLines();
};

void TestFrmOptionPlugin::choosingASample_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("companies");
    QTest::addColumn<QString>("firstRemark");

    QTest::newRow("plain") << u"plain.4SP"_s << 6 << QSize(220, 93) << QStringList() << u"番号だけを大きく印字する整理券です。"_s;
    QTest::newRow("dated") << u"dated.4SP"_s << 6 << QSize(220, 93) << QStringList()
                           << u"日付、時刻、乗車した停留所名と系統番号を印字します。"_s;
    QTest::newRow("barcode") << u"barcode.4SP"_s << 10 << QSize(220, 116) << QStringList{u"西都バス"_s, u"東浜交通"_s}
                             << u"NW-7 のバーコードに系統番号（3けた）・往復フラグ・停留所番号（2けた）を入れます。"_s;
    QTest::newRow("itf") << u"itf.4SP"_s << 10 << QSize(120, 116) << QStringList()
                         << u"縦長の整理券です。上下どちらから読み取り機に入れても読めるよう、"_s;
}

void TestFrmOptionPlugin::choosingASample()
{
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFETCH(QSize, size);
    QFETCH(QStringList, companies);
    QFETCH(QString, firstRemark);
    Page page;
    page.choose(sample(file));

    QCOMPARE(page.chooser.titles, QStringList{u"プラグインの選択"_s});
    QCOMPARE(page.chooser.filters, QList<QStringList>{{u"整理券プラグイン(*.4SP) (*.4SP *.4sp)"_s}});
    QVERIFY(page.boxes.errors.isEmpty());
    QCOMPARE(page.path(), sample(file));
    QCOMPARE(page.dialog.options().seiriken.pluginFile, sample(file)); // what the console and the settings file read
    QCOMPARE(page.lines().size(), lines);
    QCOMPARE(page.remarks().section(u'\n', 0, 0), firstRemark);
    QCOMPARE(page.side.size, size);
    QStringList listed;
    for (int i = 0; i < page.side.companies.count(); ++i)
        listed << page.side.companies.itemText(i);
    QCOMPARE(listed, companies);
}

void TestFrmOptionPlugin::cancelChangesNothing()
{
    Page page;
    page.choose(sample(u"barcode.4SP"_s));
    const QStringList lines = page.lines();
    page.choose(QString());
    QCOMPARE(page.chooser.titles.size(), 2);
    QVERIFY(page.boxes.errors.isEmpty());
    QCOMPARE(page.path(), sample(u"barcode.4SP"_s));
    QCOMPARE(page.lines(), lines);
    QCOMPARE(page.side.companies.count(), 2); // not even the company list is cleared
}

void TestFrmOptionPlugin::aBadFileGivesTheBoxAndKeepsThePage()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(u"bad.4SP"_s);
    writeFile(bad, "ticket-plugin 1\nsize 0 93\n");
    for (const QString &file : {bad, dir.path(), sample(u"README.md"_s)}) {
        Page page;
        page.choose(sample(u"barcode.4SP"_s));
        const QStringList lines = page.lines();
        const QString remarks = page.remarks();
        page.choose(file);
        QCOMPARE(page.boxes.errors,
                 QStringList{u"プラグインロードエラー|指定したファイルはプラグインでないか、内容が不正です"_s});
        QCOMPARE(page.path(), sample(u"barcode.4SP"_s));
        QCOMPARE(page.lines(), lines);
        QCOMPARE(page.remarks(), remarks);
        QCOMPARE(page.side.size, QSize(220, 116));
        QCOMPARE(page.side.companies.count(), 0); // cleared before the check
    }
}

void TestFrmOptionPlugin::aPluginWithoutCompaniesEmptiesTheList()
{
    Page page;
    page.choose(sample(u"barcode.4SP"_s));
    QCOMPARE(page.side.companies.count(), 2);
    page.choose(sample(u"plain.4SP"_s));
    QCOMPARE(page.lines().last(), u"社名切り替え:---> 不可"_s);
    QCOMPARE(page.side.companies.count(), 0);
}

void TestFrmOptionPlugin::oneCompanyFillsTheList()
{
    // One company is enough for the console's list (and for "可能").
    QTemporaryDir dir;
    const QString one = dir.filePath(u"one.4SP"_s);
    writeFile(one, "ticket-plugin 1\nsize 100 40\ncompanies 1\ncompany 西都バス\ntext 0 0 100 20 \"{company}\"\n");
    Page page;
    page.choose(one);
    QVERIFY(page.boxes.errors.isEmpty());
    QCOMPARE(page.lines().last(), u"社名切り替え:---> 可能"_s);
    QCOMPARE(page.side.companies.count(), 1);
    QCOMPARE(page.side.companies.itemText(0), u"西都バス"_s);
}

void TestFrmOptionPlugin::clearKeepsCompaniesAndSize()
{
    Page page;
    page.choose(sample(u"barcode.4SP"_s));
    QTest::mouseClick(page.w<QPushButton>(u"Command11"_s), Qt::LeftButton);
    QCOMPARE(page.path(), QString());
    QVERIFY(page.lines().isEmpty());
    QCOMPARE(page.remarks(), QString());
    QCOMPARE(page.side.companies.count(), 2);
    QCOMPARE(page.side.size, QSize(220, 116));
    // The preview option stays on, with an empty plugin path.
    QCOMPARE(page.dialog.options().seiriken.previewOn, int16_t(1));
    QCOMPARE(page.dialog.options().seiriken.pluginFile, QString());
}

void TestFrmOptionPlugin::setPlginResults()
{
    Page page;
    QCOMPARE(page.dialog.SetPlgin(QString()), 0);
    QCOMPARE(page.dialog.SetPlgin(u"/nonexistent.4SP"_s), 0);
    QVERIFY(page.lines().isEmpty());
    QCOMPARE(page.side.size, QSize());
    QCOMPARE(page.dialog.SetPlgin(sample(u"dated.4SP"_s)), 2);
    QCOMPARE(page.lines().size(), 6);
    QCOMPARE(page.path(), QString()); // only the choice on the page puts the path in
    QVERIFY(page.boxes.errors.isEmpty());
}

// A path typed into the box, not chosen with "...": OK loads it as the
// start-up does (silently), so the preview does not draw with the size and
// properties of the plugin chosen before.
void TestFrmOptionPlugin::typedPathLoadsAtOK_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("companies");
    QTest::newRow("another plugin") << sample(u"itf.4SP"_s) << 10 << QSize(120, 116) << 0;
    QTest::newRow("not a plugin") << sample(u"README.md"_s) << 0 << QSize(220, 116) << 0;
    QTest::newRow("emptied by hand") << QString() << 0 << QSize(220, 116) << 0;
    // Unchanged: nothing reloads, the company chosen on the console stays.
    QTest::newRow("the same path") << sample(u"barcode.4SP"_s) << 10 << QSize(220, 116) << 2;
}

void TestFrmOptionPlugin::typedPathLoadsAtOK()
{
    QFETCH(QString, typed);
    QFETCH(int, lines);
    QFETCH(QSize, size);
    QFETCH(int, companies);
    Page page;
    page.choose(sample(u"barcode.4SP"_s));
    page.w<QLineEdit>(u"txtSeiriPlgDir"_s)->setText(typed);
    QCOMPARE(page.side.size, QSize(220, 116)); // typing alone loads nothing
    QTest::mouseClick(page.w<QPushButton>(u"Command4"_s), Qt::LeftButton);
    QCOMPARE(page.path(), typed);
    QCOMPARE(page.lines().size(), lines);
    QCOMPARE(page.remarks().isEmpty(), lines == 0);
    QCOMPARE(page.side.size, size);
    QCOMPARE(page.side.companies.count(), companies);
    QVERIFY(page.boxes.errors.isEmpty());
}

void TestFrmOptionPlugin::propertyListShowsTenWholeLines()
{
    // The longest lines a plugin can give: barcodes by route number and
    // return flag, route maximum 99999, stops up to 9999.
    QTemporaryDir dir;
    const QString widest = dir.filePath(u"widest.4SP"_s);
    writeFile(widest, "ticket-plugin 1\nsize 400 60\nbarcode-mode route-flag\nroute-max 99999\nstops 9999 9999\n"
                "barcode 10 10 380 40 code=nw7 narrow=1 wide=2\n");
    Page page;
    page.dialog.show();
    page.w<QAbstractButton>(u"Option1(5)"_s)->click();
    page.choose(widest);
    QVERIFY(page.boxes.errors.isEmpty());
    QCOMPARE(page.lines().size(), 10);
    QCOMPARE(page.lines()[7], u"設定可能な系統範囲 ---> 1 ～ 99999"_s);
    QCOMPARE(page.lines()[8], u"停留所認識範囲 ---> 9999 ～ 9999"_s);
    auto *list = page.w<QListWidget>(u"List1"_s);
    QApplication::processEvents();
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    QVERIFY(!list->verticalScrollBar()->isVisible());
    for (int i = 0; i < list->count(); ++i) {
        const QRect item = list->visualItemRect(list->item(i));
        QVERIFY2(list->viewport()->rect().contains(item), qPrintable(list->item(i)->text()));
        QVERIFY(item.width() >= list->fontMetrics().horizontalAdvance(list->item(i)->text()));
    }
}

QTEST_MAIN(TestFrmOptionPlugin)
#include "tst_frmOptionPlugin.moc"
