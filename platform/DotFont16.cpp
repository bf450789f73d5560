/*
 * Converts code page 932 byte pairs to JIS codes and draws glyphs from FreeType faces into a
 * QImage. open reads the whole file, unpacks it when the name ends in .gz, and gives FreeType the
 * buffer, which the face goes on reading, so Impl holds both. hasGlyph and draw then look codes up
 * in the face's first character map. The faces share one FT_Library.
 */
#include "platform/DotFont16.h"

#include "platform/RegularFile.h"


#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_GZIP_H
#include FT_SYSTEM_H

#include <cstdlib>

// A lead byte covers two JIS rows: the odd one for trail bytes up to 0x9E, the next for the rest.
// For 0x88 0x9F, row starts at 0x2F and t is 0x9E, so row becomes 0x30 and cell 0x21, giving
// 0x3021.
uint16_t jisFromCp932(uint8_t lead, uint8_t trail)
{
    int row;
    if (lead >= 0x81 && lead <= 0x9F)
        row = (lead - 0x71) * 2 + 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        row = (lead - 0xB1) * 2 + 1;
    else
        return 0;
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
        return 0;
    // Closes the gap at 0x7F: trail 0x7E gives cell 0x5F and 0x80 gives 0x60.
    int t = trail > 0x7F ? trail - 1 : trail;
    int cell;
    if (t >= 0x9E) {
        ++row;
        cell = t - 0x7D;
    } else {
        cell = t - 0x1F;
    }
    return uint16_t((row << 8) | cell);
}

namespace {

FT_Library library()
{
    // One library for the program's lifetime; faces are only used on the
    // user-interface thread.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

// The file unpacked into memory. FreeType can read the .gz itself, but then
// every glyph load seeks back through the compressed stream (a third of a
// millisecond a character).
QByteArray gunzip(const QByteArray &packed)
{
    // A gzip file has at least a 10-byte header and an 8-byte trailer.
    if (packed.size() < 18)
        return {};
    const auto *tail = reinterpret_cast<const uint8_t *>(packed.constData() + packed.size() - 4);
    // The trailer ends with the unpacked length, low byte first: 00 00 01 00 means 65536.
    const FT_ULong size = FT_ULong(tail[0]) | FT_ULong(tail[1]) << 8 | FT_ULong(tail[2]) << 16
        | FT_ULong(tail[3]) << 24;
    // The length is the file's own claim, so it is bounded before memory is reserved for it.
    if (size == 0 || size > 64u * 1024 * 1024)
        return {};
    FT_MemoryRec_ memory{
        nullptr,
        [](FT_Memory, long n) -> void * { return std::malloc(size_t(n)); },
        [](FT_Memory, void *p) { std::free(p); },
        [](FT_Memory, long, long n, void *p) -> void * { return std::realloc(p, size_t(n)); },
    };
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    // Goes in as the room in out and comes back as the number of bytes written.
    FT_ULong outLen = size;
    if (FT_Gzip_Uncompress(&memory, reinterpret_cast<FT_Byte *>(out.data()), &outLen,
                           reinterpret_cast<const FT_Byte *>(packed.constData()),
                           FT_ULong(packed.size()))
        != 0)
        return {};
    out.truncate(qsizetype(outLen));
    return out;
}

} // namespace

struct DotFont16::Impl {
    FT_Face face = nullptr;
    QByteArray data; // the face's file in memory; lives as long as the face
    int ascent = 14;
    ~Impl()
    {
        // Runs before the members are destroyed, so data still exists while FreeType closes the
        // face.
        if (face)
            FT_Done_Face(face);
    }
};

DotFont16::DotFont16() : d(std::make_unique<Impl>()) {}
DotFont16::~DotFont16() = default;

bool DotFont16::open(const QString &path)
{
    // Drops a face opened earlier, so after a failed open isOpen returns false.
    d = std::make_unique<Impl>();
    if (!library())
        return false;
    // The face files are a few hundred kilobytes; a FIFO or a device at the
    // path would block or never end.
    constexpr qint64 kMaxFaceFile = 16 * 1024 * 1024;
    const FileRead file = readRegularFile(path, kMaxFaceFile);
    if (file.status != FileRead::Status::Ok)
        return false;
    d->data = path.endsWith(QLatin1String(".gz")) ? gunzip(file.bytes) : file.bytes;
    // Stays local until the checks have passed; a failure before then must release it here, as
    // Impl does not own it yet.
    FT_Face face = nullptr;
    if (d->data.isEmpty()
        || FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte *>(d->data.constData()),
                              FT_Long(d->data.size()), 0, &face)
            != 0)
        return false;
    // No character map is selected by default: the file has just one.
    if (face->num_charmaps < 1 || FT_Set_Charmap(face, face->charmaps[0]) != 0) {
        FT_Done_Face(face);
        return false;
    }
    if (face->num_fixed_sizes > 0)
        FT_Select_Size(face, 0);
    BDF_PropertyRec prop;
    // Without a numeric FONT_ASCENT the default ascent of 14 stays.
    if (FT_Get_BDF_Property(face, "FONT_ASCENT", &prop) == 0
        && (prop.type == BDF_PROPERTY_TYPE_INTEGER || prop.type == BDF_PROPERTY_TYPE_CARDINAL))
        d->ascent = prop.type == BDF_PROPERTY_TYPE_INTEGER ? int(prop.u.integer) : int(prop.u.cardinal);
    d->face = face;
    return true;
}

bool DotFont16::isOpen() const
{
    return d->face != nullptr;
}

bool DotFont16::hasGlyph(uint32_t code) const
{
    // Code 0 is what jisFromCp932 returns for a pair it cannot convert, so it counts as no glyph.
    return d->face && code != 0 && FT_Get_Char_Index(d->face, code) != 0;
}

int DotFont16::draw(QImage &image, int x, int y, uint32_t code) const
{
    if (!hasGlyph(code))
        return -1;
    FT_Face face = d->face;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return -1;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap &bm = g->bitmap;
    const int left = x + g->bitmap_left;
    // bitmap_top counts upwards from the baseline, which lies at y + ascent. With y 10, ascent 14
    // and bitmap_top 12, the first bitmap row lands on image row 12.
    const int top = y + d->ascent - g->bitmap_top;
    const QRgb black = qRgb(0, 0, 0);
    for (unsigned r = 0; r < bm.rows; ++r) {
        const int py = top + int(r);
        if (py < 0 || py >= image.height())
            continue;
        const unsigned char *row = bm.buffer + qptrdiff(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c) {
            // In a mono bitmap the leftmost pixel is the highest bit: column 10 is bit 0x20 of
            // row[1].
            const bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO
                ? (row[c >> 3] & (0x80 >> (c & 7))) != 0
                : row[c] >= 0x80;
            const int px = left + int(c);
            if (ink && px >= 0 && px < image.width())
                image.setPixel(px, py, black);
        }
    }
    // The advance is in 64ths of a pixel: 1024 gives 16.
    return int(g->advance.x >> 6);
}
