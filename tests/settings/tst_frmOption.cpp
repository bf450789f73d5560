// The options dialog: frame and page selectors, captions, lists, the enabling
// and showing rules by click and by value, every control editing its own
// option, the choosers through their seam, the explorer button and "OK".
#include "TestOutput.h"
#include "MessageBoxRecorder.h"
#include "TestServices.h"
#include "WhenModal.h"

#include "display/M_Degit.h"
#include "model/OptionTable.h"
#include "platform/Fonts.h"
#include "settings/OptionRules.h"
#include "settings/frmOption.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString ideo(QChar(0x3000));

QString caption(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return u"<no caption>"_s;
}

QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    UrlRecorder() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

struct Rig {
    TestServices services; // the clock at 2009-01-05 09:00
    std::unique_ptr<frmOption> dlg;
    Rig()
    {
        dlg = std::make_unique<frmOption>(services.services);
        dlg->buildPages(); // as the first showing would
    }
    template <class W = QWidget>
    W *w(const QString &name) const
    {
        W *found = dlg->findChild<W *>(name);
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    void click(const QString &name) const { w<QAbstractButton>(name)->click(); }
};

// The fields each enabling rule reads, set to on or off.
void setRuleField(Options &o, const QString &control, bool on)
{
    if (control == u"Check1")
        o.panel.labelsOn = on;
    else if (control == u"Check3(0)")
        o.digit.showStopOrder = on;
    else if (control == u"Check3(1)")
        o.digit.showTicketNumber = on;
    else if (control == u"Check3(2)")
        o.digit.showRouteNumber = on;
    else if (control == u"Check3(3)")
        o.digit.showDataColumn = on;
    else if (control == u"chkUseSeiriPrev")
        o.seiriken.previewOn = on;
    else if (control == u"Option3(1)") {
        o.panel.panelsIndividual = on ? kSelected : 0;
        o.panel.panelsAutomatic = on ? 0 : kSelected;
    }
}

// Every named control's state, for comparing two dialogs.
QStringList controlStates(const QWidget *dlg)
{
    QStringList out;
    for (const QWidget *w : dlg->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        QString s = w->objectName() + u' ' + QString::number(w->isVisibleTo(dlg)) + QString::number(w->isEnabled());
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            s += u" checked "_s + QString::number(b->isChecked()) + u" colour "_s
                 + QString::number(frmOption::buttonColor(b));
        if (auto *l = qobject_cast<const QLabel *>(w))
            s += u" text "_s + l->text();
        if (auto *e = qobject_cast<const QLineEdit *>(w))
            s += u" text "_s + e->text() + u" tip "_s + e->toolTip();
        if (auto *c = qobject_cast<const QComboBox *>(w))
            s += u" index "_s + QString::number(c->currentIndex()) + u" of "_s + items(c).join(u'|');
        if (auto *l = qobject_cast<const QListWidget *>(w))
            for (int i = 0; i < l->count(); ++i)
                s += u" | "_s + l->item(i)->text();
        if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
            s += u" text "_s + t->toPlainText();
        if (auto *d = qobject_cast<const M_Degit *>(w))
            s += u" colours "_s + QString::number(d->BackColor()) + u' ' + QString::number(d->BaseForeColor()) + u' '
                 + QString::number(d->DegitForeColor());
        if (auto *st = qobject_cast<const QStackedWidget *>(w))
            s += u" front "_s + QString::number(st->currentIndex());
        out << s;
    }
    return out;
}

// The options table's lines as the dialog should show them: the control's
// name, its page, the class it must be, a list's entries (else -1).
struct TableLine {
    QString name;
    int page;
    const char *kind;
    int entries = -1;
};

struct TableLines {
    QList<TableLine> lines;
    void add(const OptionControl &c, const char *kind, int entries = -1)
    {
        lines.append({QLatin1String(c.name), int(c.page), kind, entries});
    }
    void text(const OptionControl &c, QString &) { add(c, "text"); }
    void check(const OptionControl &c, int16_t &) { add(c, "QCheckBox"); }
    void list(const OptionControl &c, int entries, int16_t &) { add(c, "QComboBox", entries); }
    void option(const OptionControl &c, int, int16_t &) { add(c, "QRadioButton"); }
    void colour(const OptionControl &c, Rgb &) { add(c, "QPushButton"); }
};

} // namespace

class TestFrmOption : public QObject {
    Q_OBJECT
private slots:
    void frame();
    void pageSelectors();
    void captions();
    void lists();
    void enablingRules_data();
    void enablingRules();
    void disabledValuesStay();
    void eachOptionHasOneControl();
    void everyControlEditsItsOption();
    void loadShowsTheValue();
    void pagesMadeAtTheFirstShowingShowTheValue();
    void startColours();
    void folderChooser();
    void fileChoosers_data();
    void fileChoosers();
    void colourChoosers_data();
    void colourChoosers();
    void fixedDate();
    void explorer();
    void okIsTheOnlyWayOut();
    void aFailedCheckInTheDialogStillEndsIt();
    void tabFollowsReadingOrder();
    void pagesFitAndScreenshots();
    void signOutputsPage();
};

