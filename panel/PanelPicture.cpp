#include "panel/PanelPicture.h"

#include "panel/PanelLayout.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace PanelPicture {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

QRect cellPixels(int n) { return PanelLayout::degitPlace(n).toPixels(); }
QRect labelPixels(int n) { return PanelLayout::labelPlace(n).toPixels(); }
QRect chimeiPixels() { return PanelLayout::kChimeiCtl.toPixels(); }

// IPA P Gothic reads like the gothic lettering painted on real boards.
QFont letteringFont(int pixelSize)
{
    QFont f;
    f.setFamilies(QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("IPAPMincho")});
    f.setPixelSize(pixelSize);
    f.setBold(true);
    // The IPA faces hold all the lettering: no search through other faces.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return f;
}

// One character per box, top to bottom.
void drawVertical(QPainter &p, const QRect &area, const QString &text, int pixelSize)
{
    p.setFont(letteringFont(pixelSize));
    const int n = int(text.size());
    const int pitch = area.height() / n;
    for (int i = 0; i < n; ++i)
        p.drawText(QRect(area.left(), area.top() + i * pitch, area.width(), pitch), Qt::AlignCenter, text.mid(i, 1));
}

} // namespace

QRect displayArea() { return QRect(10, 10, 768, 340); }

QRect ledge() { return QRect(18, 355, 752, 7); }

std::array<int, 11> gridColumnLines()
{
    std::array<int, 11> x{};
    // Cells of the second row stand on the regular column places.
    x[0] = cellPixels(11).left() - 4;
    for (int c = 1; c < 10; ++c)
        x[size_t(c)] = (cellPixels(10 + c).right() + 1 + cellPixels(11 + c).left()) / 2;
    x[10] = cellPixels(20).right() + 4;
    return x;
}

std::array<int, 8> gridRowLines()
{
    std::array<int, 8> y{};
    y[0] = labelPixels(1).top() - 3;
    for (int r = 1; r < 7; ++r)
        y[size_t(r)] = (cellPixels(r * 10).bottom() + 1 + labelPixels(r * 10 + 1).top()) / 2;
    y[7] = cellPixels(kFareCells).bottom() + 4;
    return y;
}

QRect headingArea()
{
    const int left = displayArea().left() + 6;
    const QRect label = labelPixels(1);
    return QRect(left, label.top() - 1, gridColumnLines()[0] - 6 - left, label.height() + 2);
}

int headingRuleY() { return headingArea().bottom() + 4; }

QRect untinArea()
{
    const QRect c = chimeiPixels();
    const int left = c.right() + 4;
    return QRect(left, c.top(), gridColumnLines()[0] - 4 - left, 114);
}

QRect madeArea()
{
    const QRect c = chimeiPixels();
    const int left = displayArea().left() + 4;
    return QRect(left, c.bottom() + 1 - 76, c.left() - 4 - left, 76);
}

QImage render(qreal scale)
{
    QImage img(QSize(qRound(kSize.width() * scale), qRound(kSize.height() * scale)),
               QImage::Format_RGB32);
    img.fill(QColor(160, 160, 160));
    QPainter p(&img);
    p.scale(scale, scale);
    // One design pixel wide, so that lines stay on the same pixels scaled.
    auto hline = [&p](int x0, int x1, int y, const QColor &c) { p.fillRect(QRectF(x0, y, x1 - x0 + 1, 1), c); };
    auto vline = [&p](int x, int y0, int y1, const QColor &c) { p.fillRect(QRectF(x, y0, 1, y1 - y0 + 1), c); };
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Frame: light grey moulding, a little darker towards the bottom, with a
    // dark outline where the window's rounded shape cuts it.
    const QRectF outer(0.5, 0.5, kSize.width() - 1.0, kSize.height() - 1.0);
    QLinearGradient moulding(0, 0, 0, kSize.height());
    moulding.setColorAt(0.0, QColor(226, 226, 224));
    moulding.setColorAt(0.6, QColor(208, 208, 206));
    moulding.setColorAt(1.0, QColor(184, 184, 182));
    p.setPen(QPen(QColor(120, 120, 120), 1.0));
    p.setBrush(moulding);
    p.drawRoundedRect(outer, 15, 15);
    p.setPen(QPen(QColor(245, 245, 243), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 13.5, 13.5);

    // Display area, sunk into the frame.
    const QRect area = displayArea();
    p.setPen(QPen(QColor(96, 96, 96), 2.0));
    p.setBrush(kBlack);
    p.drawRoundedRect(QRectF(area).adjusted(-1, -1, 1, 1), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlack);
    p.drawRoundedRect(QRectF(area), 6, 6);

    // Ledge along the bottom edge.
    const QRect l = ledge();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 140, 138));
    p.drawRoundedRect(QRectF(l), 2, 2);
    p.setRenderHint(QPainter::Antialiasing, false);
    hline(l.left() + 2, l.right() - 2, l.top(), QColor(236, 236, 234));
    hline(l.left() + 2, l.right() - 2, l.bottom(), QColor(100, 100, 98));

    // Grid of thin white lines, one box per ticket number.
    const auto xs = gridColumnLines();
    const auto ys = gridRowLines();
    for (int x : xs)
        vline(x, ys.front(), ys.back(), kWhite);
    for (int y : ys)
        hline(xs.front(), xs.back(), y, kWhite);

    // Left column: heading with its rule, and the lettering around the
    // stop-name display ("運賃は" … name … "まで", read top to bottom).
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(kWhite);
    const QRect heading = headingArea();
    QFont hf = letteringFont(14);
    hf.setBold(false);
    p.setFont(hf);
    p.drawText(heading, Qt::AlignCenter, QStringLiteral("整理券番号→"));
    p.setRenderHint(QPainter::Antialiasing, false);
    hline(heading.left(), heading.right(), headingRuleY(), kWhite);
    p.setRenderHint(QPainter::Antialiasing, true);

    drawVertical(p, untinArea(), QStringLiteral("運賃は"), 30);
    drawVertical(p, madeArea(), QStringLiteral("まで"), 30);
    return img;
}

QImage builtIn()
{
    static const QImage picture = render();
    return picture;
}

bool isBuiltIn(const QImage &picture)
{
    return !picture.isNull() && picture.cacheKey() == builtIn().cacheKey();
}

} // namespace PanelPicture
