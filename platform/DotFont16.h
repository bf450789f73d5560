#pragma once
// Reader for the 16-dot bitmap faces of xfonts-shinonome. Qt cannot load them
// (fontconfig drops bitmap faces, and their only character map is JIS X 0208),
// so FreeType reads the .pcf.gz files directly.
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

// JIS X 0208 row/cell code (0x2121..0x7E7E) of a code page 932 double-byte
// character; 0 for a lead byte outside the JIS rows (user-defined, IBM kanji)
// or a bad trail byte.
uint16_t jisFromCp932(uint8_t lead, uint8_t trail);

class DotFont16 {
public:
    DotFont16();
    ~DotFont16();
    DotFont16(const DotFont16 &) = delete;
    DotFont16 &operator=(const DotFont16 &) = delete;

    // Opens a face file; false when it is missing or not a font.
    bool open(const QString &path);
    bool isOpen() const;

    // True when the face has a glyph for the code (JIS row/cell for the kanji
    // faces, the JIS X 0201 byte for the single-byte faces).
    bool hasGlyph(uint32_t code) const;

    // Sets the glyph's ink pixels to black in `image`, its character cell's
    // top-left at (x, y); pixels outside the image are left out. Returns the
    // advance in pixels, or -1 without a glyph.
    int draw(QImage &image, int x, int y, uint32_t code) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
