/*
 * Prints text in black without antialiasing, either through Qt with a named font family or
 * character by character from the shinonome bitmap files. ShinonomeRaster encodes each character
 * to code page 932: two bytes go through jisFromCp932 to a kanji face, one byte goes straight to a
 * single-byte face, and a character that cannot be drawn goes to the fallback raster.
 * defaultDotRaster picks the raster once, by what is installed.
 */
#include "platform/DotRaster16.h"

#include "platform/Cp932.h"
#include "platform/DotFont16.h"
#include "platform/Fonts.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>

QString dotFaceName(DotFace face)
{
    return face == DotFace::Mincho ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック");
}

QImage DotRaster16::blankRaster()
{
    QImage img(kSize, kSize, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill has to come before any printing.
    img.fill(Qt::white);
    return img;
}

// --- outline faces through Qt ---------------------------------------------

QtFontRaster::QtFontRaster(QString gothicFamily, QString minchoFamily)
    : m_gothic(std::move(gothicFamily)), m_mincho(std::move(minchoFamily))
{
}

QString QtFontRaster::sourceName() const
{
    return m_gothic + QLatin1Char('/') + m_mincho;
}

bool QtFontRaster::available() const
{
    return faceInstalled(m_gothic) && faceInstalled(m_mincho);
}

QFont QtFontRaster::font(DotFace face, bool bold) const
{
    // 12 point at 96 dots per inch.
    QFont f(face == DotFace::Mincho ? m_mincho : m_gothic);
    // Unlike a point size, a pixel size does not change with the resolution of the image painted
    // on.
    f.setPixelSize(kSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    return f;
}

void QtFontRaster::print(QImage &raster, int cx, int cy, const QString &text,
                         DotFace face, bool bold) const
{
    if (text.isEmpty())
        return;
    QPainter p(&raster);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFont f = font(face, bold);
    p.setFont(f);
    p.setPen(Qt::black);
    // drawText wants the baseline but cy is the top of the cell: with cy 0 and an ascent of 14 the
    // text is drawn at 14.
    p.drawText(cx, cy + QFontMetrics(f).ascent(), text);
}

// --- shinonome bitmap faces -------------------------------------------------

struct ShinonomeRaster::Faces {
    enum Face { Gothic, GothicBold, Mincho, MinchoBold, Single, SingleBold, kCount };
    // Indexed by Face, so the names must keep the order of the enum.
    static constexpr const char *kFiles[kCount] = {
        "shnmk16", "shnmk16b", "shnmk16min", "shnmk16minb", "shnm8x16r", "shnm8x16rb",
    };
    QString folder;
    // Null until first asked for; only the user-interface thread prints.
    mutable std::array<std::unique_ptr<DotFont16>, kCount> fonts;

    QString path(int face) const
    {
        return folder + QLatin1Char('/') + QLatin1String(kFiles[face]) + QLatin1String(".pcf.gz");
    }
    const DotFont16 &get(Face face) const
    {
        std::unique_ptr<DotFont16> &f = fonts[size_t(face)];
        // The slot is filled even when open fails. A missing file is therefore tried once, and
        // draw on the closed font returns -1, which sends its characters to the fallback.
        if (!f) {
            f = std::make_unique<DotFont16>();
            f->open(path(face));
        }
        return *f;
    }
    const DotFont16 &kanji(DotFace face, bool bold) const
    {
        if (face == DotFace::Mincho)
            return get(bold ? MinchoBold : Mincho);
        return get(bold ? GothicBold : Gothic);
    }
    const DotFont16 &single(bool bold) const { return get(bold ? SingleBold : Single); }
};

QString ShinonomeRaster::defaultFolder()
{
    return QStringLiteral("/usr/share/fonts/X11/misc");
}

ShinonomeRaster::ShinonomeRaster(const QString &folder, std::shared_ptr<const DotRaster16> fallback)
    : m_faces(std::make_unique<Faces>()), m_fallback(std::move(fallback))
{
    m_faces->folder = folder;
}

ShinonomeRaster::~ShinonomeRaster() = default;

QString ShinonomeRaster::sourceName() const
{
    return QStringLiteral("shinonome 16");
}

bool ShinonomeRaster::available() const
{
    // Looks only for the files. One that exists but cannot be opened still counts, and its
    // characters then go to the fallback.
    for (int face = 0; face < Faces::kCount; ++face)
        if (!QFileInfo(m_faces->path(face)).isFile())
            return false;
    return true;
}

int ShinonomeRaster::openFaces() const
{
    // Faces are opened on demand by get, so this counts those used so far, not those installed.
    return int(std::count_if(m_faces->fonts.begin(), m_faces->fonts.end(),
                             [](const auto &f) { return f && f->isOpen(); }));
}

void ShinonomeRaster::print(QImage &raster, int cx, int cy, const QString &text,
                            DotFace face, bool bold) const
{
    int x = cx;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, 1);
        // Both halves are encoded together, so a surrogate pair comes back as one "?" and not two.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch = text.mid(i++, 2);
        const QByteArray b = cp932::encode(ch);
        int advance = -1;
        int width = 16;
        if (b.size() == 2) {
            // A pair outside the JIS rows gives 0, for which draw returns -1.
            const uint16_t jis = jisFromCp932(uint8_t(b[0]), uint8_t(b[1]));
            advance = m_faces->kanji(face, bold).draw(raster, x, cy, jis);
        } else if (b.size() == 1) {
            width = 8;
            advance = m_faces->single(bold).draw(raster, x, cy, uint8_t(b[0]));
        }
        // The fallback gets just this character, and x moves on by the cell width whatever it
        // drew. From cx 0, a double-byte and a single-byte character without glyphs put the next
        // one at 16 + 8 = 24. Without a fallback the cell stays empty.
        if (advance < 0) {
            if (m_fallback)
                m_fallback->print(raster, x, cy, ch, face, bold);
            advance = width;
        }
        x += advance;
    }
}

// --- choice -------------------------------------------------------------------

std::shared_ptr<const DotRaster16> defaultDotRaster()
{
    // Chosen on the first call and kept, so fonts installed later are not noticed while the
    // program runs.
    static const std::shared_ptr<const DotRaster16> chosen = []() -> std::shared_ptr<const DotRaster16> {
        auto system = std::make_shared<QtFontRaster>(dotFaceName(DotFace::Gothic),
                                                     dotFaceName(DotFace::Mincho));
        if (system->available())
            return system;
        auto ipa = std::make_shared<QtFontRaster>(QStringLiteral("IPAGothic"),
                                                  QStringLiteral("IPAMincho"));
        // The IPA raster serves twice: as fallback for characters the bitmap faces lack, and as
        // the result when a bitmap file is missing.
        auto shinonome = std::make_shared<ShinonomeRaster>(ShinonomeRaster::defaultFolder(), ipa);
        if (shinonome->available())
            return shinonome;
        // Returned without asking available(), so callers get a raster even when neither IPA
        // family is installed.
        return ipa;
    }();
    return chosen;
}