void TestFrmOption::frame()
{
    Rig r;
    QCOMPARE(r.dlg->windowTitle(), u"オプション"_s);
    QCOMPARE(r.dlg->size(), QSize(638, 374)); // 9570 x 5610 twips
    QCOMPARE(r.dlg->minimumSize(), r.dlg->maximumSize());
    // The system face, else its stand-in, at 9 points.
    const QString family = QFontInfo(r.dlg->font()).family();
    if (faceInstalled(u"ＭＳ Ｐゴシック"_s))
        QCOMPARE(family, u"ＭＳ Ｐゴシック"_s);
    else if (faceInstalled(u"IPAPGothic"_s))
        QVERIFY2(faceNames(family).contains(u"IPAPGothic"_s), qPrintable(family));
    QCOMPARE(r.dlg->font().pointSizeF(), 9.0);
    const Qt::WindowFlags f = r.dlg->windowFlags();
    // A tool window: it belongs to the console and stays out of the task bar.
    QCOMPARE(f & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(f & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(r.dlg->palette().color(QPalette::Window), QColor(192, 192, 192));

    const int tops[] = {3, 60, 116, 172, 228, 284}; // 45, 900, 1740, 2580, 3420, 4260 twips
    for (int i = 0; i < 6; ++i)
        QCOMPARE(r.w(u"Option1(%1)"_s.arg(i))->geometry(), QRect(6, tops[i], 83, 56));
    QCOMPARE(r.w(u"Pages"_s)->geometry(), QRect(97, 5, 533, 333));
    QCOMPARE(r.w(u"Command4"_s)->geometry(), QRect(533, 343, 92, 25));
    QCOMPARE(caption(r.w(u"Command4"_s)), u"OK"_s);
}

void TestFrmOption::pageSelectors()
{
    Rig r;
    r.dlg->show();
    auto down = [&r] {
        QList<int> d;
        for (int i = 0; i < 6; ++i)
            if (r.w<QAbstractButton>(u"Option1(%1)"_s.arg(i))->isChecked())
                d << i;
        return d;
    };
    auto shownPage = [&r] {
        QList<int> shown;
        for (int i = 0; i < 6; ++i)
            if (r.w(u"Frame(%1)"_s.arg(i))->isVisible())
                shown << i;
        return shown;
    };
    QCOMPARE(down(), QList<int>{0});
    QCOMPARE(shownPage(), QList<int>{0});
    for (int i : {3, 5, 1, 4, 2, 0, 0}) {
        r.click(u"Option1(%1)"_s.arg(i));
        QCOMPARE(down(), QList<int>{i});
        QCOMPARE(shownPage(), QList<int>{i});
        QCOMPARE(r.dlg->currentPage(), i);
    }

    // The sound page's sub-pages: step sounds first.
    r.click(u"Option1(4)"_s);
    QVERIFY(r.w<QAbstractButton>(u"Option5(1)"_s)->isChecked());
    QVERIFY(!r.w<QAbstractButton>(u"Option5(0)"_s)->isChecked());
    QVERIFY(r.w(u"Frame8(0)"_s)->isVisible());
    QVERIFY(!r.w(u"Frame8(1)"_s)->isVisible());
    r.click(u"Option5(0)"_s);
    QVERIFY(!r.w<QAbstractButton>(u"Option5(1)"_s)->isChecked());
    QVERIFY(r.w(u"Frame8(1)"_s)->isVisible());
    QVERIFY(!r.w(u"Frame8(0)"_s)->isVisible());
    QCOMPARE(r.dlg->currentSoundPage(), 0);
    r.click(u"Option5(1)"_s);
    QVERIFY(r.w(u"Frame8(0)"_s)->isVisible());
    QCOMPARE(r.dlg->currentSoundPage(), 1);
}

void TestFrmOption::captions()
{
    Rig r;
    const QString dots = u"..."_s;
    const QStringList table = {
        u"Option1(0)|運賃データと　放送用データ"_s,
        u"Option1(1)|パネルと整理券番号表示"_s,
        u"Option1(2)|デジタル部品と情報用数字"_s,
        u"Option1(3)|停名の設定"_s,
        u"Option1(4)|サウンド"_s,
        u"Option1(5)|　　整理券　　　プレビュー"_s,
        u"Frame(0)|運賃データと放送用データ"_s,
        u"Frame(1)|パネルと整理券番号表示"_s,
        u"Frame(2)|デジタル部品と情報用数字"_s,
        u"Frame(3)|停名の設定"_s,
        u"Frame(4)|サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"_s,
        u"Frame(5)|整理券プレビュー"_s,
        // Page 0
        u"Label3(0)|運賃データ(*.qm3)のあるフォルダー："_s,
        u"Command3(0)|..."_s,
        u"Command10(0)|上記運賃データの場所をエクスプローラで開く"_s,
        u"Label3(1)|放送用データ(*****Tp.csv)のあるフォルダー："_s,
        u"Command3(1)|..."_s,
        u"Command10(1)|上記放送用データの場所をエクスプローラで開く"_s,
        // Page 1
        u"Check1|整理券番号自動表示機能を使用"_s,
        u"Label15|※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"_s,
        u"Label4(1)|整理券番号のバックライトカラー(文字色)"_s,
        u"Label4(2)|OFF："_s,
        u"Label4(3)|ON1："_s,
        u"Label4(4)|ON2："_s,
        u"Label4(5)|整理券番号表示設定"_s,
        u"Check2|数字が1桁の番号は頭に0を付け足す"_s,
        u"Frame4|本体パネル"_s,
        u"Option3(0)|内蔵しているパネルを自動で割り当てる"_s,
        u"Option3(1)|個別に設定する"_s,
        u"Frame5(0)|バックライトOFF時の画像："_s,
        u"Option3(7)|内蔵"_s,
        u"Option3(6)|ユーザーパネル"_s,
        u"Command6(0)|..."_s,
        u"Frame5(1)|ON1の画像："_s,
        u"Option3(3)|内蔵"_s,
        u"Option3(2)|ユーザーパネル"_s,
        u"Command6(1)|..."_s,
        u"Frame5(2)|ON2の画像："_s,
        u"Option3(4)|内蔵"_s,
        u"Option3(5)|ユーザーパネル"_s,
        u"Command6(2)|..."_s,
        u"Label5(1)|※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"_s,
        u"Label12|"_s,
        // Page 2
        u"Frame6|デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"_s,
        u"Label6(0)|背景色："_s,
        u"Label6(1)|未発光時の文字色："_s,
        u"Label6(2)|発光時の文字色："_s,
        u"Label6(3)|プレビュー"_s,
        u"Frame7|情報用数字の設定"_s,
        u"Check3(0)|停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。"_s,
        u"Check3(4)|0から数える"_s,
        u"Check3(1)|整理券番号を、  　　　　　　コマ目に表示する。"_s,
        u"Check3(2)|系統番号を、  　　　　　　コマ目に表示する。"_s,
        u"Check3(3)|データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表示する。"_s,
        u"Label7|デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"_s,
        // Page 3
        u"Label8(0)|背景色："_s,
        u"Label8(1)|文字色："_s,
        u"Label9|フォントオプション："_s,
        u"Check4|太字（表示の不具合はサポート対象外）"_s,
        // Page 4
        u"Label1(0)|系統設定時のサウンド："_s,
        u"Label1(1)|リセット時のサウンド："_s,
        u"Option5(1)|送り・戻し時のサウンド..."_s,
        u"Option5(0)|放送前のサウンド..."_s,
        u"Frame8(0)|送り・戻し時のサウンド"_s,
        u"Frame9(0)|再生方法"_s,
        u"Option6(0)|同期再生(サウンドが完全に再生された後で運賃切り替え)"_s,
        u"Option6(1)|非同期再生(サウンドを再生しながら運賃切り替え)"_s,
        u"Option2(0)|常に右記のサウンドを鳴らす"_s,
        u"Option2(1)|運賃データ(*.qm3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"_s,
        u"Label1(2)|運賃データの\n　　　　　列目\nのデータが、"_s,
        u"Label1(3)|「1」の場合"_s,
        u"Label1(4)|「2」の場合"_s,
        u"Label1(5)|「3」の場合"_s,
        u"Frame8(1)|放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"_s,
        u"Frame9(1)|再生方法"_s,
        u"Option7(0)|同期再生(サウンドが完全に再生された後で放送開始)"_s,
        u"Option7(1)|非同期再生(サウンドを再生しながら放送開始)"_s,
        u"Option2(2)|常に右記のサウンドを鳴らす"_s,
        u"Option2(3)|放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りません）"_s,
        u"Label1(9)|「1」の場合"_s,
        u"Label1(10)|「2」の場合"_s,
        u"Label1(11)|「3」の場合"_s,
        u"Label1(7)|「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"_s,
        // Page 5
        u"chkUseSeiriPrev|整理券プレビュー機能を使用する"_s,
        u"Frame10|整理券プラグイン設定"_s,
        u"Label2|整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："_s,
        u"Command1|..."_s,
        u"Label11|上記プラグインのプロパティ："_s,
        u"Label13|上記プラグインの特記事項："_s,
        u"Frame11|日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"_s,
        u"Option4(0)|システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"_s,
        u"Option4(1)|システムの日付を使用（系統設定した時点の日付を保持）"_s,
        u"Label14|系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更を行いません。"_s,
        u"Option4(2)|右記の日付に固定"_s,
        u"Command7|日付選択..."_s,
    };
    for (const QString &rowText : table) {
        const QString name = rowText.section(u'|', 0, 0);
        const QString expected = rowText.section(u'|', 1);
        QWidget *w = r.w(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(caption(w), expected);
    }
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) {
        QCOMPARE(caption(r.w(u"cmdSelectSound(%1)"_s.arg(i))), dots);
        QVERIFY(r.w<QLineEdit>(u"txtSelectSound(%1)"_s.arg(i)));
    }
    for (const char *name : {"Text2(0)", "Text2(1)", "txtSelectPanel(0)", "txtSelectPanel(1)", "txtSelectPanel(2)",
                             "txtSeiriPlgDir"})
        QVERIFY2(r.w<QLineEdit>(QLatin1String(name)), name);
    for (const char *name : {"Command5(0)", "Command5(1)", "Command5(2)", "Command8(0)", "Command8(1)", "Command8(2)",
                             "Command9(0)", "Command9(1)", "Command11", "List1", "txtPlginComment", "Label10",
                             "M_Degit1"})
        QVERIFY2(r.w(QLatin1String(name)), name);
}

void TestFrmOption::lists()
{
    Rig r;
    const QStringList styles = {
        u"1,2,3... 70 （既定の表示）"_s, u"0,1,2... 69"_s,          u"「なし」、1,2... 69"_s,
        u"「なし」、2,3... 70"_s,        u"「無券」、1,2... 69"_s,  u"「無券」、2,3... 70"_s,
        u"「券なし」、1,2... 69"_s,      u"「券なし」、2,3... 70"_s, u"「券無し」、1,2... 69"_s,
        u"「券無し」、2,3... 70"_s,      u"(無地)、1,2... 69"_s,    u"(無地)、2,3... 70"_s,
    };
    QCOMPARE(items(r.w<QComboBox>(u"Combo2"_s)), styles);
    QCOMPARE(r.w<QComboBox>(u"Combo2"_s)->currentIndex(), 0);

    for (const auto &[name, count] : std::initializer_list<std::pair<const char *, int>>{
             {"Combo4(0)", 70}, {"Combo4(1)", 70}, {"Combo4(2)", 70}, {"Combo4(3)", 70}, {"Combo4(4)", 150}, {"Combo1", 150}}) {
        auto *c = r.w<QComboBox>(QLatin1String(name));
        QCOMPARE(c->count(), count);
        QCOMPARE(c->itemText(0), u"1"_s);
        QCOMPARE(c->itemText(9), u"10"_s);
        QCOMPARE(c->itemText(count - 1), QString::number(count));
        QCOMPARE(c->currentIndex(), 0);
    }
    QCOMPARE(items(r.w<QComboBox>(u"Combo3"_s)),
             (QStringList{u"ゴシック体"_s, u"明朝体"_s, u"漢字はゴシック、それ以外は明朝"_s,
                          u"漢字は明朝、それ以外はゴシック"_s, u"英数字はゴシック、それ以外は明朝"_s}));
    QCOMPARE(r.w<QComboBox>(u"Combo3"_s)->currentIndex(), -1);
    QCOMPARE(r.dlg->options().chimei.fontMode, int16_t(-1));

    // Today's date on the fixed-date label, and in the value.
    QCOMPARE(r.w<QLabel>(u"Label10"_s)->text(), u"2009/01/05"_s);
    QCOMPARE(r.dlg->options().seiriken.fixedDate, u"2009/01/05"_s);

    // The preview digit: compact, "123" in the three digit colours.
    auto *preview = r.w<M_Degit>(u"M_Degit1"_s);
    QCOMPARE(preview->DegitSize(), int16_t(0));
    QCOMPARE(preview->drawnText().trimmed(), u"123"_s);
    QCOMPARE(preview->BackColor(), rgb(128, 128, 128));
    QCOMPARE(preview->BaseForeColor(), rgb(150, 150, 150));
    QCOMPARE(preview->DegitForeColor(), rgb(248, 210, 114));
}

void TestFrmOption::enablingRules_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("dependents");
    QTest::addColumn<bool>("hides");
    QTest::addColumn<bool>("startsOn");
    // The start values check Check1 (the start-up defaults do), so its group starts enabled.
    QTest::newRow("Check1") << u"Check1"_s
                            << QStringList{u"Frame2"_s, u"Command5(0)"_s, u"Command5(2)"_s, u"Combo2"_s, u"Check2"_s}
                            << false << true;
    QTest::newRow("Check3(0)") << u"Check3(0)"_s << QStringList{u"Combo4(0)"_s, u"Check3(4)"_s} << false << false;
    QTest::newRow("Check3(1)") << u"Check3(1)"_s << QStringList{u"Combo4(1)"_s} << false << false;
    QTest::newRow("Check3(2)") << u"Check3(2)"_s << QStringList{u"Combo4(2)"_s} << false << false;
    QTest::newRow("Check3(3)") << u"Check3(3)"_s << QStringList{u"Combo4(3)"_s, u"Combo4(4)"_s} << false << false;
    QTest::newRow("Option3") << u"Option3(1)"_s
                             << QStringList{u"Frame5(0)"_s, u"Frame5(1)"_s, u"Frame5(2)"_s, u"txtSelectPanel(1)"_s}
                             << true << false;
    QTest::newRow("chkUseSeiriPrev") << u"chkUseSeiriPrev"_s
                                     << QStringList{u"Frame10"_s, u"Frame11"_s, u"Command7"_s, u"txtSeiriPlgDir"_s}
                                     << true << false;
}

void TestFrmOption::enablingRules()
{
    QFETCH(QString, control);
    QFETCH(QStringList, dependents);
    QFETCH(bool, hides);
    QFETCH(bool, startsOn);

    Rig r;
    auto check = [&](bool on, const char *when) {
        for (const QString &d : dependents) {
            QWidget *w = r.w(d);
            // Shown on its own page, whichever page is in front.
            QWidget *page = w;
            while (page->parentWidget() && page->parentWidget()->objectName() != u"Pages")
                page = page->parentWidget();
            QVERIFY2(w->isEnabled() == on, qPrintable(d + u' ' + QLatin1String(when)));
            if (hides)
                QVERIFY2(w->isVisibleTo(page) == on, qPrintable(d + u" shown "_s + QLatin1String(when)));
        }
    };
    check(startsOn, "at start");

    // By clicks.
    auto *b = r.w<QAbstractButton>(control);
    auto toggle = [&](bool on) {
        if (control == u"Option3(1)")
            r.click(on ? u"Option3(1)"_s : u"Option3(0)"_s);
        else if (b->isChecked() != on)
            b->click();
    };
    toggle(!startsOn);
    check(!startsOn, "after the first click");
    toggle(startsOn);
    check(startsOn, "after the second click");
    toggle(!startsOn);

    // By the value, from either state.
    for (bool on : {true, false, true}) {
        Options o = r.dlg->options();
        setRuleField(o, control, on);
        r.dlg->setOptions(o);
        check(on, on ? "loaded on" : "loaded off");
        QCOMPARE(b->isChecked(), on);
    }

    // "0から数える" changes nothing.
    const OptionEnabling before = optionEnabling(r.dlg->options());
    r.click(u"Check3(4)"_s);
    QVERIFY(optionEnabling(r.dlg->options()) == before);
    check(true, "after Check3(4)");
}

void TestFrmOption::disabledValuesStay()
{
    Rig r;
    Options o = r.dlg->options();
    o.panel.numberingStyle = 7;
    o.panel.zeroPad = 1;
    o.panel.labelColour[1] = rgb(1, 2, 3);
    r.dlg->setOptions(o);
    r.click(u"Check1"_s);
    QVERIFY(!r.w(u"Combo2"_s)->isEnabled());
    o.panel.labelsOn = 0;
    QVERIFY(r.dlg->options() == o);
    QCOMPARE(r.w<QComboBox>(u"Combo2"_s)->currentIndex(), 7);
    QCOMPARE(frmOption::buttonColor(r.w<QAbstractButton>(u"Command5(1)"_s)), rgb(1, 2, 3));
}

// Each line of the options table names one control of its kind on its page
// (a misspelt name would leave the option unedited), a list as long as the
// load allows; and every control of the pages that edits a value is a line.
void TestFrmOption::eachOptionHasOneControl()
{
    Rig r;
    TableLines table;
    Options o;
    forEachOption(table, o);
    QSet<QString> named;
    for (const TableLine &line : std::as_const(table.lines)) {
        const QList<QWidget *> found = r.dlg->findChildren<QWidget *>(line.name);
        QVERIFY2(found.size() == 1, qPrintable(line.name));
        QWidget *w = found.front();
        QWidget *page = r.w(u"Frame(%1)"_s.arg(line.page));
        QVERIFY2(page->isAncestorOf(w), qPrintable(line.name));
        if (line.kind == QByteArrayView("text"))
            QVERIFY2(qobject_cast<QLineEdit *>(w) || qobject_cast<QLabel *>(w), qPrintable(line.name));
        else
            QVERIFY2(w->inherits(line.kind), qPrintable(line.name));
        if (line.entries >= 0)
            QCOMPARE(qobject_cast<QComboBox *>(w)->count(), line.entries);
        named.insert(line.name);
    }
    QCOMPARE(named.size(), table.lines.size());
    // The pages' boxes, checks, option buttons and lists that are not options:
    // the sound page's two selectors.
    const QSet<QString> notOptions{u"Option5(0)"_s, u"Option5(1)"_s};
    for (int page = 0; page < 6; ++page) {
        for (QWidget *w : r.w(u"Frame(%1)"_s.arg(page))->findChildren<QWidget *>()) {
            const bool edits = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                               || (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QPushButton *>(w));
            if (edits && !w->objectName().isEmpty() && !notOptions.contains(w->objectName()))
                QVERIFY2(named.contains(w->objectName()), qPrintable(w->objectName()));
        }
    }
}

void TestFrmOption::everyControlEditsItsOption()
{
    // Each control, changed by the operator, changes its own option and no other.
    using Edit = std::function<void(Options &)>;
    struct Row {
        QString control;
        QVariant input; // text for boxes, index for lists, none for a click
        Edit expected;
    };
    const QString t = u"/x/y"_s;
    const QList<Row> rows = {
        {u"Text2(0)"_s, t, [&](Options &o) { o.folder.fareFolder = t; }},
        {u"Text2(1)"_s, t, [&](Options &o) { o.folder.announcementFolder = t; }},
        {u"Check1"_s, {}, [](Options &o) { o.panel.labelsOn = 0; }},
        {u"Combo2"_s, 11, [](Options &o) { o.panel.numberingStyle = 11; }},
        {u"Check2"_s, {}, [](Options &o) { o.panel.zeroPad = 1; }},
        {u"Option3(0)"_s, {}, [](Options &o) { o.panel.panelsIndividual = 0; o.panel.panelsAutomatic = kSelected; }},
        {u"Option3(6)"_s, {}, [](Options &o) { o.panel.offUser = kSelected; o.panel.offBuiltIn = 0; }},
        {u"Option3(2)"_s, {}, [](Options &o) { o.panel.on1User = kSelected; o.panel.on1BuiltIn = 0; }},
        {u"Option3(5)"_s, {}, [](Options &o) { o.panel.on2User = kSelected; o.panel.on2BuiltIn = 0; }},
        {u"txtSelectPanel(0)"_s, t, [&](Options &o) { o.panel.imageFile[0] = t; }},
        {u"txtSelectPanel(1)"_s, t, [&](Options &o) { o.panel.imageFile[1] = t; }},
        {u"txtSelectPanel(2)"_s, t, [&](Options &o) { o.panel.imageFile[2] = t; }},
        {u"Check3(0)"_s, {}, [](Options &o) { o.digit.showStopOrder = 0; }},
        {u"Combo4(0)"_s, 69, [](Options &o) { o.digit.stopOrderCell = 69; }},
        {u"Check3(4)"_s, {}, [](Options &o) { o.digit.countFromZero = 1; }},
        {u"Check3(1)"_s, {}, [](Options &o) { o.digit.showTicketNumber = 0; }},
        {u"Combo4(1)"_s, 2, [](Options &o) { o.digit.ticketNumberCell = 2; }},
        {u"Check3(2)"_s, {}, [](Options &o) { o.digit.showRouteNumber = 0; }},
        {u"Combo4(2)"_s, 3, [](Options &o) { o.digit.routeNumberCell = 3; }},
        {u"Check3(3)"_s, {}, [](Options &o) { o.digit.showDataColumn = 0; }},
        {u"Combo4(3)"_s, 4, [](Options &o) { o.digit.dataColumnCell = 4; }},
        {u"Combo4(4)"_s, 149, [](Options &o) { o.digit.dataColumn = 149; }},
        {u"Combo3"_s, 4, [](Options &o) { o.chimei.fontMode = 4; }},
        {u"Check4"_s, {}, [](Options &o) { o.chimei.bold = 1; }},
        {u"txtSelectSound(0)"_s, t, [&](Options &o) { o.sound.routeSetSound = t; }},
        {u"txtSelectSound(1)"_s, t, [&](Options &o) { o.sound.resetSound = t; }},
        {u"Option2(1)"_s, {}, [](Options &o) { o.sound.stepByColumn = kSelected; o.sound.stepAlways = 0; }},
        {u"Option6(0)"_s, {}, [](Options &o) { o.sound.stepSync = kSelected; o.sound.stepAsync = 0; }},
        {u"txtSelectSound(7)"_s, t, [&](Options &o) { o.sound.stepSound = t; }},
        {u"Combo1"_s, 149, [](Options &o) { o.sound.stepColumn = 149; }},
        {u"txtSelectSound(8)"_s, t, [&](Options &o) { o.sound.stepSoundFor[0] = t; }},
        {u"txtSelectSound(9)"_s, t, [&](Options &o) { o.sound.stepSoundFor[1] = t; }},
        {u"txtSelectSound(10)"_s, t, [&](Options &o) { o.sound.stepSoundFor[2] = t; }},
        {u"Option2(3)"_s, {}, [](Options &o) { o.sound.preByFlag = kSelected; o.sound.preAlways = 0; }},
        {u"Option7(1)"_s, {}, [](Options &o) { o.sound.preAsync = kSelected; o.sound.preSync = 0; }},
        {u"txtSelectSound(3)"_s, t, [&](Options &o) { o.sound.preSound = t; }},
        {u"txtSelectSound(4)"_s, t, [&](Options &o) { o.sound.preSoundFor[0] = t; }},
        {u"txtSelectSound(5)"_s, t, [&](Options &o) { o.sound.preSoundFor[1] = t; }},
        {u"txtSelectSound(6)"_s, t, [&](Options &o) { o.sound.preSoundFor[2] = t; }},
        {u"chkUseSeiriPrev"_s, {}, [](Options &o) { o.seiriken.previewOn = 0; }},
        {u"txtSeiriPlgDir"_s, t, [&](Options &o) { o.seiriken.pluginFile = t; }},
        {u"Option4(1)"_s, {}, [](Options &o) { o.seiriken.datePerRoute = kSelected; o.seiriken.datePerPrint = 0; }},
        {u"Option4(2)"_s, {}, [](Options &o) { o.seiriken.dateFixed = kSelected; o.seiriken.datePerPrint = 0; }},
    };
    // From a start where every control is enabled.
    Rig r;
    Options start = r.dlg->options();
    setRuleField(start, u"Option3(1)"_s, true);
    setRuleField(start, u"chkUseSeiriPrev"_s, true);
    for (const char *c : {"Check3(0)", "Check3(1)", "Check3(2)", "Check3(3)"})
        setRuleField(start, QLatin1String(c), true);
    for (const Row &row : rows) {
        r.dlg->setOptions(start);
        QWidget *w = r.w(row.control);
        QVERIFY2(w, qPrintable(row.control));
        if (auto *box = qobject_cast<QLineEdit *>(w)) {
            // Typed in, the way an operator does.
            box->clear();
            QTest::keyClicks(box, row.input.toString());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            combo->setCurrentIndex(row.input.toInt());
        } else {
            static_cast<QAbstractButton *>(w)->click();
        }
        Options expected = start;
        row.expected(expected);
        QVERIFY2(r.dlg->options() == expected, qPrintable(row.control));
    }
}

void TestFrmOption::loadShowsTheValue()
{
    Rig r;
    Options v;
    v.folder.fareFolder = u"/data/運賃"_s;
    v.panel.labelsOn = 1;
    v.panel.panelsAutomatic = 0;     // neither of the pair selected
    v.panel.panelsIndividual = 0;
    v.panel.numberingStyle = 40;     // beyond the list
    v.digit.lit = rgb(1, 2, 3);
    v.digit.showDataColumn = 1;
    v.digit.dataColumn = 149;
    v.chimei.fontMode = 2;
    v.sound.stepSoundFor[2] = u"c.wav"_s;
    v.seiriken.fixedDate = u"2001/02/03"_s;
    v.seiriken.datePerPrint = 0;
    v.seiriken.dateFixed = kSelected;
    r.dlg->setOptions(v);
    QVERIFY(r.dlg->options() == v);

    QCOMPARE(r.w<QLineEdit>(u"Text2(0)"_s)->text(), u"/data/運賃"_s);
    QVERIFY(r.w<QCheckBox>(u"Check1"_s)->isChecked());
    QVERIFY(!r.w<QRadioButton>(u"Option3(0)"_s)->isChecked());
    QVERIFY(!r.w<QRadioButton>(u"Option3(1)"_s)->isChecked());
    QCOMPARE(r.w<QComboBox>(u"Combo2"_s)->currentIndex(), -1);
    QCOMPARE(frmOption::buttonColor(r.w<QAbstractButton>(u"Command8(2)"_s)), rgb(1, 2, 3));
    QCOMPARE(r.w<M_Degit>(u"M_Degit1"_s)->DegitForeColor(), rgb(1, 2, 3));
    QCOMPARE(r.w<QComboBox>(u"Combo4(4)"_s)->currentText(), u"150"_s);
    QCOMPARE(r.w<QComboBox>(u"Combo3"_s)->currentIndex(), 2);
    QCOMPARE(r.w<QLineEdit>(u"txtSelectSound(10)"_s)->text(), u"c.wav"_s);
    QCOMPARE(r.w<QLabel>(u"Label10"_s)->text(), u"2001/02/03"_s);
    QVERIFY(r.w<QRadioButton>(u"Option4(2)"_s)->isChecked());
    QVERIFY(!r.w<QRadioButton>(u"Option4(0)"_s)->isChecked());

    // An edit elsewhere leaves those odd states as they were.
    r.click(u"Check4"_s);
    v.chimei.bold = 1;
    QVERIFY(r.dlg->options() == v);
    // Once a pair is clicked, it is a proper pair again.
    r.click(u"Option3(1)"_s);
    QCOMPARE(r.dlg->options().panel.panelsIndividual, kSelected);
    QCOMPARE(r.dlg->options().panel.panelsAutomatic, int16_t(0));
}

void TestFrmOption::pagesMadeAtTheFirstShowingShowTheValue()
{
    // The settings load and the plugin reach the dialog before it is first
    // shown; its pages, made then, show the same as pages made beforehand.
    Options v = Rig().dlg->options();
    v.folder.announcementFolder = u"/data/放送"_s;
    v.panel.labelsOn = 0;
    v.panel.zeroPad = 1;
    v.panel.panelsAutomatic = 0;
    v.panel.panelsIndividual = kSelected;
    v.panel.imageFile[1] = u"/p/on1.bmp"_s;
    v.panel.labelColour[2] = rgb(9, 8, 7);
    v.digit.background = rgb(4, 5, 6);
    v.digit.showStopOrder = 1;
    v.digit.stopOrderCell = 69;
    v.chimei.fontMode = 4;
    v.chimei.bold = 1;
    v.sound.stepAlways = 0;
    v.sound.stepByColumn = kSelected;
    v.sound.stepColumn = 149;
    v.sound.preSoundFor[0] = u"p1.wav"_s;
    v.seiriken.previewOn = 1;
    v.seiriken.pluginFile = QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/barcode.4SP");
    v.seiriken.datePerPrint = 0;
    v.seiriken.datePerRoute = kSelected;

    Rig before;
    before.dlg->setOptions(v);
    QCOMPARE(before.dlg->SetPlgin(v.seiriken.pluginFile), 2);

    TestServices services; // the clock at 2009-01-05 09:00
    frmOption later(services.services);
    later.setOptions(v);
    QCOMPARE(later.SetPlgin(v.seiriken.pluginFile), 2);
    QVERIFY(later.options() == v);
    QCOMPARE(later.currentPage(), 0);
    QCOMPARE(later.currentSoundPage(), 1);
    QCOMPARE(later.findChild<QWidget *>(), nullptr); // nothing made yet

    QStringList shown;
    whenModal([&](QWidget *m) {
        shown = controlStates(m);
        m->findChild<QAbstractButton *>(u"Command4"_s)->click();
    });
    later.exec();
    before.dlg->show();
    const QStringList expected = controlStates(before.dlg.get());
    QVERIFY(expected.size() > 100);
    QVERIFY(shown.join(u'\n').contains(u"List1"_s));
    QCOMPARE(shown, expected);
    // "OK" on the pages made from the value gives the value back.
    QVERIFY(later.options() == v);
}

void TestFrmOption::startColours()
{
    Rig r;
    const Options &o = r.dlg->options();
    QCOMPARE(o.panel.labelColour, (std::array<Rgb, 3>{0xFFFFFF, 0xC0FFC0, 0x80C0FF}));
    QCOMPARE(o.digit.background, Rgb(0x808080));
    QCOMPARE(o.digit.unlit, Rgb(0x969696));
    QCOMPARE(o.digit.lit, Rgb(0x72D2F8)); // red in the lowest byte
    QCOMPARE(o.chimei.background, Rgb(0x808080));
    QCOMPARE(o.chimei.text, Rgb(0x00FFFF));
}

void TestFrmOption::folderChooser()
{
    Rig r;
    DialogsDouble &d = r.services.dialogs;
    for (int i = 0; i < 2; ++i) {
        auto *box = r.w<QLineEdit>(u"Text2(%1)"_s.arg(i));
        box->setText(u"C:\\old"_s);
        d.folderAnswer.clear(); // cancelled
        r.click(u"Command3(%1)"_s.arg(i));
        QCOMPARE(box->text(), u"C:\\old"_s);
        d.folderAnswer = u"/srv/運賃"_s;
        r.click(u"Command3(%1)"_s.arg(i));
        QCOMPARE(box->text(), u"/srv/運賃"_s);
    }
    QCOMPARE(r.dlg->options().folder.fareFolder, u"/srv/運賃"_s);
    QCOMPARE(r.dlg->options().folder.announcementFolder, u"/srv/運賃"_s);
    QCOMPARE(d.prompts, QStringList(4, u"フォルダーを選択してください"_s));
    QCOMPARE(d.owners.value(0), static_cast<QWidget *>(r.dlg.get()));
}

void TestFrmOption::fileChoosers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");
    const QStringList sounds = {u"Waveサウンド(*.wav) (*.wav *.WAV)"_s, u"MP3サウンド(*.mp3) (*.mp3 *.MP3)"_s,
                                u"MIDIシーケンス(*.mid) (*.mid *.MID)"_s};
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
        QTest::addRow("sound %d", i) << u"cmdSelectSound(%1)"_s.arg(i) << u"txtSelectSound(%1)"_s.arg(i)
                                     << u"サウンドの選択"_s << sounds;
    const QStringList pictures = {u"ビットマップ(*.bmp) (*.bmp *.BMP)"_s, u"GIF画像(*.gif) (*.gif *.GIF)"_s,
                                  u"JPEG画像(*.jpg) (*.jpg *.JPG)"_s};
    for (int i = 0; i < 3; ++i)
        QTest::addRow("panel %d", i) << u"Command6(%1)"_s.arg(i) << u"txtSelectPanel(%1)"_s.arg(i)
                                     << u"パネル画像の選択"_s << pictures;
}

