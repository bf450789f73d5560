#include "settings/frmOption.h"

#include "display/M_Degit.h"
#include "model/Board.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "reslib/Choosers.h"
#include "settings/CustomColors.h"
#include "settings/OptionRules.h"
#include "settings/OptionWidgets.h"
#include "settings/PluginProperties.h"
#include "ticket/TicketPlugin.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

QString indexed(const char *base, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(i);
}

// The Japanese system face or its stand-in. Paths typed by the user may hold
// characters the face lacks: let Qt look for them elsewhere.
QFont dialogFont()
{
    QFont f = faceFont(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setStyleStrategy(QFont::PreferDefault);
    f.setPointSizeF(9);
    return f;
}

template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, bool wrap = false)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false); // Enter in a text box closes nothing
    return b;
}

// The "..." button beside a path box.
QPushButton *browseButton(QWidget *parent, const QString &name)
{
    QPushButton *b = button(parent, name, QStringLiteral("..."));
    b->setFixedSize(26, 22);
    return b;
}

QLineEdit *pathBox(QWidget *parent, const QString &name)
{
    auto *t = named(new QLineEdit(parent), name);
    t->setMinimumWidth(60);
    // A long path does not fit the box; its tip shows all of it.
    QObject::connect(t, &QLineEdit::textChanged, t, &QLineEdit::setToolTip);
    return t;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets, int stretchAt = -1)
{
    auto *h = new QHBoxLayout;
    h->setSpacing(4);
    int i = 0;
    for (QWidget *w : widgets)
        h->addWidget(w, i++ == stretchAt ? 1 : 0);
    return h;
}

QVBoxLayout *column(QWidget *parent = nullptr)
{
    auto *v = parent ? new QVBoxLayout(parent) : new QVBoxLayout;
    v->setSpacing(4);
    if (parent)
        v->setContentsMargins(8, 6, 8, 6);
    return v;
}

// The property list's size for its longest lines and the widest numbers a
// plugin may have.
QSize propertyListSize(const QListWidget *list)
{
    PluginInfo widest{};
    widest.printBarcode = 1;
    widest.barcodeMode = 0; // the longer of the two modes' texts
    widest.routeMax = ticket::kMaxRouteMax;
    widest.stopFrom = ticket::kMaxStop;
    widest.stopTo = ticket::kMaxStop;
    const QStringList lines = pluginPropertyLines(widest);
    const QFontMetrics fm(list->font());
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    const int frame = 2 * list->frameWidth();
    return {width + 8 + frame, int(lines.size()) * fm.height() + frame};
}

QComboBox *list(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = named(new QComboBox(parent), name);
    c->addItems(items);
    c->setMaxVisibleItems(15);
    return c;
}

int16_t optionValue(const QRadioButton *option, int16_t old)
{
    if (option->isChecked() == (old == kSelected))
        return old;
    return option->isChecked() ? kSelected : 0;
}

int16_t listValue(const QComboBox *combo, int16_t old)
{
    const int shown = old >= 0 && old < combo->count() ? old : -1;
    return combo->currentIndex() == shown ? old : int16_t(combo->currentIndex());
}

