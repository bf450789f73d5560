#include "settings/frmOption.h"

#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "reslib/Choosers.h"
#include "settings/OptionPageParts.h"
#include "settings/OptionRules.h"
#include "settings/OptionWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

using namespace optionPage;

namespace {

// The Japanese system face or its stand-in. Paths typed by the user may hold
// characters the face lacks: let Qt look for them elsewhere.
QFont dialogFont()
{
    QFont f = faceFont(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setStyleStrategy(QFont::PreferDefault);
    f.setPointSizeF(9);
    return f;
}

} // namespace

frmOption::frmOption(const Services &services, QWidget *parent)
    : QDialog(parent), m_services(services), m_options(Options::defaults(services.clock.today()))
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
    // The sign outputs, a page of this program's own, below the six.
    auto *signs = named(new WrapButton(QStringLiteral("表示器出力"), this), indexed("Option1", 6));
    signs->setCheckable(true);
    signs->setAutoDefault(false);
    signs->setGeometry(TwipRect{90, 5145, 1250, 375}.toPixels());
    m_pageSelectors->addButton(signs, 6);
    m_pages->addWidget(named(new QGroupBox(QStringLiteral("表示器出力（LEDマトリクス表示器）")), indexed("Frame", 6)));
    m_pageSelectors->button(0)->setChecked(true);
    connect(m_pageSelectors, &QButtonGroup::idClicked, this, &frmOption::showPage);

    auto page = [this](int i) { return static_cast<QGroupBox *>(m_pages->widget(i)); };
    buildFolderPage(page(0));
    buildPanelPage(page(1));
    buildDigitPage(page(2));
    buildStopNamePage(page(3));
    buildSoundPage(page(4));
    buildTicketPage(page(5));
    buildSignPage(page(6));

    QPushButton *ok = button(this, QStringLiteral("Command4"), QStringLiteral("OK"));
    ok->setGeometry(TwipRect{7995, 5145, 1380, 375}.toPixels());
    connect(ok, &QPushButton::clicked, this, &frmOption::acceptOptions);

    AddComboItem();
    writeControls();
    applyRules();
    writePluginLists();
}

void frmOption::AddComboItem()
{
    if (!pagesBuilt())
        return; // the pages fill it when they are made
    const QSignalBlocker block(m_numberingStyle);
    m_numberingStyle->clear();
    m_numberingStyle->addItems(numberingStyleItems());
    m_numberingStyle->setCurrentIndex(0);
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

void frmOption::showPage(int index)
{
    m_pages->setCurrentIndex(index);
}

QString frmOption::GetPathString()
{
    return Kavra3FolderDlg(m_services.dialogs, this, kFolderPrompt);
}

bool frmOption::GetBtnColor(QPushButton *objBtn)
{
    Rgb colour = buttonColor(objBtn);
    if (!Kavra3ChooseColor(m_services.dialogs, this, colour, m_customColours.data()))
        return false;
    setButtonColor(objBtn, colour);
    return true;
}

void frmOption::acceptOptions()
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