void TestFrmOption::fileChoosers()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    Rig r;
    DialogsDouble &d = r.services.dialogs;
    Options o = r.dlg->options();
    o.panel.panelsIndividual = kSelected; // the picture buttons shown
    o.panel.panelsAutomatic = 0;
    r.dlg->setOptions(o);
    auto *text = r.w<QLineEdit>(box);
    text->setText(u"before.wav"_s);
    const Options before = r.dlg->options();

    r.click(button); // cancelled
    QCOMPARE(text->text(), u"before.wav"_s);
    QVERIFY(r.dlg->options() == before);
    QCOMPARE(d.titles, QStringList{title});
    QCOMPARE(d.filters.value(0), filters);

    d.fileAnswer = u"/home/u/ぴんぽん.mid"_s;
    r.click(button);
    QCOMPARE(text->text(), u"/home/u/ぴんぽん.mid"_s);
    QVERIFY(!(r.dlg->options() == before));
    // Only that box changed.
    text->setText(u"before.wav"_s);
    QVERIFY(r.dlg->options() == before);
}

void TestFrmOption::colourChoosers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Rgb>("start");
    // The start values (label colours as the start-up defaults set them).
    QTest::newRow("Command5(0)") << u"Command5(0)"_s << rgb(255, 255, 255);
    QTest::newRow("Command5(1)") << u"Command5(1)"_s << rgb(192, 255, 192);
    QTest::newRow("Command5(2)") << u"Command5(2)"_s << rgb(255, 192, 128);
    QTest::newRow("Command8(0)") << u"Command8(0)"_s << rgb(128, 128, 128);
    QTest::newRow("Command8(1)") << u"Command8(1)"_s << rgb(150, 150, 150);
    QTest::newRow("Command8(2)") << u"Command8(2)"_s << rgb(248, 210, 114);
    QTest::newRow("Command9(0)") << u"Command9(0)"_s << rgb(128, 128, 128);
    QTest::newRow("Command9(1)") << u"Command9(1)"_s << rgb(255, 255, 0);
}