void setListValue(QComboBox *combo, int16_t index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

frmOption::frmOption(QWidget *parent)
    : QDialog(parent), m_options(Options::defaults(appClock().today()))
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // A fixed frame with a title only: no system menu, so no close box; a
    // tool window, kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twipsToPixels(9570), twipsToPixels(5610));
    setFont(dialogFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    // Greyed captions must still read on the grey face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(pal);
}

void frmOption::setVisible(bool visible)
{
    if (visible)
        buildPages();
    QDialog::setVisible(visible);
}

void frmOption::buildPages()
{
    if (pagesBuilt())
        return;
    struct Page {
        int selectorTop;
        const char16_t *selector;
        const char16_t *caption;
    };
    static const Page pages[] = {
        {45, u"運賃データと　放送用データ", u"運賃データと放送用データ"},
        {900, u"パネルと整理券番号表示", u"パネルと整理券番号表示"},
        {1740, u"デジタル部品と情報用数字", u"デジタル部品と情報用数字"},
        {2580, u"停名の設定", u"停名の設定"},
        {3420, u"サウンド", u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"},
        {4260, u"　　整理券　　　プレビュー", u"整理券プレビュー"},
    };
    m_pageSelectors = new QButtonGroup(this);
    m_pages = named(new QStackedWidget(this), QStringLiteral("Pages"));
    m_pages->setGeometry(TwipRect{1455, 75, 8000, 5000}.toPixels());
    for (int i = 0; i < 6; ++i) {
        auto *selector = named(new WrapButton(QString::fromUtf16(pages[i].selector), this), indexed("Option1", i));
        selector->setCheckable(true);
        selector->setAutoDefault(false);
        selector->setGeometry(TwipRect{90, pages[i].selectorTop, 1250, 833}.toPixels());
        m_pageSelectors->addButton(selector, i);
        auto *page = named(new QGroupBox(QString::fromUtf16(pages[i].caption)), indexed("Frame", i));
        m_pages->addWidget(page);
    }
    m_pageSelectors->button(0)->setChecked(true);
    connect(m_pageSelectors, &QButtonGroup::idClicked, this, &frmOption::Option1_Click);

    auto page = [this](int i) { return static_cast<QGroupBox *>(m_pages->widget(i)); };
    buildPage0(page(0));
    buildPage1(page(1));
    buildPage2(page(2));
    buildPage3(page(3));
    buildPage4(page(4));
    buildPage5(page(5));

    QPushButton *ok = button(this, QStringLiteral("Command4"), QStringLiteral("OK"));
    ok->setGeometry(TwipRect{7995, 5145, 1380, 375}.toPixels());
    connect(ok, &QPushButton::clicked, this, &frmOption::Command4_Click);

    AddComboItem();
    writeControls();
    applyRules();
    writePluginLists();
}

// Page 0: the data folders.
void frmOption::buildPage0(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    for (int i = 0; i < 2; ++i) {
        static const char16_t *captions[] = {u"運賃データ(*.qm3)のあるフォルダー：",
                                             u"放送用データ(*****Tp.csv)のあるフォルダー："};
        static const char16_t *explorer[] = {u"上記運賃データの場所をエクスプローラで開く",
                                             u"上記放送用データの場所をエクスプローラで開く"};
        if (i == 1)
            v->addSpacing(16);
        v->addWidget(label(page, indexed("Label3", i), QString::fromUtf16(captions[i])));
        m_text2[size_t(i)] = pathBox(page, indexed("Text2", i));
        QPushButton *choose = browseButton(page, indexed("Command3", i));
        v->addLayout(row({m_text2[size_t(i)], choose}, 0));
        QPushButton *open = button(page, indexed("Command10", i), QString::fromUtf16(explorer[i]));
        auto *h = new QHBoxLayout;
        h->addStretch();
        h->addWidget(open);
        v->addLayout(h);
        connect(m_text2[size_t(i)], &QLineEdit::textChanged, this, &frmOption::edited);
        connect(choose, &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(open, &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    v->addStretch();
}

// Page 1: ticket-number labels and panel pictures.
void frmOption::buildPage1(QGroupBox *page)
{
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(8, 6, 8, 6);
    h->setSpacing(8);

    QVBoxLayout *left = column();
    m_check1 = named(new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), page), QStringLiteral("Check1"));
    left->addWidget(m_check1);
    m_labelGroup = named(new QGroupBox(page), QStringLiteral("Frame2"));
    QVBoxLayout *g = column(m_labelGroup);
    g->addWidget(label(m_labelGroup, QStringLiteral("Label15"),
                       QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
                       true));
    g->addWidget(label(m_labelGroup, QStringLiteral("Label4(1)"), QStringLiteral("整理券番号のバックライトカラー(文字色)"), true));
    auto *colours = new QGridLayout;
    colours->setContentsMargins(12, 0, 0, 0);
    colours->setHorizontalSpacing(4);
    colours->setVerticalSpacing(4);
    static const char16_t *states[] = {u"OFF：", u"ON1：", u"ON2："};
    for (int i = 0; i < 3; ++i) {
        colours->addWidget(label(m_labelGroup, indexed("Label4", i + 2), QString::fromUtf16(states[i])), i, 0);
        m_command5[size_t(i)] = button(m_labelGroup, indexed("Command5", i), QString());
        m_command5[size_t(i)]->setFixedSize(64, 20);
        colours->addWidget(m_command5[size_t(i)], i, 1);
        connect(m_command5[size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (GetBtnColor(m_command5[size_t(i)]))
                edited();
        });
    }
    colours->setColumnStretch(2, 1);
    g->addLayout(colours);
    g->addWidget(label(m_labelGroup, QStringLiteral("Label4(5)"), QStringLiteral("整理券番号表示設定")));
    m_combo2 = list(m_labelGroup, QStringLiteral("Combo2"), {});
    g->addWidget(m_combo2);
    m_check2 = named(new WrapCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), m_labelGroup), QStringLiteral("Check2"));
    g->addWidget(m_check2);
    left->addWidget(m_labelGroup);
    left->addStretch();
    connect(m_check1, &QCheckBox::toggled, this, &frmOption::edited);
    connect(m_combo2, &QComboBox::currentIndexChanged, this, &frmOption::edited);
    connect(m_check2, &QCheckBox::toggled, this, &frmOption::edited);

    QVBoxLayout *right = column();
    auto *panelGroup = named(new QGroupBox(QStringLiteral("本体パネル"), page), QStringLiteral("Frame4"));
    QVBoxLayout *p = column(panelGroup);
    auto *mode = new QButtonGroup(panelGroup);
    m_option3[0] = named(new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), panelGroup),
                         QStringLiteral("Option3(0)"));
    m_option3[1] = named(new QRadioButton(QStringLiteral("個別に設定する"), panelGroup), QStringLiteral("Option3(1)"));
    mode->addButton(m_option3[0]);
    mode->addButton(m_option3[1]);
    p->addWidget(m_option3[0]);
    p->addWidget(m_option3[1]);
    struct Image {
        const char16_t *caption;
        int builtIn, user;
    };
    static const Image images[] = {{u"バックライトOFF時の画像：", 7, 6}, {u"ON1の画像：", 3, 2}, {u"ON2の画像：", 4, 5}};
    for (int i = 0; i < 3; ++i) {
        auto *group = named(new QGroupBox(QString::fromUtf16(images[i].caption), panelGroup), indexed("Frame5", i));
        m_imageGroup[size_t(i)] = group;
        auto *pair = new QButtonGroup(group);
        QRadioButton *builtIn = m_option3[size_t(images[i].builtIn)] =
            named(new QRadioButton(QStringLiteral("内蔵"), group), indexed("Option3", images[i].builtIn));
        QRadioButton *user = m_option3[size_t(images[i].user)] =
            named(new QRadioButton(QStringLiteral("ユーザーパネル"), group), indexed("Option3", images[i].user));
        pair->addButton(builtIn);
        pair->addButton(user);
        m_txtSelectPanel[size_t(i)] = pathBox(group, indexed("txtSelectPanel", i));
        QPushButton *choose = browseButton(group, indexed("Command6", i));
        QHBoxLayout *r = row({builtIn, user, m_txtSelectPanel[size_t(i)], choose}, 2);
        r->setContentsMargins(6, 2, 6, 4);
        group->setLayout(r);
        p->addWidget(group);
        connect(m_txtSelectPanel[size_t(i)], &QLineEdit::textChanged, this, &frmOption::edited);
        connect(choose, &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    }
    for (QRadioButton *o : m_option3)
        connect(o, &QRadioButton::toggled, this, &frmOption::edited);
    right->addWidget(panelGroup);

    auto *strip = named(new QLabel(page), QStringLiteral("Label12"));
    strip->setAutoFillBackground(true);
    QPalette yellow = strip->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 128));
    strip->setPalette(yellow);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(6, 4, 6, 4);
    stripLayout->addWidget(label(strip, QStringLiteral("Label5(1)"),
                                 QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、余白部分はグレーになりますのでご注意ください。"),
                                 true));
    right->addWidget(strip);
    right->addStretch();

    auto *leftColumn = new QWidget(page);
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftColumn->setFixedWidth(m_check1->sizeHint().width() + 4);
    h->addWidget(leftColumn);
    h->addLayout(right, 1);
}

