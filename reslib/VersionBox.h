#pragma once
// The resource library's version box.
#include <QByteArray>
#include <cstdint>

class Dialogs;
class QWidget;

// Shows text (code page 932 bytes, lines ended by CR LF) in a modal box owned
// by owner, through `dialogs`, and returns when it is closed. kind is 1 for
// the program's version box.
int32_t Call_dlg110(Dialogs &dialogs, QWidget *owner, int32_t kind, const QByteArray &text);
