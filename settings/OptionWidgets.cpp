/*
 * Draws captions that wrap beside or inside a button and places combo boxes over the blank parts
 * of captions. For the wrapping option buttons, textLeft() and heightForWidth() are the common
 * measure: the size hints, the resize handler and the painting use them, so what is measured and
 * what is drawn agree. The two widgets that carry lists take the lists over as children and work
 * out their places from font metrics. ListLabel does so once, in setList(), while GapCheckBox does
 * it again on a resize, with the gaps found by captionGaps().
 */
#include "settings/OptionWidgets.h"

#include <QComboBox>
#include <QStyleOptionButton>
#include <QPainter>
#include <QStylePainter>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x3000);
}

QColor textColour(const QWidget *w)
{
    // The painter does not grey text by itself, so the colour group is picked here. An inactive
    // window still gets the active colour.
    return w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
}

} // namespace

void WrapButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    // With the text emptied the style draws just the button face; otherwise the caption would
    // appear twice, once unwrapped.
    o.text.clear();
    p.drawControl(QStyle::CE_PushButton, o);
    if (isChecked()) {
        // The selector that is down reads as such at a glance.
        p.fillRect(rect().adjusted(2, 2, -2, -2), QColor(0, 0, 64, 28));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
    }
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
}

namespace {

// Ties a button class to its style metrics. The general template has no body, so Wrapping over a
// class without a specialisation does not compile.
template <class Base>
struct Indicator;
template <>
struct Indicator<QRadioButton> {
    static constexpr auto width = QStyle::PM_ExclusiveIndicatorWidth;
    static constexpr auto height = QStyle::PM_ExclusiveIndicatorHeight;
    static constexpr auto spacing = QStyle::PM_RadioButtonLabelSpacing;
    static constexpr auto primitive = QStyle::PE_IndicatorRadioButton;
};
template <>
struct Indicator<QCheckBox> {
    static constexpr auto width = QStyle::PM_IndicatorWidth;
    static constexpr auto height = QStyle::PM_IndicatorHeight;
    static constexpr auto spacing = QStyle::PM_CheckBoxLabelSpacing;
    static constexpr auto primitive = QStyle::PE_IndicatorCheckBox;
};

} // namespace

template <class Base>
int Wrapping<Base>::textLeft() const
{
    return this->style()->pixelMetric(Indicator<Base>::width, nullptr, this)
        + this->style()->pixelMetric(Indicator<Base>::spacing, nullptr, this);
}

template <class Base>
int Wrapping<Base>::heightForWidth(int width) const
{
    // The text gets what the indicator leaves, at least 1 pixel; the 100000 is room enough for the
    // wrapped text to grow downwards. With textLeft() at 19, a width of 200 measures the caption
    // at 181. The 2 added at the end leaves a margin, as painting starts at y = 1.
    const QFontMetrics fm(this->font());
    const QRect r =
        fm.boundingRect(QRect(0, 0, std::max(width - textLeft(), 1), 100000), Qt::TextWordWrap, this->text());
    const int indicator = this->style()->pixelMetric(Indicator<Base>::height, nullptr, this);
    return std::max(r.height(), indicator) + 2;
}

template <class Base>
QSize Wrapping<Base>::sizeHint() const
{
    // One line if it fits in 240 pixels: a caption 300 wide with textLeft() at 19 would need 321,
    // so it gets 240 and the height of its wrapped lines.
    const int w = std::min(QFontMetrics(this->font()).horizontalAdvance(this->text()) + textLeft() + 2, 240);
    return {w, heightForWidth(w)};
}

template <class Base>
QSize Wrapping<Base>::minimumSizeHint() const
{
    return {textLeft() + 60, heightForWidth(textLeft() + 60)};
}

template <class Base>
void Wrapping<Base>::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton o;
    this->initStyleOption(&o);
    // The line height centres the indicator on the first line: a line of 17 and an indicator of 13
    // put its top at 1 + 2 = 3. An indicator taller than the line starts at 1.
    const QFontMetrics fm(this->font());
    const int iw = this->style()->pixelMetric(Indicator<Base>::width, nullptr, this);
    const int ih = this->style()->pixelMetric(Indicator<Base>::height, nullptr, this);
    // The indicator beside the first line, not the middle of the block.
    o.rect = QRect(0, 1 + std::max(0, (fm.height() - ih) / 2), iw, ih);
    p.drawPrimitive(Indicator<Base>::primitive, o);
    p.setPen(textColour(this));
    p.drawText(QRect(textLeft(), 1, this->width() - textLeft(), this->height() - 1),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, this->text());
}