// Page 2: digit colours and information numbers.
void frmOption::buildPage2(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    auto *colourGroup = named(new QGroupBox(QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"), page),
                              QStringLiteral("Frame6"));
    auto *grid = new QGridLayout(colourGroup);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    static const char16_t *colours[] = {u"背景色：", u"未発光時の文字色：", u"発光時の文字色："};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(colourGroup, indexed("Label6", i), QString::fromUtf16(colours[i])), i, 0, Qt::AlignRight);
        m_command8[size_t(i)] = button(colourGroup, indexed("Command8", i), QString());
        m_command8[size_t(i)]->setFixedSize(64, 20);
        grid->addWidget(m_command8[size_t(i)], i, 1);
        connect(m_command8[size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (GetBtnColor(m_command8[size_t(i)])) {
                edited();
                updatePreview();
            }
        });
    }
    grid->setColumnMinimumWidth(2, 40);
    grid->addWidget(label(colourGroup, QStringLiteral("Label6(3)"), QStringLiteral("プレビュー")), 0, 3, Qt::AlignHCenter);
    m_preview = named(new M_Degit(colourGroup), QStringLiteral("M_Degit1"));
    m_preview->setDegitSize(0);
    m_preview->setKeta(3);
    m_preview->setValue(123);
    m_preview->setFixedSize(m_preview->size());
    grid->addWidget(m_preview, 1, 3, 2, 1, Qt::AlignHCenter | Qt::AlignTop);
    grid->setColumnStretch(4, 1);
    v->addWidget(colourGroup);

    auto *infoGroup = named(new QGroupBox(QStringLiteral("情報用数字の設定"), page), QStringLiteral("Frame7"));
    QVBoxLayout *info = column(infoGroup);
    const QString ideo(QChar(0x3000));
    const QString gap62 = ideo.repeated(6) + QStringLiteral("  ");
    const QString gap26 = QStringLiteral("  ") + ideo.repeated(6);
    const QString captions[] = {
        QStringLiteral("停留所の順番（区間・個数）を、") + gap62 + QStringLiteral("コマ目に表示する。"),
        QStringLiteral("整理券番号を、") + gap26 + QStringLiteral("コマ目に表示する。"),
        QStringLiteral("系統番号を、") + gap26 + QStringLiteral("コマ目に表示する。"),
        QStringLiteral("データの") + ideo.repeated(3) + QStringLiteral("  ") + ideo.repeated(5) + QStringLiteral("列目の値を、")
            + gap26 + QStringLiteral("コマ目に表示する。"),
    };
    // Created in reading order, which is also the order of the Tab key.
    const int listsOf[4][2] = {{0, -1}, {1, -1}, {2, -1}, {4, 3}};
    for (int i = 0; i < 4; ++i) {
        auto *box = named(new GapCheckBox(captions[i], infoGroup), indexed("Check3", i));
        QList<QComboBox *> lists;
        for (int k : listsOf[i])
            if (k >= 0)
                lists << (m_combo4[size_t(k)] = list(infoGroup, indexed("Combo4", k), numberItems(k == 4 ? kDataColumns : kFareCells)));
        box->setGapLists(lists);
        m_check3[size_t(i)] = box;
        if (i == 0) {
            m_check3[4] = named(new QCheckBox(QStringLiteral("0から数える"), infoGroup), QStringLiteral("Check3(4)"));
            auto *h = row({box, m_check3[4]});
            h->setSpacing(12);
            h->addStretch();
            info->addLayout(h);
        } else {
            info->addWidget(box);
        }
    }
    for (QCheckBox *c : m_check3)
        connect(c, &QCheckBox::toggled, this, &frmOption::edited);
    for (QComboBox *c : m_combo4)
        connect(c, &QComboBox::currentIndexChanged, this, &frmOption::edited);
    v->addWidget(infoGroup);
    v->addWidget(label(page, QStringLiteral("Label7"),
                       QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"),
                       true));
    v->addStretch();
}