void TestFrmOption::colourChoosers()
{
    QFETCH(QString, button);
    QFETCH(Rgb, start);
    Rig r;
    DialogsDouble &d = r.services.dialogs;
    auto *b = r.w<QPushButton>(button);
    QCOMPARE(frmOption::buttonColor(b), start);
    const Options before = r.dlg->options();

    // Cancelled, even after editing custom colours: nothing changes.
    d.customChanges = {{5, rgb(9, 8, 7)}};
    b->click();
    QCOMPARE(d.startColours, QList<Rgb>{start});
    QCOMPARE(frmOption::buttonColor(b), start);
    QVERIFY(r.dlg->options() == before);
    QCOMPARE(r.dlg->customColours()[5], Rgb(0));

    // Chosen: the button, its option and the custom colours follow.
    const Rgb chosen = rgb(10, 200, 30);
    d.colourAnswer = chosen;
    b->click();
    QCOMPARE(frmOption::buttonColor(b), chosen);
    QCOMPARE(r.dlg->customColours()[5], rgb(9, 8, 7));
    const Options &o = r.dlg->options();
    const std::map<QString, Rgb> fields = {
        {u"Command5(0)"_s, o.panel.labelColour[0]}, {u"Command5(1)"_s, o.panel.labelColour[1]},
        {u"Command5(2)"_s, o.panel.labelColour[2]}, {u"Command8(0)"_s, o.digit.background},
        {u"Command8(1)"_s, o.digit.unlit},          {u"Command8(2)"_s, o.digit.lit},
        {u"Command9(0)"_s, o.chimei.background},    {u"Command9(1)"_s, o.chimei.text},
    };
    QCOMPARE(fields.at(button), chosen);
    int changed = 0;
    for (const auto &[name, c] : fields)
        changed += name != button && c != frmOption::buttonColor(r.w<QPushButton>(name));
    QCOMPARE(changed, 0);

    // The swatch shows it.
    r.dlg->show();
    const QImage face = b->grab().toImage();
    QCOMPARE(face.pixelColor(face.width() / 2, face.height() / 2), toQColor(chosen));

    // The preview digit follows the digit colours at once.
    auto *preview = r.w<M_Degit>(u"M_Degit1"_s);
    const Rgb shown[] = {preview->BackColor(), preview->BaseForeColor(), preview->DegitForeColor()};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shown[i], frmOption::buttonColor(r.w<QPushButton>(u"Command8(%1)"_s.arg(i))));
}

