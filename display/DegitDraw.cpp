#include "display/DegitDraw.h"

#include "display/DegitRules.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPicture>

#include <cmath>

namespace {

// Metrics taken at a large size, where the 1/64-pixel steps of text layout
// do not matter, and scaled.
constexpr int kMeasurePixels = 1000;

qreal cellHeightPerPixel(QFont font)
{
    font.setPixelSize(kMeasurePixels);
    const QFontMetricsF fm(font);
    const qreal h = fm.ascent() + fm.descent();
    return h > 0 ? h / kMeasurePixels : 1.0;
}

qreal eightAdvancePerPixel(QFont font)
{
    font.setPixelSize(kMeasurePixels);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return QFontMetricsF(font).horizontalAdvance(u'8') / kMeasurePixels;
}

void prepare(QImage &image, QSize client, Rgb back)
{
    const QSize size = image.size().expandedTo(client);
    if (image.size() != size || image.isNull())
        image = QImage(size, QImage::Format_RGB32);
    image.fill(toQColor(back));
}

} // namespace

QString degitFaceName(int degitStyle)
{
    switch (degitStyle) {
    case 1:
        return QStringLiteral("M_DegitB");
    case 2:
        return QStringLiteral("M_DegitC");
    default:
        return QStringLiteral("M_DegitA");
    }
}

QString degitDrawnText(const QString &litText, QChar blank)
{
    QString s = litText;
    if (blank != u' ')
        s.replace(u' ', blank);
    return s;
}

DegitCellFont degitCellFont(int degitStyle)
{
    const FaceMatch face = matchFace(degitFaceName(degitStyle));
    DegitCellFont f;
    f.font = face.font;
    f.blank = face.blank;
    if (face.standIn) {
        f.font.setPixelSize(std::lround(kDegitCellHeight * face.emPerCell));
        f.top = kDegitCellHeight * face.topInCell;
    } else {
        // A font asked for by cell height: the face's ascent and descent
        // together make the 24 pixels.
        f.font.setPixelSize(std::lround(kDegitCellHeight / cellHeightPerPixel(face.font)));
    }
    return f;
}

namespace {

// A cell's two texts recorded in a picture, with the frame it is played in.
struct RecordedCell {
    QPicture picture;
    QRectF frame;
};

RecordedCell recordCell(const DegitLook &look, int keta, const QString &litText)
{
    const DegitCellFont cf = degitCellFont(look.degitStyle);
    const QString eights = degitEights(keta);
    const QString lit = degitDrawnText(litText, cf.blank);

    RecordedCell cell;
    QPicture &picture = cell.picture;
    const QFontMetricsF fm(cf.font, &picture);
    const qreal baseline = cf.top + fm.ascent();
    {
        QPainter rec(&picture);
        rec.setFont(cf.font);
        rec.setPen(toQColor(look.baseForeColor));
        rec.drawText(QPointF(0, baseline), eights);
        rec.setPen(toQColor(look.degitForeColor));
        rec.drawText(QPointF(0, baseline), lit);
    }
    // Drawn text does not count in a picture's bounds: the frame is the
    // character cells of the two texts.
    cell.frame = QRectF(0, 0, qMax(fm.horizontalAdvance(eights), fm.horizontalAdvance(lit)),
                        kDegitCellHeight);
    picture.setBoundingRect(cell.frame.toAlignedRect());
    return cell;
}

// The recording depends only on the face, the two colours, the digit count
// and the text, and a panel shows few different ones at a time (a blank
// board, a lamp test, the fares of one route): each is recorded once and
// played wherever it is shown.
RecordedCell recordedCell(const DegitLook &look, int keta, const QString &litText)
{
    static QHash<QString, RecordedCell> recorded;
    constexpr qsizetype kKept = 512;
    const QString key = QStringLiteral("%1/%2/%3/%4/").arg(look.degitStyle).arg(keta)
                            .arg(look.baseForeColor).arg(look.degitForeColor) + litText;
    auto it = recorded.constFind(key);
    if (it == recorded.constEnd()) {
        if (recorded.size() >= kKept)
            recorded.clear();
        it = recorded.insert(key, recordCell(look, keta, litText));
    }
    return *it;
}

} // namespace

QSize degitDesignClient(QSize client, qreal scale)
{
    if (scale == 1.0 || scale <= 0)
        return client;
    return QSize(qRound(client.width() / scale), qRound(client.height() / scale));
}