// Page 3: the stop-name display.
void frmOption::buildPage3(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    static const char16_t *colours[] = {u"背景色：", u"文字色："};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(label(page, indexed("Label8", i), QString::fromUtf16(colours[i])), i, 0, Qt::AlignRight);
        m_command9[size_t(i)] = button(page, indexed("Command9", i), QString());
        m_command9[size_t(i)]->setFixedSize(64, 20);
        grid->addWidget(m_command9[size_t(i)], i, 1, Qt::AlignLeft);
        connect(m_command9[size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (GetBtnColor(m_command9[size_t(i)]))
                edited();
        });
    }
    grid->addWidget(label(page, QStringLiteral("Label9"), QStringLiteral("フォントオプション：")), 2, 0, Qt::AlignRight);
    m_combo3 = list(page, QStringLiteral("Combo3"), fontModeItems());
    m_combo3->setCurrentIndex(-1);
    grid->addWidget(m_combo3, 2, 1);
    m_check4 = named(new QCheckBox(QStringLiteral("太字（表示の不具合はサポート対象外）"), page), QStringLiteral("Check4"));
    grid->addWidget(m_check4, 3, 1);
    grid->setColumnStretch(2, 1);
    v->addLayout(grid);
    v->addStretch();
    connect(m_combo3, &QComboBox::currentIndexChanged, this, &frmOption::edited);
    connect(m_check4, &QCheckBox::toggled, this, &frmOption::edited);
}