void TestFrmOption::fixedDate()
{
    Rig r;
    DialogsDouble &d = r.services.dialogs;
    Options o = r.dlg->options();
    o.seiriken.previewOn = 1;
    r.dlg->setOptions(o);

    r.click(u"Command7"_s); // cancelled
    QCOMPARE(d.dateStarts, QList<QDate>{QDate(2009, 1, 5)}); // a zeroed record starts at today
    QCOMPARE(r.w<QLabel>(u"Label10"_s)->text(), u"2009/01/05"_s);

    d.dateAnswer = QDate(2010, 3, 9);
    r.click(u"Command7"_s);
    QCOMPARE(r.w<QLabel>(u"Label10"_s)->text(), u"2010/03/09"_s);
    QCOMPARE(r.dlg->options().seiriken.fixedDate, u"2010/03/09"_s);
}

void TestFrmOption::explorer()
{
    Rig r;
    MessageBoxRecorder &boxes = r.services.boxes;
    UrlRecorder urls;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + u"/運賃 データ"_s;
    QVERIFY(QDir().mkpath(folder));
    QFile file(dir.path() + u"/a.qm3"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    struct Case {
        QString text;
        QString opened;  // "" for none
        bool box;
    };
    const QList<Case> cases = {
        {folder, folder, false},
        {folder + u"/"_s, folder, false},
        {QString(), QDir::currentPath(), false},              // empty: the current folder, where data is read
        {dir.path() + u"/missing"_s, QString(), true},
        {dir.path() + u"/a.qm3"_s, QString(), true},           // a file is not a folder
        {u"; xdg-open /etc/passwd"_s, QString(), true},       // text is never a command
        {u"http://example.com/"_s, QString(), true},
    };
    for (int i = 0; i < 2; ++i) {
        for (const Case &c : cases) {
            urls.opened.clear();
            boxes.shown.clear();
            r.w<QLineEdit>(u"Text2(%1)"_s.arg(i))->setText(c.text);
            r.click(u"Command10(%1)"_s.arg(i));
            if (c.opened.isEmpty()) {
                QVERIFY2(urls.opened.isEmpty(), qPrintable(c.text));
            } else {
                QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(c.opened)});
                QVERIFY(urls.opened[0].isLocalFile());
            }
            QCOMPARE(boxes.shown.size(), c.box ? 1 : 0);
            if (c.box)
                QVERIFY(boxes.shown[0].contains(c.text));
        }
    }
}

