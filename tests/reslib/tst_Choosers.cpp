// The choosers: filters, the colour and date records in and out, cancel
// leaving everything as it was, and the real dialogs answered by clicks.
#include "DialogsDouble.h"
#include "TestServices.h"
#include "MessageBoxRecorder.h"
#include "WhenModal.h"

#include "platform/Cp932.h"
#include "platform/QtTexts.h"
#include "reslib/Choosers.h"
#include "reslib/Help.h"
#include "reslib/VersionBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDesktopServices>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString nul(const QString &s)
{
    QString t = s;
    t.replace(u'|', QChar(0));
    return t;
}

} // namespace

class TestChoosers : public QObject {
    Q_OBJECT
private slots:
    void nameFilters_data();
    void nameFilters();
    void fileDlgHandsOnTitleAndFilters();
    void folderAndFileCancelled();
    void colourChosenAndCancelled();
    void dateRecord();
    void realDateChooser();
    void realColourChooserCustomColours();
    void textBox();
    void manualOpened();
    void fileChooserListsInJapanese();
    void saveChooserSuggestion_data();
    void saveChooserSuggestion();
};

void TestChoosers::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("sounds") << nul(u"Waveサウンド(*.wav)|*.wav|MP3サウンド(*.mp3)|*.mp3|MIDIシーケンス(*.mid)|*.mid||"_s)
                            << QStringList{u"Waveサウンド(*.wav) (*.wav *.WAV)"_s, u"MP3サウンド(*.mp3) (*.mp3 *.MP3)"_s,
                                           u"MIDIシーケンス(*.mid) (*.mid *.MID)"_s};
    QTest::newRow("plugin, upper case") << nul(u"整理券プラグイン(*.4SP)|*.4SP||"_s)
                                        << QStringList{u"整理券プラグイン(*.4SP) (*.4SP *.4sp)"_s};
    QTest::newRow("two patterns") << nul(u"画像|*.bmp;*.JPG||"_s)
                                  << QStringList{u"画像 (*.bmp *.BMP *.JPG *.jpg)"_s};
    QTest::newRow("description without pattern") << nul(u"A|*.a|B||"_s) << QStringList{u"A (*.a *.A)"_s};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("stops at the empty part") << nul(u"A|*.a||B|*.b||"_s) << QStringList{u"A (*.a *.A)"_s};
}

void TestChoosers::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(fileDlgNameFilters(filter), expected);
}

void TestChoosers::fileDlgHandsOnTitleAndFilters()
{
    DialogsDouble d;
    d.fileAnswer = u"/tmp/a.wav"_s;
    QWidget owner;
    QCOMPARE(Kavra3FileDlg(d, &owner, 0, nul(u"W|*.wav||"_s), QString(), u"サウンドの選択"_s), u"/tmp/a.wav"_s);
    QCOMPARE(d.titles, QStringList{u"サウンドの選択"_s});
    QCOMPARE(d.filters.value(0), QStringList{u"W (*.wav *.WAV)"_s});
    QCOMPARE(d.owners.value(0), &owner);
    QCOMPARE(fileDlgFilter({u"W"_s, u"*.wav"_s}), nul(u"W|*.wav||"_s));
}

void TestChoosers::folderAndFileCancelled()
{
    DialogsDouble d;
    QCOMPARE(Kavra3FolderDlg(d, nullptr, u"フォルダーを選択してください"_s), QString());
    QCOMPARE(d.prompts, QStringList{u"フォルダーを選択してください"_s});
    QCOMPARE(Kavra3FileDlg(d, nullptr, 0, QString(), QString(), u"t"_s), QString());
}

void TestChoosers::colourChosenAndCancelled()
{
    DialogsDouble d;
    std::array<Rgb, kCustomColorCount> custom{};
    custom[16] = 0x123456;
    d.customChanges = {{0, 0x0000FF}, {16, 0x00FF00}};

    // Cancelled after editing the custom colours: nothing changes.
    Rgb colour = 0x808080;
    QCOMPARE(Kavra3ChooseColor(d, nullptr, colour, custom.data()), 0);
    QCOMPARE(colour, Rgb(0x808080));
    QCOMPARE(custom[0], Rgb(0));
    QCOMPARE(custom[16], Rgb(0x123456));

    // Chosen: the colour and every custom colour come back.
    d.colourAnswer = 0x00C0FF;
    QCOMPARE(Kavra3ChooseColor(d, nullptr, colour, custom.data()), 1);
    QCOMPARE(colour, Rgb(0x00C0FF));
    QCOMPARE(custom[0], Rgb(0x0000FF));
    QCOMPARE(custom[16], Rgb(0x00FF00));
    QCOMPARE(d.startColours, (QList<Rgb>{0x808080, 0x808080}));
}

