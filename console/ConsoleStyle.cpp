#include "console/ConsoleStyle.h"

#include "platform/Color.h"
#include "platform/Fonts.h"

#include <QHash>
#include <QPalette>

#include <optional>

#include <string_view>
#include <QWidget>

namespace ConsoleStyle {

namespace {

QString css(Rgb c)
{
    return toQColor(c).name();
}

QFont face(const QString &name, qreal points, bool bold)
{
    QFont f = faceFont(name);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Labels are greyed while disabled, so that a cleared display shows which
// part is locked.
constexpr Rgb kDisabledLabel = rgb(0x70, 0x70, 0x70);

QString styleSheetFor(std::string_view role)
{
    const QString white = css(rgb(255, 255, 255));
    const QString frame = css(rgb(0x80, 0x80, 0x80));
    const QString edge = css(rgb(0x60, 0x60, 0x60));
    const QString yellow = css(rgb(255, 255, 0));        // BBGGRR 00FFFF
    const QString keyGrey = css(rgb(0xE0, 0xE0, 0xE0));
    const QString value = css(rgb(255, 192, 128));       // BBGGRR 80C0FF
    const QString darkBlue = css(rgb(0, 0, 128));        // BBGGRR 800000
    const QString lightYellow = css(rgb(255, 255, 192)); // BBGGRR C0FFFF

    const QString label = QStringLiteral("QLabel { %1 } QLabel:disabled { color: %2; }")
                              .arg(QStringLiteral("%1"), css(kDisabledLabel));
    if (role == kFieldBox)
        return label.arg(QStringLiteral("border: 1px solid %1; background: transparent;").arg(frame));
    if (role == kValue)
        return label.arg(QStringLiteral("color: %1; background: transparent; border: 1px solid %2;"
                                        " padding-right: 1px;").arg(value, frame));
    if (role == kPreview)
        return QStringLiteral("background: %1;").arg(white);
    if (role == kDigitList)
        return QStringLiteral("QListWidget { border: 1px solid %1; } QListWidget::item { padding: 0px; }").arg(frame);
    if (role == kDigitKey || role == kTargetKey)
        return QStringLiteral("QPushButton { background: %1; color: black; border: 1px solid %2;"
                              " margin: 2px 2px 1px 2px; }"
                              "QPushButton:pressed { background: %3; }"
                              "QPushButton:disabled { color: %4; }")
            .arg(role == kDigitKey ? keyGrey : yellow, edge, css(rgb(0xA0, 0xA0, 0xA0)), frame);
    if (role == kClear) // pressed in while the display is cleared
        return QStringLiteral("QPushButton { background: %1; color: black; border: 1px solid %2; }"
                              "QPushButton:checked { background: %3; color: white; border: 2px inset %4; }"
                              "QPushButton:disabled { color: %5; }")
            .arg(keyGrey, edge, css(rgb(0x50, 0x50, 0x50)), css(rgb(0x30, 0x30, 0x30)), css(rgb(0x90, 0x90, 0x90)));
    if (role == kStep)
        return QStringLiteral("QPushButton { background: %1; color: black; border: 1px solid %2; }"
                              "QPushButton:pressed { background: %3; }"
                              "QPushButton:disabled { background: %4; color: %5; }")
            .arg(yellow, edge, css(rgb(0xC0, 0xC0, 0)), css(rgb(0x80, 0x80, 0)), css(rgb(0x40, 0x40, 0x40)));
    if (role == kLateNight) // a box that shows on the dark blue, filled while checked; greyed while locked
        return QStringLiteral("QCheckBox { background: %1; color: %2; }"
                              "QCheckBox:disabled { color: %3; }"
                              "QCheckBox::indicator { width: 10px; height: 10px;"
                              " border: 1px solid %4; background: %5; }"
                              "QCheckBox::indicator:checked { background: %2; }")
            .arg(darkBlue, lightYellow, css(rgb(0x80, 0x80, 0xA0)), css(rgb(0xC0, 0xC0, 0xC0)),
                 css(rgb(0, 0, 0x40)));
    return {};
}

// Roles that are only colours: a palette draws them as their sheet would,
// without a style sheet to parse and polish for each control.
struct PaletteLook {
    std::optional<Rgb> text;       // greyed while disabled
    std::optional<Rgb> background; // filled; none: transparent
};

std::optional<PaletteLook> paletteLook(std::string_view role)
{
    if (role == kCaption)
        return PaletteLook{rgb(255, 255, 255), std::nullopt};
    if (role == kField)
        return PaletteLook{rgb(255, 128, 0), std::nullopt};
    if (role == kHyphen)
        return PaletteLook{rgb(255, 128, 0), rgb(0, 0, 0)};
    if (role == kBar)
        return PaletteLook{std::nullopt, rgb(0, 0, 0)};
    // Not the preview: its sheet whitens its menu too, which a palette does not reach.
    return std::nullopt;
}

void applyPalette(QWidget *w, const PaletteLook &look)
{
    QPalette pal = w->palette();
    if (look.text) {
        pal.setColor(QPalette::Active, QPalette::WindowText, toQColor(*look.text));
        pal.setColor(QPalette::Inactive, QPalette::WindowText, toQColor(*look.text));
        pal.setColor(QPalette::Disabled, QPalette::WindowText, toQColor(kDisabledLabel));
    }
    if (look.background)
        pal.setColor(QPalette::Window, toQColor(*look.background));
    w->setPalette(pal);
    w->setAutoFillBackground(look.background.has_value());
}

} // namespace

void setRole(QWidget *w, const char *role)
{
    if (const std::optional<PaletteLook> look = paletteLook(role)) {
        applyPalette(w, *look);
        return;
    }
    // Each role's sheet is built once; the widgets of a role share its text.
    static QHash<QByteArray, QString> sheets;
    const QByteArray key(role);
    auto it = sheets.constFind(key);
    if (it == sheets.constEnd())
        it = sheets.insert(key, styleSheetFor(role));
    w->setStyleSheet(*it);
}

QFont pGothic(qreal points, bool bold)
{
    return face(QStringLiteral("ＭＳ Ｐゴシック"), points, bold);
}

QFont gothic(qreal points)
{
    return face(QStringLiteral("ＭＳ ゴシック"), points, false);
}

} // namespace ConsoleStyle