// Page 4: sounds, with a sub-page for the step sounds and one for the
// sounds before an announcement.
void frmOption::buildPage4(QGroupBox *page)
{
    QVBoxLayout *v = column(page);
    // Sound boxes 0..10, each made where it is placed; number 2 is not used.
    auto soundBox = [this](QWidget *parent, int i) {
        QLineEdit *box = m_txtSelectSound[size_t(i)] = pathBox(parent, indexed("txtSelectSound", i));
        connect(box, &QLineEdit::textChanged, this, &frmOption::edited);
        return box;
    };
    auto *top = new QGridLayout;
    top->setHorizontalSpacing(4);
    top->setVerticalSpacing(3);
    static const char16_t *topCaptions[] = {u"系統設定時のサウンド：", u"リセット時のサウンド："};
    for (int i = 0; i < 2; ++i) {
        top->addWidget(label(page, indexed("Label1", i), QString::fromUtf16(topCaptions[i])), i, 0);
        top->addWidget(soundBox(page, i), i, 1);
        QPushButton *choose = browseButton(page, indexed("cmdSelectSound", i));
        connect(choose, &QPushButton::clicked, this, [this, i] { cmdSelectSound_Click(i); });
        top->addWidget(choose, i, 2);
    }
    v->addLayout(top);

    m_soundSelectors = new QButtonGroup(page);
    auto *selectors = new QHBoxLayout;
    selectors->setSpacing(2);
    for (int i : {1, 0}) {
        auto *b = named(new WrapButton(i == 1 ? QStringLiteral("送り・戻し時のサウンド...") : QStringLiteral("放送前のサウンド..."),
                                       page),
                        indexed("Option5", i));
        b->setAutoDefault(false);
        b->setCheckable(true);
        b->setMinimumWidth(150);
        m_soundSelectors->addButton(b, i);
        selectors->addWidget(b);
    }
    selectors->addStretch();
    m_soundSelectors->button(1)->setChecked(true);
    connect(m_soundSelectors, &QButtonGroup::idClicked, this, &frmOption::Option5_Click);
    v->addLayout(selectors);

    m_soundPages = named(new QStackedWidget(page), QStringLiteral("SoundPages"));
    v->addWidget(m_soundPages, 1);

    // Which option buttons, sounds and captions each sub-page holds.
    struct SubPage {
        const char16_t *caption;
        const char16_t *sync;
        const char16_t *async;
        int always, bySource, alwaysSound, firstSound, firstLabel;
        const char16_t *bySourceText;
    };
    static const SubPage subPages[] = {
        {u"送り・戻し時のサウンド", u"同期再生(サウンドが完全に再生された後で運賃切り替え)",
         u"非同期再生(サウンドを再生しながら運賃切り替え)", 0, 1, 7, 8, 3,
         u"運賃データ(*.qm3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"},
        {u"放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。",
         u"同期再生(サウンドが完全に再生された後で放送開始)", u"非同期再生(サウンドを再生しながら放送開始)", 2, 3, 3, 4, 9,
         u"放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りません）"},
    };
    for (int s = 0; s < 2; ++s) {
        const SubPage &sp = subPages[s];
        auto *sub = named(new QGroupBox(QString::fromUtf16(sp.caption)), indexed("Frame8", s));
        m_soundPages->addWidget(sub);
        auto *h = new QHBoxLayout(sub);
        h->setContentsMargins(8, 4, 8, 4);
        h->setSpacing(8);

        QVBoxLayout *left = column();
        auto *choice = new QButtonGroup(sub);
        auto *always = named(new QRadioButton(QStringLiteral("常に右記のサウンドを鳴らす"), sub), indexed("Option2", sp.always));
        QLineEdit *alwaysBox = soundBox(sub, sp.alwaysSound);
        QPushButton *alwaysChoose = browseButton(sub, indexed("cmdSelectSound", sp.alwaysSound));
        const int alwaysSound = sp.alwaysSound;
        connect(alwaysChoose, &QPushButton::clicked, this, [this, alwaysSound] { cmdSelectSound_Click(alwaysSound); });
        auto *bySource = named(new WrapRadio(QString::fromUtf16(sp.bySourceText), sub), indexed("Option2", sp.bySource));
        choice->addButton(always);
        choice->addButton(bySource);
        m_option2[size_t(sp.always)] = always;
        m_option2[size_t(sp.bySource)] = bySource;
        left->addLayout(row({always, alwaysBox, alwaysChoose}, 1));
        left->addWidget(bySource);

        auto *values = new QHBoxLayout;
        values->setContentsMargins(18, 0, 0, 0);
        if (s == 0) {
            // "運賃データの", the column list, "列目", "のデータが、" over three lines.
            const QString ideo(QChar(0x3000));
            auto *column = named(new ListLabel(QStringLiteral("運賃データの\n") + ideo.repeated(5)
                                                   + QStringLiteral("列目\nのデータが、"), sub),
                                 QStringLiteral("Label1(2)"));
            m_combo1 = list(column, QStringLiteral("Combo1"), numberItems(150));
            column->setList(m_combo1, std::min(QFontMetrics(column->font()).horizontalAdvance(ideo.repeated(5)) - 2, 60));
            connect(m_combo1, &QComboBox::currentIndexChanged, this, &frmOption::edited);
            values->addWidget(column, 0, Qt::AlignTop);
        }
        auto *valueRows = new QGridLayout;
        valueRows->setHorizontalSpacing(4);
        valueRows->setVerticalSpacing(3);
        for (int k = 0; k < 3; ++k) {
            const int sound = sp.firstSound + k;
            valueRows->addWidget(label(sub, indexed("Label1", sp.firstLabel + k),
                                       QStringLiteral("「%1」の場合").arg(k + 1)), k, 0);
            valueRows->addWidget(soundBox(sub, sound), k, 1);
            QPushButton *choose = browseButton(sub, indexed("cmdSelectSound", sound));
            connect(choose, &QPushButton::clicked, this, [this, sound] { cmdSelectSound_Click(sound); });
            valueRows->addWidget(choose, k, 2);
        }
        values->addLayout(valueRows, 1);
        left->addLayout(values);
        if (s == 1)
            left->addWidget(label(sub, QStringLiteral("Label1(7)"),
                                  QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、あらかじめご了承ください。"),
                                  true));
        left->addStretch();

        auto *playback = named(new QGroupBox(QStringLiteral("再生方法"), sub), indexed("Frame9", s));
        QVBoxLayout *pv = column(playback);
        auto *mode = new QButtonGroup(playback);
        auto *sync = new WrapRadio(QString::fromUtf16(sp.sync), playback);
        auto *async = new WrapRadio(QString::fromUtf16(sp.async), playback);
        auto &pair = s == 0 ? m_option6 : m_option7;
        pair[0] = named(sync, indexed(s == 0 ? "Option6" : "Option7", 0));
        pair[1] = named(async, indexed(s == 0 ? "Option6" : "Option7", 1));
        mode->addButton(sync);
        mode->addButton(async);
        pv->addWidget(sync);
        pv->addWidget(async);
        pv->addStretch();
        playback->setFixedWidth(160);

        h->addLayout(left, 1);
        h->addWidget(playback, 0);
        for (QRadioButton *o : {static_cast<QRadioButton *>(always), static_cast<QRadioButton *>(bySource),
                                static_cast<QRadioButton *>(sync), static_cast<QRadioButton *>(async)})
            connect(o, &QRadioButton::toggled, this, &frmOption::edited);
    }
    m_soundPages->setCurrentIndex(0);
}