void TestChoosers::dateRecord()
{
    DialogsDouble d;
    const FixedClock clock(QDateTime(QDate(2009, 1, 30), QTime(12, 0)));

    // Zeroed: starts at today; cancelled: the record stays zeroed.
    SystemTime st{};
    QCOMPARE(Call_dlg111(d, clock, nullptr, st), 0);
    QCOMPARE(d.dateStarts.value(0), QDate(2009, 1, 30));
    QCOMPARE(st.wYear, int16_t(0));
    QCOMPARE(st.wDay, int16_t(0));

    // A date given starts there; the chosen one comes out with its weekday (Sunday 0).
    st.wYear = 2020;
    st.wMonth = 2;
    st.wDay = 29;
    d.dateAnswer = QDate(2024, 3, 3); // a Sunday
    QCOMPARE(Call_dlg111(d, clock, nullptr, st), 1);
    QCOMPARE(d.dateStarts.value(1), QDate(2020, 2, 29));
    QCOMPARE(st.wYear, int16_t(2024));
    QCOMPARE(st.wMonth, int16_t(3));
    QCOMPARE(st.wDay, int16_t(3));
    QCOMPARE(st.wDayOfWeek, int16_t(0));
}

void TestChoosers::realDateChooser()
{
    // An English-speaking user still gets the program's Japanese calendar.
    QtDialogs real;
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QLocale shown;
    Qt::DayOfWeek firstDay = Qt::Monday;
    for (const bool ok : {true, false}) {
        whenModal([ok, &shown, &firstDay](QWidget *m) {
            auto *calendar = m->findChild<QCalendarWidget *>();
            QVERIFY(calendar);
            shown = calendar->locale();
            firstDay = calendar->firstDayOfWeek();
            QCOMPARE(calendar->selectedDate(), QDate(2011, 7, 15));
            calendar->setSelectedDate(QDate(2012, 12, 24));
            auto *buttons = m->findChild<QDialogButtonBox *>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        SystemTime st{};
        st.wYear = 2011;
        st.wMonth = 7;
        st.wDay = 15;
        QCOMPARE(Call_dlg111(real, FixedClock(), nullptr, st), ok ? 1 : 0);
        QCOMPARE(st.wYear, int16_t(ok ? 2012 : 2011));
        QCOMPARE(st.wMonth, int16_t(ok ? 12 : 7));
        QCOMPARE(st.wDay, int16_t(ok ? 24 : 15));
    }
    QLocale::setDefault(before);
    QCOMPARE(shown.standaloneMonthName(12), QStringLiteral("12月"));
    QCOMPARE(shown.dayName(7, QLocale::ShortFormat), QStringLiteral("日"));
    QCOMPARE(firstDay, Qt::Sunday);
}

void TestChoosers::realColourChooserCustomColours()
{
    // Qt's chooser sees the table as its custom colours and hands back the
    // ones the user changed; its own list is left as it was.
    QtDialogs real;
    QColorDialog::setCustomColor(1, QColor(1, 2, 3));
    std::array<Rgb, kCustomColorCount> custom{};
    custom[0] = rgb(10, 20, 30);
    custom[16] = rgb(7, 7, 7);
    whenModal([](QWidget *m) {
        auto *dlg = qobject_cast<QColorDialog *>(m);
        QVERIFY(dlg);
        QCOMPARE(QColorDialog::customColor(0), QColor(10, 20, 30));
        QColorDialog::setCustomColor(2, QColor(200, 100, 50));
        dlg->setCurrentColor(QColor(255, 0, 0));
        dlg->accept();
    });
    Rgb colour = rgb(0, 0, 255);
    QCOMPARE(Kavra3ChooseColor(real, nullptr, colour, custom.data()), 1);
    QCOMPARE(colour, rgb(255, 0, 0));
    QCOMPARE(custom[0], rgb(10, 20, 30));
    QCOMPARE(custom[2], rgb(200, 100, 50));
    QCOMPARE(custom[16], rgb(7, 7, 7)); // beyond what the chooser shows
    QCOMPARE(QColorDialog::customColor(1), QColor(1, 2, 3));

    whenModal([](QWidget *m) {
        QColorDialog::setCustomColor(3, QColor(9, 9, 9));
        static_cast<QDialog *>(m)->reject();
    });
    QCOMPARE(Kavra3ChooseColor(real, nullptr, colour, custom.data()), 0);
    QCOMPARE(colour, rgb(255, 0, 0));
    QCOMPARE(custom[3], Rgb(0));
}

void TestChoosers::textBox()
{
    // Code page 932 lines ended by CR LF, shown as lines.
    const QByteArray text = cp932::encode(u"型番：fareboard\r\nバージョン：1.0.0\r\n\r\n"_s);
    {
        DialogsDouble d;
        QWidget owner;
        QCOMPARE(Call_dlg110(d, &owner, 1, text), 1);
        QCOMPARE(d.texts, QStringList{u"型番：fareboard\nバージョン：1.0.0"_s});
        QCOMPARE(d.owners.value(0), &owner);
    }
    // The real box, closed with its OK.
    QtDialogs real;
    QString shown;
    whenModal([&shown](QWidget *m) {
        shown = m->findChild<QLabel *>(u"lblText"_s)->text();
        m->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    Call_dlg110(real, nullptr, 1, text);
    QCOMPARE(shown, u"型番：fareboard\nバージョン：1.0.0"_s);

    // Its ヘルプ, beside a program without a manual (the tests' folder): a box says so.
    QString helpSaid;
    whenModal([&helpSaid](QWidget *m) {
        whenModal([&helpSaid](QWidget *box) {
            if (auto *mb = qobject_cast<QMessageBox *>(box))
                helpSaid = mb->text();
        });
        m->findChild<QPushButton *>(u"cmdHelp"_s)->click();
    });
    Call_dlg110(real, nullptr, 1, text);
    QVERIFY2(helpSaid.startsWith(u"取扱説明書（ヘルプ）が見つかりません。"_s), qPrintable(helpSaid));
}

// The page goes to the desktop as a file URL; no page, a box and no URL.
class FileUrlRecorder : public QObject {
    Q_OBJECT
public:
    FileUrlRecorder() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~FileUrlRecorder() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

void TestChoosers::manualOpened()
{
    FileUrlRecorder urls;
    MessageBoxRecorder boxes;
    QWidget owner;
    openManual(boxes, &owner, u"/usr/share/fareboard/manual/manual.ja.html"_s);
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(u"file:///usr/share/fareboard/manual/manual.ja.html"_s)});
    QVERIFY(boxes.shown.isEmpty());
    openManual(boxes, &owner, QString());
    QCOMPARE(urls.opened.size(), 1);
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(boxes.shown.first().startsWith(u"取扱説明書（ヘルプ）が見つかりません。"_s));
}

void TestChoosers::fileChooserListsInJapanese()
{
    // Qt's own chooser on a system whose locale is not Japanese (the tests
    // run under C): a folder's type, a file's size and both dates in Japanese.
    installQtJapaneseTexts(*qApp);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"運賃"_s));
    QFile file(dir.filePath(u"12.qm3"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'x'));
    file.close();
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QStringList shown;
    whenModal([&shown, &dir](QWidget *m) {
        auto *dlg = qobject_cast<QFileDialog *>(m);
        QVERIFY(dlg);
        QAbstractItemModel *list = dlg->proxyModel();
        QVERIFY(list);
        const auto *files = qobject_cast<QFileSystemModel *>(dlg->proxyModel()->sourceModel());
        QVERIFY(files);
        const QModelIndex root = static_cast<QAbstractProxyModel *>(list)->mapFromSource(files->index(dir.path()));
        QTRY_COMPARE(list->rowCount(root), 2);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column)
                shown << list->index(row, column, root).data().toString();
        dlg->reject();
    });
    QtDialogs().file(nullptr, {u"運賃データ (*.qm3)"_s}, u"運賃データの選択"_s);
    QDir::setCurrent(before);
    QCOMPARE(shown.size(), 8);
    const int folder = shown[0] == u"運賃"_s ? 0 : 4;
    const int qm3 = 4 - folder;
    QCOMPARE(shown[folder + 2], u"フォルダ"_s);
    QCOMPARE(shown[qm3 + 1], u"100 バイト"_s);
    const QRegularExpression japaneseDate(u"^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$"_s);
    QVERIFY2(japaneseDate.match(shown[folder + 3]).hasMatch(), qPrintable(shown.join(u'|')));
    QVERIFY2(japaneseDate.match(shown[qm3 + 3]).hasMatch(), qPrintable(shown.join(u'|')));
}