void TestFrmOption::okIsTheOnlyWayOut()
{
    Rig r;
    QSignalSpy accepted(r.dlg.get(), &frmOption::optionsAccepted);
    Options seenAtSignal;
    connect(r.dlg.get(), &frmOption::optionsAccepted, this, [&] { seenAtSignal = r.dlg->options(); });

    bool stillUp = false;
    whenModal([&](QWidget *m) {
        QCOMPARE(m, static_cast<QWidget *>(r.dlg.get()));
        QTest::keyClick(m, Qt::Key_Escape);
        m->close();
        stillUp = m->isVisible();
        r.click(u"Option1(3)"_s);
        r.click(u"Check4"_s);
        r.click(u"Option1(4)"_s);
        r.click(u"Option5(0)"_s);
        r.click(u"Option1(3)"_s);
        r.click(u"Command4"_s);
    });
    r.dlg->exec();
    QVERIFY(stillUp);
    QVERIFY(!r.dlg->isVisible());
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(seenAtSignal.chimei.bold, int16_t(1));
    QCOMPARE(r.dlg->options().chimei.bold, int16_t(1));

    // The next showing: same page, same sub-page, same values.
    int page = -1, soundPage = -1;
    bool bold = false, pageShown = false;
    whenModal([&](QWidget *) {
        page = r.dlg->currentPage();
        soundPage = r.dlg->currentSoundPage();
        bold = r.w<QCheckBox>(u"Check4"_s)->isChecked();
        pageShown = r.w(u"Frame(3)"_s)->isVisible() && r.w<QAbstractButton>(u"Option1(3)"_s)->isChecked();
        r.click(u"Command4"_s);
    });
    r.dlg->exec();
    QCOMPARE(page, 3);
    QCOMPARE(soundPage, 0);
    QVERIFY(bold);
    QVERIFY(pageShown);
    QCOMPARE(accepted.count(), 2);
}

