#pragma once
// Half-width to full-width forms, as the ticket-number labels and the tickets
// print their digits.
#include <QString>

// Printable ASCII to its full-width form (1 → １), a space to U+3000; every
// other character as it is.
QString toFullWidth(const QString &text);
