#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QHash>

#include <fontconfig/fontconfig.h>

namespace {

struct StandIn {
    const char16_t *face;
    const char16_t *family;
    QFont::Weight weight;
    qreal emPerCell;
    qreal topInCell;
    char16_t blank;
};

// The seven-segment faces give way to DSEG7 (fonts-dseg): "M_DegitA" the
// plain Classic cut, "M_DegitB" (the panel's cells) Classic Bold, "M_DegitC"
// the Modern cut. The segment faces keep the lower part of their 24-pixel cell
// empty, and the cells cut that part off; DSEG7 fills its whole cell, so it is
// drawn at 18 of the 24 pixels, one pixel down: its segments stay clear of the
// cut with one pixel to spare above and below on a 20-pixel-high cell.
constexpr StandIn kStandIns[] = {
    {u"M_DegitA", u"DSEG7 Classic", QFont::Normal, 18.0 / 24.0, 1.0 / 24.0, u'!'},
    {u"M_DegitB", u"DSEG7 Classic", QFont::Bold, 18.0 / 24.0, 1.0 / 24.0, u'!'},
    {u"M_DegitC", u"DSEG7 Modern", QFont::Normal, 18.0 / 24.0, 1.0 / 24.0, u'!'},
    // The Japanese system faces give way to the IPA faces of the same widths.
    {u"ＭＳ ゴシック", u"IPAGothic", QFont::Normal, 1.0, 0.0, u' '},
    {u"ＭＳ Ｐゴシック", u"IPAPGothic", QFont::Normal, 1.0, 0.0, u' '},
    {u"ＭＳ 明朝", u"IPAMincho", QFont::Normal, 1.0, 0.0, u' '},
    // The ticket-number labels' rounded numerals: IPA P Gothic's full-width
    // digits come closest.
    {u"M_NumP1", u"IPAPGothic", QFont::Normal, 1.0, 0.0, u' '},
};

FaceMatch lookUp(const QString &faceName)
{
    FaceMatch m;
    if (faceInstalled(faceName)) {
        m.font = QFont(faceName);
        m.installed = true;
        return m;
    }
    for (const StandIn &s : kStandIns) {
        if (faceName.compare(QString::fromUtf16(s.face), Qt::CaseInsensitive) != 0)
            continue;
        const QString family = QString::fromUtf16(s.family);
        if (!faceInstalled(family))
            break;
        m.font = QFont(family);
        m.font.setWeight(s.weight);
        // Each stand-in holds all it is asked to draw (the IPA faces all of
        // code page 932): looking through other faces for missing glyphs
        // would only cost time at every first use of a text.
        m.font.setStyleStrategy(QFont::NoFontMerging);
        m.standIn = true;
        m.emPerCell = s.emPerCell;
        m.topInCell = s.topInCell;
        m.blank = QChar(s.blank);
        return m;
    }
    m.font = QFont(faceName);
    return m;
}

} // namespace

QStringList faceNames(const QString &family)
{
    // Qt lists a face under the one name of the locale's language (IPAPGothic
    // is "IPA Pゴシック" under ja_JP): fontconfig knows every name in the
    // face's file. A listing, not a match: no alias or substitute counts.
    QStringList names;
    const QByteArray wanted = family.toUtf8();
    if (wanted.isEmpty())
        return names;
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (pattern && objects
        && FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(wanted.constData()))) {
        if (FcFontSet *set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8 *value = nullptr;
                for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &value) == FcResultMatch; ++k) {
                    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(value));
                    if (!names.contains(name))
                        names << name;
                }
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    // A face Qt knows that fontconfig does not (an application font added
    // only to Qt's own list) still counts under Qt's name.
    if (names.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        names << family;
    return names;
}

bool faceInstalled(const QString &faceName)
{
    return !faceNames(faceName).isEmpty();
}

FaceMatch matchFace(const QString &faceName)
{
    static QHash<QString, FaceMatch> cache;
    auto it = cache.constFind(faceName);
    if (it == cache.constEnd())
        it = cache.insert(faceName, lookUp(faceName));
    return *it;
}

QFont faceFont(const QString &faceName)
{
    return matchFace(faceName).font;
}

QFont programFont(const QFont &systemFont)
{
    const FaceMatch m = matchFace(QStringLiteral("ＭＳ Ｐゴシック"));
    if (!m.installed && !m.standIn)
        return systemFont;
    QFont f = systemFont;
    f.setFamilies(QStringList{m.font.family()});
    f.setWeight(QFont::Normal);
    // Paths and feed texts may hold characters the face lacks: let Qt look
    // for them elsewhere.
    f.setStyleStrategy(QFont::PreferDefault);
    return f;
}