void TestFrmOption::aFailedCheckInTheDialogStillEndsIt()
{
    // A check that fails while the dialog is up returns before "OK" is
    // pressed: the helper still ends the dialog, so a test fails at once
    // instead of waiting for its time-out.
    Rig r;
    bool afterTheCheck = false;
    whenModal([&](QWidget *) {
        QEXPECT_FAIL("", "a check failing inside the dialog's callback", Abort);
        QVERIFY(false);
        afterTheCheck = true;
    });
    r.dlg->exec();
    QVERIFY(!afterTheCheck);
    QVERIFY(!r.dlg->isVisible());
}

void TestFrmOption::tabFollowsReadingOrder()
{
    Rig r;
    QHash<QString, int> at;
    int n = 0;
    for (QWidget *w = r.dlg->nextInFocusChain(); w != r.dlg.get(); w = w->nextInFocusChain())
        at.insert(w->objectName(), n++);
    const QStringList sequences[] = {
        {u"Text2(0)"_s, u"Command3(0)"_s, u"Command10(0)"_s, u"Text2(1)"_s, u"Command3(1)"_s, u"Command10(1)"_s},
        {u"Check3(0)"_s, u"Combo4(0)"_s, u"Check3(4)"_s, u"Check3(1)"_s, u"Combo4(1)"_s, u"Check3(2)"_s, u"Combo4(2)"_s,
         u"Check3(3)"_s, u"Combo4(4)"_s, u"Combo4(3)"_s},
        {u"txtSelectSound(0)"_s, u"cmdSelectSound(0)"_s, u"txtSelectSound(1)"_s, u"cmdSelectSound(1)"_s,
         u"Option2(0)"_s, u"txtSelectSound(7)"_s, u"cmdSelectSound(7)"_s, u"Option2(1)"_s, u"Combo1"_s,
         u"txtSelectSound(8)"_s, u"cmdSelectSound(8)"_s, u"txtSelectSound(9)"_s, u"txtSelectSound(10)"_s,
         u"Option2(2)"_s, u"txtSelectSound(3)"_s, u"Option2(3)"_s, u"txtSelectSound(4)"_s, u"txtSelectSound(6)"_s},
    };
    for (const QStringList &seq : sequences)
        for (qsizetype i = 1; i < seq.size(); ++i)
            QVERIFY2(at.value(seq[i - 1], -1) >= 0 && at.value(seq[i - 1]) < at.value(seq[i], -1),
                     qPrintable(seq[i - 1] + u" before "_s + seq[i]));
}

