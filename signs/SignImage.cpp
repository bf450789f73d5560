#include "signs/SignImage.h"

#include <QPainter>

namespace sign {

QImage fitToSign(const QImage &picture, const Output &output)
{
    const bool sideways = output.quarterTurns % 2 == 1;
    const QSize size = sideways ? QSize(output.height, output.width) : QSize(output.width, output.height);
    if (output.source == Source::Board && !picture.isNull() && picture.size() != size)
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    QImage fitted(size, QImage::Format_RGB32);
    fitted.fill(Qt::black);
    if (!picture.isNull()) {
        QPainter p(&fitted);
        p.drawImage(0, 0, picture);
    }
    return fitted;
}

QByteArray ledBytes(const QImage &fitted, const Output &output)
{
    const int w = output.width, h = output.height;
    const int turns = output.quarterTurns % 4;
    const QImage src = fitted.convertToFormat(QImage::Format_RGB32);
    const int pw = src.width(), ph = src.height();
    QByteArray out(qsizetype(w) * h * 3, '\0');
    char *at = out.data();
    for (int y = 0; y < h; ++y) {
        const bool reversed = output.serpentine && (y % 2 == 1);
        for (int i = 0; i < w; ++i) {
            const int wired = reversed ? w - 1 - i : i;
            const int x = output.mirror ? w - 1 - wired : wired;
            // The picture's pixel that lands on panel LED (x, y).
            int sx = x, sy = y;
            switch (turns) {
            case 1: sx = y, sy = ph - 1 - x; break;
            case 2: sx = pw - 1 - x, sy = ph - 1 - y; break;
            case 3: sx = pw - 1 - y, sy = x; break;
            default: break;
            }
            QRgb c = 0;
            if (sx >= 0 && sy >= 0 && sx < pw && sy < ph)
                c = reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx];
            *at++ = char(qRed(c) * output.brightness / 100);
            *at++ = char(qGreen(c) * output.brightness / 100);
            *at++ = char(qBlue(c) * output.brightness / 100);
        }
    }
    return out;
}

} // namespace sign
