/*
 * Keeps the properties the digit controls share and decides when their picture is redrawn. A
 * setter stores its value, limited where there is a range, and those that show at once call
 * drawDegit(), which takes the lit text immediately but only stores the drawing that render()
 * returns. settle() runs that stored drawing when paintEvent() or image() needs the pixels.
 * Derived controls supply the text, the drawing and whether a shift redraws.
 */
#include "display/DegitControl.h"

#include "display/Call_dlg100.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QPainter>
#include <QPalette>

namespace {

// An entry that is present but cannot be read as a number gives 0, not the fallback, because
// toInt() returns 0 on failure.
int16_t readShort(const QVariantMap &bag, const char *name, int16_t fallback)
{
    const auto it = bag.constFind(QLatin1String(name));
    return it == bag.constEnd() ? fallback : static_cast<int16_t>(it->toInt());
}

Rgb readColor(const QVariantMap &bag, const char *name, Rgb fallback)
{
    const auto it = bag.constFind(QLatin1String(name));
    return it == bag.constEnd() ? fallback : static_cast<Rgb>(it->toLongLong());
}

// The fallback must equal the one ReadProperties() uses for the same name, since an omitted entry
// comes back as that value: a Keta of 4 is left out and read as 4.
void writeShort(QVariantMap &bag, const char *name, int16_t v, int16_t fallback)
{
    if (v != fallback)
        bag.insert(QLatin1String(name), int(v));
}

void writeColor(QVariantMap &bag, const char *name, Rgb v, Rgb fallback)
{
    if (v != fallback)
        bag.insert(QLatin1String(name), qint64(v));
}

// A value holding nothing counts as 0 in the display rules, so it is the
// default 0 too.
bool isDefaultValue(const QVariant &v)
{
    return !v.isValid() || (degitIsNumberType(v) && v.toDouble() == 0.0);
}

} // namespace

DegitControl::DegitControl(QWidget *parent)
    : QWidget(parent)
{
    // Qt no longer erases the background before a paint, so paintEvent() has to cover the whole
    // window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(kDefaultBackColor));
    setPalette(pal);
    resize(twipsToPixels(780), twipsToPixels(300));
    // A full redraw is not possible here: litText() and render() are pure virtual and the derived
    // part does not exist yet.
    clearImage();
}

int32_t DegitControl::ShowSetDlg(Dialogs &dialogs)
{
    int16_t zeroMode = m_zeroMode;
    int16_t shift = m_shift;
    int16_t fillZero = m_fillZero;
    const int32_t result = Call_dlg100(dialogs, this, m_keta, zeroMode, shift, fillZero);
    // Taken as they come, in range or not, whatever the answer.
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    // The fields were assigned without their setters, so this one redraw shows all three.
    drawDegit();
    return result;
}

void DegitControl::setBaseForeColor(Rgb color)
{
    m_baseForeColor = color;
    drawDegit();
}

void DegitControl::setDegitForeColor(Rgb color)
{
    m_degitForeColor = color;
    drawDegit();
}

void DegitControl::setFillZero(int16_t fill)
{
    // Only the upper end is limited: with four digits a fill of 6 becomes 4, while a negative one
    // is kept and later means no filling. Nothing is redrawn until the next drawDegit().
    m_fillZero = qMin(fill, m_keta);
}

void DegitControl::setZeroMode(int16_t mode)
{
    // Modes from 4 up become 0. A negative mode is kept and matches no case in
    // degitApplyZeroRule(), which then leaves the value alone.
    m_zeroMode = mode < 4 ? mode : 0;
}

void DegitControl::setShift(int16_t shift)
{
    // At least one position stays for the value: with four digits a shift of 9 becomes 3. The
    // lower limit comes second because a digit count of 0 gives -1 here.
    int16_t s = qMin<int16_t>(shift, static_cast<int16_t>(m_keta - 1));
    m_shift = qMax<int16_t>(s, 0);
    if (shiftRedraws())
        drawDegit();
}

void DegitControl::setKeta(int16_t keta)
{
    // The fill and shift already held are not limited again here to the new digit count.
    m_keta = keta;
    drawDegit();
}

void DegitControl::setDegitSize(int16_t size)
{
    m_degitSize = size;
    drawDegit();
}

void DegitControl::setDegitStyle(int16_t style)
{
    m_degitStyle = style;
    drawDegit();
}

void DegitControl::setValue(const QVariant &value)
{
    m_value = value;
    drawDegit();
}

void DegitControl::ResetDegit(bool lampTest)
{
    // The rules are put aside so that they cannot alter the test text: with a shift of 1, "8888"
    // would become "8888 " and be cut to "888 ". The value itself is not saved, so the eights or
    // the empty text remain in m_value. Restoring goes through the setters, which limit values
    // that the dialog or the stored properties left out of range.
    const int16_t shift = m_shift;
    const int16_t zeroMode = m_zeroMode;
    const int16_t fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(lampTest ? QVariant(degitEights(m_keta)) : QVariant(QString()));
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void DegitControl::setDrawScale(qreal scale)
{
    // Zero, negative and NaN scales all fail this test and become 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    drawDegit();
}

void DegitControl::setUserSet(bool userSet)
{
    m_userSet = userSet;
}

// The background has no field of its own; the palette's Window colour is its only store.
Rgb DegitControl::BackColor() const
{
    return fromQColor(palette().color(QPalette::Window));
}

void DegitControl::setBackColor(Rgb color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(color));
    setPalette(pal);
    drawDegit();
}