// Page 5: the ticket preview.
void frmOption::buildPage5(QGroupBox *page)
{
    // Tighter than the other pages, for the property list's ten lines: the
    // switch sits on the page's caption line.
    QVBoxLayout *v = column(page);
    v->setSpacing(2);
    v->setContentsMargins(8, 0, 8, 2);
    m_chkUseSeiriPrev = named(new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), page),
                              QStringLiteral("chkUseSeiriPrev"));
    {
        QStyleOptionGroupBox opt;
        opt.initFrom(page);
        opt.text = page->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect caption = page->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, page);
        m_chkUseSeiriPrev->resize(m_chkUseSeiriPrev->sizeHint());
        m_chkUseSeiriPrev->move(caption.right() + 24,
                                std::max(0, caption.center().y() - m_chkUseSeiriPrev->height() / 2));
    }
    connect(m_chkUseSeiriPrev, &QCheckBox::toggled, this, &frmOption::edited);

    m_pluginGroup = named(new QGroupBox(QStringLiteral("整理券プラグイン設定"), page), QStringLiteral("Frame10"));
    QVBoxLayout *p = column(m_pluginGroup);
    p->setSpacing(2);
    p->setContentsMargins(8, 0, 8, 4);
    p->addWidget(label(m_pluginGroup, QStringLiteral("Label2"),
                       QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："), true));
    m_txtSeiriPlgDir = pathBox(m_pluginGroup, QStringLiteral("txtSeiriPlgDir"));
    QPushButton *choose = browseButton(m_pluginGroup, QStringLiteral("Command1"));
    QPushButton *clear = button(m_pluginGroup, QStringLiteral("Command11"), QStringLiteral("×"));
    clear->setFixedSize(22, 22);
    clear->setToolTip(QStringLiteral("プラグインの指定を解除します"));
    p->addLayout(row({m_txtSeiriPlgDir, choose, clear}, 0));
    auto *lists = new QGridLayout;
    lists->setHorizontalSpacing(8);
    lists->setVerticalSpacing(2);
    lists->addWidget(label(m_pluginGroup, QStringLiteral("Label11"), QStringLiteral("上記プラグインのプロパティ：")), 0, 0);
    lists->addWidget(label(m_pluginGroup, QStringLiteral("Label13"), QStringLiteral("上記プラグインの特記事項：")), 0, 1);
    m_list1 = named(new QListWidget(m_pluginGroup), QStringLiteral("List1"));
    m_txtPlginComment = named(new QPlainTextEdit(m_pluginGroup), QStringLiteral("txtPlginComment"));
    m_txtPlginComment->setReadOnly(true);
    // Ten lines, the most a plugin has, each whole: no scroll bar for any
    // plugin the format allows.
    // A point smaller than the page, so that ten lines fit under the path.
    QFont small = m_list1->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    m_list1->setFont(small);
    m_txtPlginComment->setFont(small);
    m_list1->setUniformItemSizes(true);
    m_list1->setFixedSize(propertyListSize(m_list1));
    m_txtPlginComment->setFixedHeight(m_list1->height());
    lists->addWidget(m_list1, 1, 0);
    lists->addWidget(m_txtPlginComment, 1, 1);
    p->addLayout(lists);
    v->addWidget(m_pluginGroup);
    connect(m_txtSeiriPlgDir, &QLineEdit::textChanged, this, &frmOption::edited);
    connect(choose, &QPushButton::clicked, this, &frmOption::Command1_Click);
    connect(clear, &QPushButton::clicked, this, &frmOption::Command11_Click);

    m_dateGroup = named(new QGroupBox(QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"), page),
                        QStringLiteral("Frame11"));
    QVBoxLayout *d = column(m_dateGroup);
    d->setSpacing(0);
    d->setContentsMargins(8, 0, 8, 2);
    auto *dates = new QButtonGroup(m_dateGroup);
    m_option4[0] = named(new QRadioButton(QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"), m_dateGroup),
                         QStringLiteral("Option4(0)"));
    m_option4[1] = named(new QRadioButton(QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), m_dateGroup),
                         QStringLiteral("Option4(1)"));
    m_option4[2] = named(new QRadioButton(QStringLiteral("右記の日付に固定"), m_dateGroup), QStringLiteral("Option4(2)"));
    QLabel *note = label(m_dateGroup, QStringLiteral("Label14"),
                         QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで整理券の日付変更を行いません。"),
                         true);
    note->setContentsMargins(20, 0, 0, 0);
    m_label10 = label(m_dateGroup, QStringLiteral("Label10"), QString());
    m_label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_label10->setMinimumWidth(90);
    m_label10->setAlignment(Qt::AlignCenter);
    QPushButton *pick = button(m_dateGroup, QStringLiteral("Command7"), QStringLiteral("日付選択..."));
    for (QRadioButton *o : m_option4) {
        dates->addButton(o);
        connect(o, &QRadioButton::toggled, this, &frmOption::edited);
    }
    d->addWidget(m_option4[0]);
    d->addWidget(m_option4[1]);
    d->addWidget(note);
    QHBoxLayout *fixed = row({m_option4[2], m_label10, pick});
    fixed->addStretch();
    d->addLayout(fixed);
    v->addWidget(m_dateGroup);
    v->addStretch();
    connect(pick, &QPushButton::clicked, this, &frmOption::Command7_Click);
}

void frmOption::AddComboItem()
{
    if (!pagesBuilt())
        return; // the pages fill it when they are made
    const QSignalBlocker block(m_combo2);
    m_combo2->clear();
    m_combo2->addItems(numberingStyleItems());
    m_combo2->setCurrentIndex(0);
}

void frmOption::setOptions(const Options &o)
{
    m_options = o;
    if (!pagesBuilt())
        return; // the pages are made from the value
    writeControls();
    applyRules();
}

int frmOption::currentPage() const
{
    return pagesBuilt() ? m_pages->currentIndex() : 0;
}

int frmOption::currentSoundPage() const
{
    return !pagesBuilt() || m_soundPages->currentIndex() == 0 ? 1 : 0;
}

void frmOption::edited()
{
    if (m_loading)
        return;
    readControls();
    applyRules();
}

// Widgets to value: a field whose widget still shows it keeps its stored form.
struct frmOption::ControlReader {
    void text(const QLineEdit *w, QString &v) { v = w->text(); }
    void text(const QLabel *w, QString &v) { v = w->text(); }
    // A check state is 0 or 1: the load refuses any other.
    void check(const QCheckBox *w, int16_t &v) { v = w->isChecked() ? 1 : 0; }
    void option(const QRadioButton *w, int16_t &v) { v = optionValue(w, v); }
    void list(const QComboBox *w, int16_t &v) { v = listValue(w, v); }
    void colour(const QAbstractButton *w, Rgb &v) { v = buttonColor(w); }
};

// Value to widgets.
struct frmOption::ControlWriter {
    void text(QLineEdit *w, const QString &v) { w->setText(v); }
    void text(QLabel *w, const QString &v) { w->setText(v); }
    void check(QCheckBox *w, int16_t v) { w->setChecked(v == 1); }
    void option(QRadioButton *w, int16_t v) { w->setChecked(v == kSelected); }
    void list(QComboBox *w, int16_t v) { setListValue(w, v); }
    void colour(QAbstractButton *w, Rgb v) { setButtonColor(w, v); }
};

// One list of which widget shows which field serves both directions.
template <class Io>
void frmOption::bindControls(Io &io, Options &o)
{
    io.text(m_text2[0], o.folder.fareFolder);
    io.text(m_text2[1], o.folder.announcementFolder);

    PanelOptionInfo &p = o.panel;
    io.check(m_check1, p.labelsOn);
    for (size_t i = 0; i < 3; ++i)
        io.colour(m_command5[i], p.labelColour[i]);
    io.list(m_combo2, p.numberingStyle);
    io.check(m_check2, p.zeroPad);
    io.option(m_option3[0], p.panelsAutomatic);
    io.option(m_option3[1], p.panelsIndividual);
    io.option(m_option3[7], p.offBuiltIn);
    io.option(m_option3[6], p.offUser);
    io.option(m_option3[3], p.on1BuiltIn);
    io.option(m_option3[2], p.on1User);
    io.option(m_option3[4], p.on2BuiltIn);
    io.option(m_option3[5], p.on2User);
    for (size_t i = 0; i < 3; ++i)
        io.text(m_txtSelectPanel[i], p.imageFile[i]);

    DigitOptionInfo &d = o.digit;
    io.colour(m_command8[0], d.background);
    io.colour(m_command8[1], d.unlit);
    io.colour(m_command8[2], d.lit);
    io.check(m_check3[0], d.showStopOrder);
    io.list(m_combo4[0], d.stopOrderCell);
    io.check(m_check3[4], d.countFromZero);
    io.check(m_check3[1], d.showTicketNumber);
    io.list(m_combo4[1], d.ticketNumberCell);
    io.check(m_check3[2], d.showRouteNumber);
    io.list(m_combo4[2], d.routeNumberCell);
    io.check(m_check3[3], d.showDataColumn);
    io.list(m_combo4[4], d.dataColumn);
    io.list(m_combo4[3], d.dataColumnCell);

    ChimeiOptionInfo &c = o.chimei;
    io.colour(m_command9[0], c.background);
    io.colour(m_command9[1], c.text);
    io.list(m_combo3, c.fontMode);
    io.check(m_check4, c.bold);

    SoundOptionInfo &s = o.sound;
    io.text(m_txtSelectSound[0], s.routeSetSound);
    io.text(m_txtSelectSound[1], s.resetSound);
    io.option(m_option2[0], s.stepAlways);
    io.option(m_option2[1], s.stepByColumn);
    io.option(m_option6[0], s.stepSync);
    io.option(m_option6[1], s.stepAsync);
    io.text(m_txtSelectSound[7], s.stepSound);
    io.list(m_combo1, s.stepColumn);
    for (size_t i = 0; i < 3; ++i)
        io.text(m_txtSelectSound[8 + i], s.stepSoundFor[i]);
    io.option(m_option2[2], s.preAlways);
    io.option(m_option2[3], s.preByFlag);
    io.option(m_option7[0], s.preSync);
    io.option(m_option7[1], s.preAsync);
    io.text(m_txtSelectSound[3], s.preSound);
    for (size_t i = 0; i < 3; ++i)
        io.text(m_txtSelectSound[4 + i], s.preSoundFor[i]);

    SeirikenOptionInfo &t = o.seiriken;
    io.check(m_chkUseSeiriPrev, t.previewOn);
    io.text(m_txtSeiriPlgDir, t.pluginFile);
    io.option(m_option4[0], t.datePerPrint);
    io.option(m_option4[1], t.datePerRoute);
    io.option(m_option4[2], t.dateFixed);
    io.text(m_label10, t.fixedDate);
}

void frmOption::readControls()
{
    ControlReader r;
    bindControls(r, m_options);
}

void frmOption::writeControls()
{
    m_loading = true;
    // bindControls takes the value mutable for both directions; the writer only reads it.
    Options o = m_options;
    // Option buttons show their stored states as they are, even a pair with
    // none or both selected; exclusive groups could not.
    const QList<QButtonGroup *> groups = findChildren<QButtonGroup *>();
    QList<QButtonGroup *> exclusive;
    for (QButtonGroup *g : groups)
        if (g != m_pageSelectors && g != m_soundSelectors && g->exclusive()) {
            g->setExclusive(false);
            exclusive << g;
        }
    ControlWriter w;
    bindControls(w, o);

    for (QButtonGroup *g : exclusive)
        g->setExclusive(true);
    m_loading = false;
    updatePreview();
}

void frmOption::applyRules()
{
    const OptionEnabling e = optionEnabling(m_options);
    m_labelGroup->setEnabled(e.labelOptions);
    m_combo4[0]->setEnabled(e.stopOrderCell);
    m_check3[4]->setEnabled(e.stopOrderCell);
    m_combo4[1]->setEnabled(e.ticketNumberCell);
    m_combo4[2]->setEnabled(e.routeNumberCell);
    m_combo4[3]->setEnabled(e.dataColumn);
    m_combo4[4]->setEnabled(e.dataColumn);
    for (QGroupBox *g : m_imageGroup) {
        g->setEnabled(e.panelImages);
        g->setVisible(e.panelImages);
    }
    for (QGroupBox *g : {m_pluginGroup, m_dateGroup}) {
        g->setEnabled(e.seiriken);
        g->setVisible(e.seiriken);
    }
}

void frmOption::updatePreview()
{
    m_preview->setBackColor(buttonColor(m_command8[0]));
    m_preview->setBaseForeColor(buttonColor(m_command8[1]));
    m_preview->setDegitForeColor(buttonColor(m_command8[2]));
}

Rgb frmOption::buttonColor(const QAbstractButton *button)
{
    return button->property("backColor").value<Rgb>();
}

void frmOption::setButtonColor(QAbstractButton *button, Rgb color)
{
    button->setProperty("backColor", QVariant::fromValue<Rgb>(color & 0xFFFFFF));
    const QString c = toQColor(color).name();
    // The button is a swatch of its colour, raised, pressed in while held.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 2px outset #e8e8e8; }"
                                         "QPushButton:pressed { border-style: inset; }"
                                         "QPushButton:disabled { border: 2px outset #b0b0b0; }")
                              .arg(c));
}