template <class Base>
void Wrapping<Base>::resizeEvent(QResizeEvent *event)
{
    Base::resizeEvent(event);
    // Not every layout asks for the height at the width it gives: ask again.
    const int needed = heightForWidth(this->width());
    // Setting the minimum height can cause another resize. The needed height depends on the width
    // alone, so at an unchanged width the next pass finds it equal and stops here.
    if (this->minimumHeight() != needed) {
        this->setMinimumHeight(needed);
        this->updateGeometry();
    }
}

// The template's bodies are in this source file, so other files can link just the instances made
// here. A further base class needs a line here and an Indicator specialisation.
template class Wrapping<QRadioButton>;
template class Wrapping<QCheckBox>;

// Measures the current text and font, so both must be set before the call. With a line height of
// 15 and a list height of 22 the label is 58 high and the list starts at 18, leaving 3 pixels to
// the line above and below.
void ListLabel::setList(QComboBox *list, int listWidth)
{
    list->setParent(this);
    const QFontMetrics fm(font());
    int w = listWidth;
    for (const QString &line : text().split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    const int h = list->sizeHint().height();
    setFixedSize(w + 2, fm.height() * 2 + h + 6);
    list->setGeometry(0, (height() - h) / 2, listWidth, h);
}

void ListLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(textColour(this));
    const QStringList lines = text().split(QLatin1Char('\n'));
    const int flags[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // A fourth line and later ones are not drawn; a single line goes to the top.
    for (qsizetype i = 0; i < lines.size() && i < 3; ++i)
        p.drawText(rect(), Qt::AlignLeft | flags[i], lines[i]);
}

QList<std::pair<int, int>> captionGaps(const QString &text)
{
    QList<std::pair<int, int>> gaps;
    for (int i = 0; i < text.size();) {
        if (!isBlank(text[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < text.size() && isBlank(text[j]))
            ++j;
        // A single blank is an ordinary word space. "A  B C" gives one gap, (1, 2); the blank at
        // index 4 is passed over.
        if (j - i >= 2)
            gaps.append({i, j - i});
        i = j;
    }
    return gaps;
}

GapCheckBox::GapCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
}

void GapCheckBox::setGapLists(const QList<QComboBox *> &lists)
{
    m_lists = lists;
    for (QComboBox *c : m_lists)
        c->setParent(this);
    placeLists();
}

QSize GapCheckBox::sizeHint() const
{
    QSize s = QCheckBox::sizeHint();
    // Only the height grows; the room across comes from the blanks in the caption.
    for (QComboBox *c : m_lists)
        s.setHeight(std::max(s.height(), c->sizeHint().height() + 2));
    return s;
}

void GapCheckBox::resizeEvent(QResizeEvent *event)
{
    QCheckBox::resizeEvent(event);
    placeLists();
}

void GapCheckBox::placeLists()
{
    QStyleOptionButton o;
    initStyleOption(&o);
    const int left = style()->subElementRect(QStyle::SE_CheckBoxContents, &o, this).left();
    const QFontMetrics fm(font());
    const QList<std::pair<int, int>> gaps = captionGaps(text());
    // Lists and gaps pair up by position. A list without a gap is left where it is, and a gap
    // without a list stays blank.
    for (qsizetype k = 0; k < m_lists.size() && k < gaps.size(); ++k) {
        const auto [start, length] = gaps[k];
        const int x = left + fm.horizontalAdvance(text().left(start));
        const int w = fm.horizontalAdvance(text().mid(start, length));
        QComboBox *c = m_lists[k];
        const int h = c->sizeHint().height();
        // Next to the words that follow: "[ 1 ]コマ目", "[ 1 ]列目".
        const int cw = std::min(w - 6, 64);
        // The list ends 4 pixels before the next word. For a gap at x = 50 that is 80 wide, cw is
        // 64 and the list runs from 62 to 126, with the words starting at 130.
        c->setGeometry(x + w - cw - 4, (height() - h) / 2, cw, h);
    }
}