void DegitControl::followStyleFace()
{
    const QString face = degitFaceName(m_degitStyle);
    // Setting the font only when the family differs keeps repeated redraws from raising a font
    // change each time.
    if (font().family() != face) {
        QFont f = font();
        f.setFamily(face);
        setFont(f);
    }
}

DegitLook DegitControl::look() const
{
    return {BackColor(), m_baseForeColor, m_degitForeColor, m_degitStyle};
}

void DegitControl::ReadProperties(const QVariantMap &bag)
{
    // Direct assignment lets FillZero and Shift be read before Keta without being limited by the
    // old digit count.
    m_baseForeColor = readColor(bag, "BaseForeColor", kDefaultBaseForeColor);
    m_degitForeColor = readColor(bag, "DegitForeColor", kDefaultDegitForeColor);
    m_fillZero = readShort(bag, "FillZero", 0);
    m_zeroMode = readShort(bag, "ZeroMode", 0);
    m_shift = readShort(bag, "Shift", 0);
    m_keta = readShort(bag, "Keta", 4);
    m_degitSize = readShort(bag, "DegitSize", 0);
    m_degitStyle = readShort(bag, "DegitStyle", 0);
    const auto value = bag.constFind(QStringLiteral("Value"));
    m_value = value == bag.constEnd() ? QVariant::fromValue<int16_t>(0) : *value;
    const auto userSet = bag.constFind(QStringLiteral("UserSet"));
    m_userSet = userSet == bag.constEnd() ? true : userSet->toBool();
    QPalette pal = palette();
    pal.setColor(QPalette::Window,
                 toQColor(readColor(bag, "BackColor", kDefaultBackColor)));
    setPalette(pal);
}

void DegitControl::WriteProperties(QVariantMap &bag) const
{
    writeColor(bag, "BaseForeColor", m_baseForeColor, kDefaultBaseForeColor);
    writeColor(bag, "DegitForeColor", m_degitForeColor, kDefaultDegitForeColor);
    writeShort(bag, "FillZero", m_fillZero, 0);
    writeShort(bag, "ZeroMode", m_zeroMode, 0);
    writeShort(bag, "Shift", m_shift, 0);
    writeShort(bag, "Keta", m_keta, 4);
    writeShort(bag, "DegitSize", m_degitSize, 0);
    writeShort(bag, "DegitStyle", m_degitStyle, 0);
    // A numeric zero or an invalid value is left out and comes back as an int16_t 0. Empty text is
    // written, since it is not a number.
    if (!isDefaultValue(m_value))
        bag.insert(QStringLiteral("Value"), m_value);
    if (!m_userSet)
        bag.insert(QStringLiteral("UserSet"), false);
    writeColor(bag, "BackColor", BackColor(), kDefaultBackColor);
}

void DegitControl::drawDegit()
{
    m_drawnText = litText();
    // Redraws come in bursts (a lamp test is three); only the last one before
    // a paint is ever seen, so only that one is drawn.
    m_pending = render();
    // The size is fixed along with the drawing, so a resize before the next paint does not alter
    // the picture.
    m_pendingClient = size();
    update();
    // Emitted last, so a listener that asks for drawnText() or image() already gets the new state.
    emit redrawn(m_drawnText);
}

void DegitControl::settle() const
{
    if (!m_pending)
        return;
    // The drawing is taken out before it runs, so each one runs once. The explicit null is needed
    // because a moved-from std::function has an unspecified state.
    const Drawing drawing = std::move(m_pending);
    m_pending = nullptr;
    // New pixels are uninitialised, so the drawing must fill the whole image. The 1 × 1 minimum
    // avoids a null QImage for an empty client.
    if (m_image.size() != m_pendingClient)
        m_image = QImage(m_pendingClient.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    drawing(m_image, m_pendingClient);
}

const QImage &DegitControl::image() const
{
    settle();
    return m_image;
}

void DegitControl::clearImage()
{
    // A drawing still waiting would otherwise be played over the cleared image at the next paint.
    m_pending = nullptr;
    if (m_image.size() != size())
        m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(toQColor(BackColor()));
    update();
}

void DegitControl::paintEvent(QPaintEvent *)
{
    // This must precede the size test below, because it may replace m_image.
    settle();
    QPainter p(this);
    // A control that does not redraw on resize keeps its old image: the rest
    // of the window shows the background.
    if (m_image.width() < width() || m_image.height() < height())
        p.fillRect(rect(), toQColor(BackColor()));
    p.drawImage(0, 0, m_image);
}

void DegitControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}