void drawDegitCell(QImage &image, QSize client, const DegitLook &look, int keta,
                   const QString &litText, qreal scale)
{
    prepare(image, client, look.backColor);
    if (keta <= 0 || client.isEmpty())
        return;

    RecordedCell cell = recordedCell(look, keta, litText);
    // Right and bottom inclusive: the picture covers width × (bottom + 1)
    // pixels of the design client.
    const QSize design = degitDesignClient(client, scale);
    const QRectF target(0, 0, design.width(), degitPlayBottom(design.height()) + 1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (scale != 1.0 && scale > 0)
        p.scale(scale, scale);
    p.scale(target.width() / cell.frame.width(), target.height() / cell.frame.height());
    p.drawPicture(0, 0, cell.picture);
}

QImage degitCellImage(QSize client, const DegitLook &look, int keta, const QString &litText,
                      qreal scale)
{
    static QHash<QString, QImage> drawn;
    constexpr qsizetype kKept = 256;
    const QString key = QStringLiteral("%1x%2@%8/%3/%4/%5/%6/%7/").arg(client.width()).arg(client.height())
                            .arg(look.backColor).arg(look.baseForeColor).arg(look.degitForeColor)
                            .arg(look.degitStyle).arg(keta).arg(scale) + litText;
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd()) {
        QImage image(client.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        drawDegitCell(image, client, look, keta, litText, scale);
        if (drawn.size() >= kKept)
            drawn.clear();
        it = drawn.insert(key, image);
    }
    return *it;
}

DegitSizeClass degitSizeClass(int degitSize)
{
    switch (degitSize) {
    case 1:
        return {twipsToPixels(255), twipsToPixels(390), 24};
    case 2:
        return {twipsToPixels(285), twipsToPixels(435), 27};
    case 3:
        return {twipsToPixels(165), twipsToPixels(225), 14};
    default:
        return {twipsToPixels(195), twipsToPixels(300), 18};
    }
}

DegitCompactFont degitCompactFont(int degitStyle, int degitSize, bool bold, int clientHeight)
{
    const FaceMatch face = matchFace(degitFaceName(degitStyle));
    const DegitSizeClass sc = degitSizeClass(degitSize);
    DegitCompactFont f;
    f.font = face.font;
    f.blank = face.blank;
    // A stand-in's own cut gives way too: a bold cut standing in for a face
    // drawn at normal weight would still look bold.
    f.font.setWeight(bold ? QFont::Bold : QFont::Normal);
    if (face.standIn) {
        // The eights line up with the lit text only when a position is one
        // advance wide. Fonts come in whole pixels, so the stand-in takes the
        // nearest size and is stretched across to that width; it sits in the
        // middle of the control's height.
        const int advance = sc.widthPerPosition;
        const int em = qMax(1, int(std::lround(advance / eightAdvancePerPixel(f.font))));
        f.font.setPixelSize(em);
        const qreal eight = QFontMetricsF(f.font).horizontalAdvance(u'8');
        f.xScale = eight > 0 ? advance / eight : 1.0;
        f.top = qMax<qreal>(0, std::round((clientHeight - em) / 2.0));
    } else {
        f.font.setPixelSize((sc.points * 96 + 36) / 72);
        f.top = -1;
    }
    return f;
}

void drawCompactDegit(QImage &image, QSize client, const DegitLook &look, int degitSize,
                      bool bold, int keta, const QString &litText, qreal scale)
{
    prepare(image, client, look.backColor);
    if (client.isEmpty())
        return;
    const QSize design = degitDesignClient(client, scale);
    const DegitCompactFont cf =
        degitCompactFont(look.degitStyle, degitSize, bold, design.height());
    const QString lit = degitDrawnText(litText, cf.blank);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (scale != 1.0 && scale > 0)
        p.scale(scale, scale);
    p.setFont(cf.font);
    const QFontMetricsF fm(cf.font);
    const int w = degitRoundHalfEven(fm.horizontalAdvance(lit) * cf.xScale);
    const qreal baseline = cf.top + fm.ascent();
    // Each text starts on its whole pixel and is stretched from there, so
    // that both start the same way.
    auto print = [&](int x, Rgb color, const QString &text) {
        p.save();
        p.translate(x, 0);
        p.scale(cf.xScale, 1.0);
        p.setPen(toQColor(color));
        p.drawText(QPointF(0, baseline), text);
        p.restore();
    };
    print(0, look.baseForeColor, degitEights(keta));
    print(design.width() - w, look.degitForeColor, lit);
}
