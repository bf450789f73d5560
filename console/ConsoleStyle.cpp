#include "console/ConsoleStyle.h"

#include "platform/Color.h"
#include "platform/Fonts.h"

#include <QHash>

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

QString styleSheetFor(std::string_view role)
{
    const QString black = css(rgb(0, 0, 0));
    const QString white = css(rgb(255, 255, 255));
    const QString frame = css(rgb(0x80, 0x80, 0x80));
    const QString edge = css(rgb(0x60, 0x60, 0x60));
    const QString orange = css(rgb(255, 128, 0));        // 0080FF
    const QString yellow = css(rgb(255, 255, 0));        // 00FFFF
    const QString keyGrey = css(rgb(0xE0, 0xE0, 0xE0));
    const QString value = css(rgb(255, 192, 128));       // 80C0FF
    const QString darkBlue = css(rgb(0, 0, 128));        // 800000
    const QString lightYellow = css(rgb(255, 255, 192)); // C0FFFF

    // Labels are greyed while disabled, so that a cleared display shows
    // which part is locked.
    const QString label = QStringLiteral("QLabel { %1 } QLabel:disabled { color: %2; }")
                              .arg(QStringLiteral("%1"), css(rgb(0x70, 0x70, 0x70)));
    if (role == kCaption)
        return label.arg(QStringLiteral("color: %1; background: transparent;").arg(white));
    if (role == kFieldBox)
        return label.arg(QStringLiteral("border: 1px solid %1; background: transparent;").arg(frame));
    if (role == kField)
        return label.arg(QStringLiteral("color: %1; background: transparent;").arg(orange));
    if (role == kHyphen)
        return label.arg(QStringLiteral("color: %1; background: %2;").arg(orange, black));
    if (role == kValue)
        return label.arg(QStringLiteral("color: %1; background: transparent; border: 1px solid %2;"
                                        " padding-right: 1px;").arg(value, frame));
    if (role == kBar)
        return QStringLiteral("background: %1;").arg(black);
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

} // namespace

void setRole(QWidget *w, const char *role)
{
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
