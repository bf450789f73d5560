#pragma once
// What the fare cell M_DegitEmNB and the compact digit M_Degit share: their
// properties, display rules, lamp test, settings dialog, stored properties and
// the DblClick event. Each draws in its own way (drawDegit).
//
// Accessors are named after the properties: the getter is the property's own
// name, the setter is "set" and the name (Value() / setValue(),
// BaseForeColor() / setBaseForeColor()). Setters limit and redraw as each
// control's rules say; ReadProperties() fills the fields as they are.
#include "display/DegitDraw.h"
#include "display/DegitRules.h"
#include "platform/Color.h"

#include <QImage>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>

class Dialogs;

class DegitControl : public QWidget {
    Q_OBJECT
public:
    static constexpr Rgb kDefaultBaseForeColor = kDegitBaseForeColor;
    static constexpr Rgb kDefaultDegitForeColor = kDegitForeColor;
    static constexpr Rgb kDefaultBackColor = kDegitBackColor;

    // Opens the cell settings dialog through `dialogs` and takes its three
    // values as they come.
    int32_t ShowSetDlg(Dialogs &dialogs);

    Rgb BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(Rgb color);
    Rgb DegitForeColor() const { return m_degitForeColor; }
    void setDegitForeColor(Rgb color);
    int16_t FillZero() const { return m_fillZero; }
    void setFillZero(int16_t fill);
    int16_t ZeroMode() const { return m_zeroMode; }
    void setZeroMode(int16_t mode);
    int16_t Shift() const { return m_shift; }
    void setShift(int16_t shift);
    int16_t Keta() const { return m_keta; }
    virtual void setKeta(int16_t keta);
    int16_t DegitSize() const { return m_degitSize; }
    virtual void setDegitSize(int16_t size);
    int16_t DegitStyle() const { return m_degitStyle; }
    void setDegitStyle(int16_t style);
    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value);
    // true: every segment lit (lamp test); false: every position blank.
    void ResetDegit(bool lampTest);
    bool UserSet() const { return m_userSet; }
    void setUserSet(bool userSet);
    // The control's window. A widget rather than a native id: asking for one
    // would turn every cell into a native window.
    QWidget *hwnd() { return this; }
    Rgb BackColor() const;
    void setBackColor(Rgb color);

    // Stored properties, by name. Defaults are not written; a missing name
    // takes its default; reading neither limits nor redraws.
    void ReadProperties(const QVariantMap &bag);
    void WriteProperties(QVariantMap &bag) const;

    // The retained image, as last drawn. A redraw settles what it draws at
    // once; the pixels follow when they are first needed (a paint, or here).
    const QImage &image() const;
    // The lit text of the last redraw (blanks as ' '); empty before any.
    QString drawnText() const { return m_drawnText; }

    // The panel shown larger: the control's size is its design size times
    // this, and it draws for that size. Not a stored property. Redraws.
    virtual void setDrawScale(qreal scale);
    qreal drawScale() const { return m_scale; }

    DegitRules rules() const { return {m_zeroMode, m_fillZero, m_shift, m_keta}; }
    DegitLook look() const;

signals:
    void DblClick();
    // After every redraw, with its lit text.
    void redrawn(const QString &litText);

protected:
    explicit DegitControl(QWidget *parent);

    // The control's redraw (DrawDegit).
    void drawDegit();
    virtual QString litText() const = 0;
    // What a redraw draws, taken from the control as it is now: fills an
    // image of the client's size. The control's own font follows the face here.
    using Drawing = std::function<void(QImage &image, QSize client)>;
    virtual Drawing render() = 0;
    virtual bool shiftRedraws() const = 0;

    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    // Clears the image to the background without counting as a redraw.
    void clearImage();
    // The control's own font takes the face of its style (for render()).
    void followStyleFace();

    Rgb m_baseForeColor = kDefaultBaseForeColor;
    Rgb m_degitForeColor = kDefaultDegitForeColor;
    int16_t m_fillZero = 0;
    int16_t m_zeroMode = 0;
    int16_t m_shift = 0;
    int16_t m_keta = 4;
    int16_t m_degitSize = 0;
    int16_t m_degitStyle = 0;
    QVariant m_value = QVariant::fromValue<int16_t>(0);
    bool m_userSet = true;
    qreal m_scale = 1.0;

private:
    // Draws the last redraw's picture if it has not been drawn yet.
    void settle() const;

    mutable QImage m_image;
    mutable Drawing m_pending;
    QSize m_pendingClient;
    QString m_drawnText;
};