void frmOption::Option1_Click(int index)
{
    m_pages->setCurrentIndex(index);
}

void frmOption::Option5_Click(int index)
{
    m_soundPages->setCurrentIndex(index == 1 ? 0 : 1);
}

QString frmOption::GetPathString()
{
    return Kavra3FolderDlg(this, kFolderPrompt);
}

void frmOption::Command3_Click(int index)
{
    const QString path = GetPathString();
    if (!path.isEmpty())
        m_text2[size_t(index)]->setText(path);
}

void frmOption::Command10_Click(int index)
{
    // An empty folder setting means the current folder, where the data is then read.
    QString text = m_text2[size_t(index)]->text();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo folder(text.isEmpty() ? QStringLiteral(".") : text);
    if (!folder.isDir()) {
        messageBoxes().plain(this, QStringLiteral("フォルダー「%1」が見つかりません。").arg(m_text2[size_t(index)]->text()));
        return;
    }
    // Only a folder that exists, and only as a file URL: never a command line.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath())));
}

bool frmOption::GetBtnColor(QPushButton *objBtn)
{
    Rgb colour = buttonColor(objBtn);
    if (!Kavra3ChooseColor(this, colour, CustomColors().data()))
        return false;
    setButtonColor(objBtn, colour);
    return true;
}

void frmOption::Command6_Click(int index)
{
    const QString path = Kavra3FileDlg(this, 0, panelImageFilter(), QString(), kPanelImageTitle);
    if (!path.isEmpty())
        m_txtSelectPanel[size_t(index)]->setText(path);
}

void frmOption::cmdSelectSound_Click(int index)
{
    const QString path = Kavra3FileDlg(this, 0, soundFilter(), QString(), kSoundTitle);
    if (!path.isEmpty())
        m_txtSelectSound[size_t(index)]->setText(path);
}

void frmOption::Command7_Click()
{
    SystemTime date{};
    if (!Call_dlg111(this, date))
        return;
    m_label10->setText(QStringLiteral("%1/%2/%3")
                           .arg(date.wYear)
                           .arg(date.wMonth, 2, 10, QLatin1Char('0'))
                           .arg(date.wDay, 2, 10, QLatin1Char('0')));
    edited();
}

void frmOption::Command4_Click()
{
    readControls();
    loadTypedPlugin();
    emit optionsAccepted();
    accept();
}

void frmOption::reject()
{
    // Escape does nothing: the only way out is "OK".
}

void frmOption::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
