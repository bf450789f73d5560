#pragma once
// A text (the console page's address) as a QR code a phone's camera reads:
// black modules on white with the four-module quiet zone around them, each
// module `scale` pixels. A null image when the text does not fit in one.
#include <QImage>
#include <QString>

QImage qrCodeImage(const QString &text, int scale);