void TestChoosers::saveChooserSuggestion_data()
{
    // Where the suggested name is, under a temporary folder; where 保存 at
    // once saves it. A folder that is not there yet (a home without
    // Pictures) leaves the name in the nearest folder that is.
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("saved");
    QTest::newRow("folder there") << u"Pictures/fareboard-20261220-230322.png"_s
                                  << u"Pictures/fareboard-20261220-230322.png"_s;
    QTest::newRow("folder missing") << u"Missing/fareboard-20261220-230322.png"_s
                                    << u"fareboard-20261220-230322.png"_s;
    QTest::newRow("two folders missing") << u"Missing/Deeper/画像.png"_s << u"画像.png"_s;
}

void TestChoosers::saveChooserSuggestion()
{
    QFETCH(QString, suggested);
    QFETCH(QString, saved);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir(u"Pictures"_s));
    QTemporaryDir elsewhere; // the current folder, which must not take the name
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    whenModal([](QWidget *m) {
        QVERIFY(qobject_cast<QFileDialog *>(m));
        auto *buttons = m->findChild<QDialogButtonBox *>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
        buttons->button(QDialogButtonBox::Save)->click(); // 保存 with the suggestion as it stands
    });
    const QString path = QtDialogs().saveFile(nullptr, {u"PNG 画像 (*.png)"_s}, u"画像として保存"_s,
                                              QDir(home.path()).filePath(suggested));
    QDir::setCurrent(before);
    QCOMPARE(path, QDir(home.path()).filePath(saved));
}

QTEST_MAIN(TestChoosers)
#include "tst_Choosers.moc"
