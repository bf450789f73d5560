#pragma once
// The console's look in one place: the style sheet or, for the roles that are
// only colours, the palette of each kind of control
// (its "role"), and the faces of its texts.
#include <QFont>
#include <QString>

class QWidget;

namespace ConsoleStyle {

// Roles of the styled controls.
inline constexpr char kCaption[] = "caption";     // white headings
inline constexpr char kFieldBox[] = "fieldBox";   // the box around the keypad fields
inline constexpr char kField[] = "field";         // the keyed route and section
inline constexpr char kHyphen[] = "hyphen";       // the "-" between them
inline constexpr char kDigitKey[] = "digitKey";   // keys 0..9
inline constexpr char kTargetKey[] = "targetKey"; // "系統", "区間"
inline constexpr char kDigitList[] = "digitList"; // the route and section digit lists
inline constexpr char kBar[] = "bar";             // between the two groups of lists
inline constexpr char kClear[] = "clear";         // "表示消去"
inline constexpr char kStep[] = "step";           // "データ戻し", "データ送り"
inline constexpr char kValue[] = "value";         // the slider values
inline constexpr char kLateNight[] = "lateNight"; // "深夜料金"
inline constexpr char kPreview[] = "preview";     // the ticket preview picture

// Gives the widget the look of the role.
void setRole(QWidget *w, const char *role);

// The console's faces: "ＭＳ Ｐゴシック" for most texts, "ＭＳ ゴシック"
// for the digits keyed and listed.
QFont pGothic(qreal points, bool bold = false);
QFont gothic(qreal points);

} // namespace ConsoleStyle
