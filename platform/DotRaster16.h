#pragma once
// The 16 x 16 glyph raster of the stop-name display: a character unit is
// printed in black on white, and only exactly black pixels become dots.
// Three sources stand behind it, chosen by what the machine has:
//   - "ＭＳ ゴシック" / "ＭＳ 明朝" when installed under those names,
//   - else the 16-dot bitmap faces of xfonts-shinonome, read with FreeType,
//   - else IPA Gothic / IPA Mincho at 16 pixels,
// the outline faces always without smoothing (smoothed edges are grey, and grey
// pixels would be lost, thinning every stroke).
#include <QFont>
#include <QImage>
#include <QString>
#include <memory>

enum class DotFace { Gothic, Mincho };

// The system face name the display asks for.
QString dotFaceName(DotFace face);

class DotRaster16 {
public:
    static constexpr int kSize = 16;

    virtual ~DotRaster16() = default;
    // Short name of the source, for logs and tests.
    virtual QString sourceName() const = 0;
    // Prints `text` in black with its character cell's top-left at (cx, cy)
    // into `raster` (kSize x kSize, 32-bit); the caller has cleared it to white.
    virtual void print(QImage &raster, int cx, int cy, const QString &text,
                       DotFace face, bool bold) const = 0;

    // A white raster of kSize x kSize.
    static QImage blankRaster();
};

// Outline faces through Qt, drawn without anti-aliasing at 16 pixels.
class QtFontRaster : public DotRaster16 {
public:
    QtFontRaster(QString gothicFamily, QString minchoFamily);
    QString sourceName() const override;
    void print(QImage &raster, int cx, int cy, const QString &text,
               DotFace face, bool bold) const override;
    // True when both families are installed under these names (faceInstalled).
    bool available() const;

private:
    QFont font(DotFace face, bool bold) const;
    QString m_gothic;
    QString m_mincho;
};

// The xfonts-shinonome 16-dot faces. Characters the bitmap faces lack (NEC and
// IBM extensions such as "①" or "髙") are printed with `fallback`. Each face
// is unpacked when it is first printed with: a name in the default face rule
// needs two of the six (Gothic and the single-byte face), and each takes a
// few hundred kilobytes unpacked.
class ShinonomeRaster : public DotRaster16 {
public:
    // Default folder of the Debian package.
    static QString defaultFolder();
    explicit ShinonomeRaster(const QString &folder = defaultFolder(),
                             std::shared_ptr<const DotRaster16> fallback = {});
    ~ShinonomeRaster() override;
    QString sourceName() const override;
    void print(QImage &raster, int cx, int cy, const QString &text,
               DotFace face, bool bold) const override;
    // True when all six face files are there (regular files); a face that
    // cannot be read after all prints with the fallback.
    bool available() const;
    // How many faces have been unpacked so far.
    int openFaces() const;

private:
    struct Faces;
    std::unique_ptr<Faces> m_faces;
    std::shared_ptr<const DotRaster16> m_fallback;
};

// The source for this machine, built once: real system faces, else the
// shinonome faces, else IPA.
std::shared_ptr<const DotRaster16> defaultDotRaster();