void TestFrmOption::pagesFitAndScreenshots()
{
    // Every page at the fixed size, with its hidden groups shown and hidden:
    // each control inside its parent, no caption cut. Pictures for a person.
    const QString dir = testOutputDir();
    Rig r;
    r.dlg->show();
    for (const bool allShown : {false, true}) {
        Options o = r.dlg->options();
        setRuleField(o, u"Option3(1)"_s, allShown);
        setRuleField(o, u"chkUseSeiriPrev"_s, allShown);
        setRuleField(o, u"Check3(3)"_s, allShown);
        r.dlg->setOptions(o);
        for (int page = 0; page < 6; ++page) {
            for (const int sub : page == 4 ? QList<int>{1, 0} : QList<int>{1}) {
                r.click(u"Option1(%1)"_s.arg(page));
                r.click(u"Option5(%1)"_s.arg(sub));
                QApplication::processEvents();
                QString name = u"options_page%1"_s.arg(page);
                if (page == 4)
                    name += sub == 1 ? u"_step"_s : u"_before"_s;
                if (allShown)
                    name += u"_all"_s;
                r.dlg->grab().save(dir + u'/' + name + u".png"_s);
                QWidget *front = r.w(u"Frame(%1)"_s.arg(page));
                for (QWidget *w : front->findChildren<QWidget *>()) {
                    if (!w->isVisible() || w->objectName().isEmpty() || !w->parentWidget())
                        continue;
                    const QString where = w->objectName() + u" on page "_s + QString::number(page);
                    QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(where + u" sticks out"_s));
                    const bool leaf = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w);
                    if (!leaf)
                        continue;
                    if (w->hasHeightForWidth())
                        QVERIFY2(w->height() >= w->heightForWidth(w->width()), qPrintable(where + u" cut below "_s + QString::number(w->height()) + u" < "_s + QString::number(w->heightForWidth(w->width()))));
                    else if (auto *b = qobject_cast<QPushButton *>(w))
                        QVERIFY2(w->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 4, qPrintable(where + u" cut"_s));
                    else if (qobject_cast<QAbstractButton *>(w)
                             || (qobject_cast<QLabel *>(w) && !static_cast<QLabel *>(w)->wordWrap()))
                        QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(where + u" cut"_s));
                    if (auto *l = qobject_cast<QLabel *>(w); l && l->wordWrap())
                        QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(where + u" cut below"_s));
                }
            }
        }
    }
}

void TestFrmOption::signOutputsPage()
{
    Rig r;
    r.dlg->show();
    r.click(u"Option1(6)"_s);
    QVERIFY(r.w(u"Frame(6)"_s)->isVisible());
    QCOMPARE(r.dlg->currentPage(), 6);

    sign::Output a;
    a.address = u"ddp://10.0.0.5"_s;
    sign::Output b;
    b.address = u"ft://matrix:1338"_s;
    b.source = sign::Source::Board;
    b.width = 64;
    b.height = 32;
    b.quarterTurns = 2;
    b.layer = 3;
    r.dlg->setSignOutputs({a, b});
    auto *address = r.w<QLineEdit>(u"txtSignAddress"_s);
    auto *selector = r.w<QComboBox>(u"cboSignOutput"_s);
    auto *width = r.w<QSpinBox>(u"spnSignWidth"_s);
    auto *check = r.w<QLabel>(u"lblSignAddressCheck"_s);
    QCOMPARE(address->text(), a.address);
    QCOMPARE(width->value(), 16);
    QVERIFY(!r.w(u"spnSignLayer"_s)->isEnabled()); // FlaschenTaschen only
    selector->setCurrentIndex(1);
    QCOMPARE(address->text(), b.address);
    QCOMPARE(width->value(), 64);
    QCOMPARE(r.w<QComboBox>(u"cboSignRotation"_s)->currentIndex(), 2);
    QCOMPARE(r.w<QComboBox>(u"cboSignSource"_s)->currentIndex(), 1);
    QCOMPARE(r.w<QSpinBox>(u"spnSignLayer"_s)->value(), 3);
    QVERIFY(r.w(u"spnSignLayer"_s)->isEnabled());
    QVERIFY2(check->text().contains(u"ft://matrix:1338"_s), qPrintable(check->text()));

    // A third output typed in; the first one's address cleared: it is no longer used.
    selector->setCurrentIndex(2);
    QCOMPARE(address->text(), QString());
    address->setText(u"ddp://sign.local"_s);
    width->setValue(96);
    r.w<QSpinBox>(u"spnSignHeight"_s)->setValue(16);
    r.w<QComboBox>(u"cboSignRotation"_s)->setCurrentIndex(1);
    r.w<QCheckBox>(u"chkSignSerpentine"_s)->setChecked(true);
    selector->setCurrentIndex(0);
    address->clear();
    QCOMPARE(check->text(), u"（使わない）"_s);
    QList<sign::Output> outputs = r.dlg->signOutputs();
    QCOMPARE(outputs.size(), 2);
    QCOMPARE(outputs[0], b);
    QCOMPARE(outputs[1].address, u"ddp://sign.local"_s);
    QCOMPARE(outputs[1].width, 96);
    QCOMPARE(outputs[1].height, 16);
    QCOMPARE(outputs[1].quarterTurns, 1);
    QVERIFY(outputs[1].serpentine);

    // What is not an address is kept as typed and said so.
    address->setText(u"udp://x"_s);
    QVERIFY2(check->text().contains(u"正しくありません"_s), qPrintable(check->text()));
    QCOMPARE(r.dlg->signOutputs().size(), 3);
    QCOMPARE(r.dlg->signOutputs()[0].address, u"udp://x"_s);
}

QTEST_MAIN(TestFrmOption)
#include "tst_frmOption.moc"
