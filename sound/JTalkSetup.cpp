#include "sound/JTalkSetup.h"
#include "model/FileNames.h"

#include "platform/FileWrite.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jtalk {
namespace {

// The three package names are what findInstallation puts in `missing`; the fourth is the file name
// it sorts to the front.
const char *const kProgramPackage = "open-jtalk";
const char *const kDictionaryPackage = "open-jtalk-mecab-naist-jdic";
const char *const kVoicePackage = "hts-voice-nitech-jp-atr503-m001";
const char *const kPreferredVoice = "nitech_jp_atr503_m001.htsvoice";

// In order of preference: findInstallation takes the first folder that holds a sys.dic.
QStringList dictionaryFolders()
{
    return {QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic"),
            QStringLiteral("/usr/share/mecab/dic/open-jtalk/naist-jdic"),
            QStringLiteral("/usr/local/share/open_jtalk/dic")};
}

// A relative path is refused, as its meaning would change with the working directory. The suffix
// is compared with case, so "a.HTSVOICE" does not pass.
bool isVoiceFile(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isAbsolute() && fi.isFile() && fi.suffix() == QLatin1String("htsvoice");
}

// QString::number ignores the user's locale, so 0.5 gives "0.50" with a point everywhere, as both
// the settings file and the command line need.
QString number(double v)
{
    return QString::number(v, 'f', 2);
}

// The plain "." and "," are left out, so a number such as 1.5 is not split.
bool isSentenceMark(QChar c)
{
    switch (c.unicode()) {
    case u'。': case u'、': case u'！': case u'？': case u'，': case u'．':
    case u'!': case u'?': case u'｡': case u'､': case u'…': case u'‥':
        return true;
    default:
        return false;
    }
}

bool isClosing(QChar c)
{
    switch (c.unicode()) {
    case u'」': case u'』': case u'）': case u')': case u'】': case u'〕': case u'〉': case u'》':
        return true;
    default:
        return false;
    }
}

// Marks and brackets alone give nothing to speak, so such phrases are dropped.
bool hasSomethingToRead(const QString &phrase)
{
    return std::any_of(phrase.begin(), phrase.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

QStringList voiceFolders()
{
    QStringList folders;
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(d).filePath(QStringLiteral("hts-voice"));
    // The standard locations may already include this folder; the check avoids searching it twice.
    if (!folders.contains(QStringLiteral("/usr/share/hts-voice")))
        folders << QStringLiteral("/usr/share/hts-voice");
    return folders;
}

Installation findInstallation()
{
    Installation inst;
    inst.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    if (inst.program.isEmpty())
        inst.missing << QString::fromLatin1(kProgramPackage);
    for (const QString &d : dictionaryFolders()) {
        if (QFileInfo(QDir(d).filePath(QStringLiteral("sys.dic"))).isFile()) {
            inst.dictionary = d;
            break;
        }
    }
    if (inst.dictionary.isEmpty())
        inst.missing << QString::fromLatin1(kDictionaryPackage);
    for (const QString &folder : voiceFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.htsvoice")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            // Folders can overlap, so a path already found is skipped. Links are not resolved: one
            // file under two names is listed twice.
            const QString path = QFileInfo(it.next()).absoluteFilePath();
            if (!inst.voices.contains(path))
                inst.voices << path;
        }
    }
    // Preferred voice first, the rest by path. The order matters because chooseVoice falls back on
    // the first entry, which would otherwise depend on the order of the directory listing.
    std::stable_sort(inst.voices.begin(), inst.voices.end(), [](const QString &a, const QString &b) {
        const bool pa = a.endsWith(QLatin1String(kPreferredVoice));
        const bool pb = b.endsWith(QLatin1String(kPreferredVoice));
        return pa != pb ? pa : a < b;
    });
    if (inst.voices.isEmpty())
        inst.missing << QString::fromLatin1(kVoicePackage);
    return inst;
}

QByteArray writeVoiceSettings(const VoiceSettings &s)
{
    QByteArray out;
    out += "voice=" + s.voice.toUtf8() + '\n';
    out += "speed=" + number(s.speed).toLatin1() + '\n';
    out += "volume=" + number(s.volume).toLatin1() + '\n';
    out += "pitch=" + number(s.pitch).toLatin1() + '\n';
    return out;
}

// Returns nullopt for the whole file on bad UTF-8, a line without a key or an unacceptable value.
// Absent keys keep their defaults, and of a repeated key the last line counts.
std::optional<VoiceSettings> parseVoiceSettings(const QByteArray &bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    VoiceSettings s;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Covers both a line without "=" (-1) and one with nothing before it (0). Only the first
        // "=" divides, so a voice path may contain more.
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("voice")) {
            if (value.size() > 4096 || std::any_of(value.begin(), value.end(),
                                                   [](QChar c) { return c.category() == QChar::Other_Control; }))
                return std::nullopt;
            s.voice = value;
            continue;
        }
        double *field = key == QLatin1String("speed")    ? &s.speed
                      : key == QLatin1String("volume") ? &s.volume
                      : key == QLatin1String("pitch")  ? &s.pitch
                                                       : nullptr;
        // An unknown key is skipped, not refused, and its value is not checked.
        if (!field)
            continue;
        // Only the plain form the file is written in: "-5E-50", "+1", "0x1"
        // or "inf" would not come back as written.
        static const QRegularExpression plain(QStringLiteral("^-?[0-9]{1,6}(\\.[0-9]{1,6})?$"));
        // As an example of the steps below, "1.237" becomes 124 / 100 = 1.24, and "-0.004" rounds
        // to negative zero and is stored as 0.0.
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!plain.match(value).hasMatch() || !ok || !std::isfinite(v))
            return std::nullopt;
        // To the hundredths the file keeps, and no negative zero.
        const double kept = std::round(v * 100) / 100;
        *field = kept == 0 ? 0.0 : kept;
    }
    // A well-formed number outside its range is pulled to the nearest limit instead of failing the
    // file.
    s.speed = std::clamp(s.speed, kSpeedMin, kSpeedMax);
    s.volume = std::clamp(s.volume, kVolumeMin, kVolumeMax);
    s.pitch = std::clamp(s.pitch, kPitchMin, kPitchMax);
    return s;
}

QString voiceSettingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(speechConfigName());
}

VoiceSettings loadVoiceSettings()
{
    const FileRead r = readRegularFile(voiceSettingsPath(), kVoiceSettingsMaxBytes);
    // A file that is missing, too large, unreadable or malformed yields the defaults, and the
    // caller is not told which it was.
    if (r.status != FileRead::Status::Ok)
        return {};
    return parseVoiceSettings(r.bytes).value_or(VoiceSettings{});
}

bool saveVoiceSettings(const VoiceSettings &s)
{
    const QString path = voiceSettingsPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return writeFileReplacing(path, writeVoiceSettings(s)).ok();
}

// The user's voice counts only while its file is there; else the first one found is taken. The
// result is empty when there is none.
QString chooseVoice(const VoiceSettings &s, const Installation &inst)
{
    if (!s.voice.isEmpty() && isVoiceFile(s.voice))
        return QFileInfo(s.voice).absoluteFilePath();
    return inst.voices.value(0);
}

// The numbers are clamped here too, since the settings need not have come through
// parseVoiceSettings. With no text file named, open_jtalk reads its text from standard input.
QStringList arguments(const Installation &inst, const VoiceSettings &s, const QString &voice,
                      const QString &waveFile, const QString &textFile)
{
    QStringList a{QStringLiteral("-x"), inst.dictionary,
                  QStringLiteral("-m"), voice,
                  QStringLiteral("-r"), number(std::clamp(s.speed, kSpeedMin, kSpeedMax)),
                  QStringLiteral("-g"), number(std::clamp(s.volume, kVolumeMin, kVolumeMax)),
                  QStringLiteral("-fm"), number(std::clamp(s.pitch, kPitchMin, kPitchMax)),
                  QStringLiteral("-ow"), waveFile};
    if (!textFile.isEmpty())
        a << textFile;
    return a;
}

namespace {

enum class Script { Other, Hiragana, Katakana, Kanji, Space, Symbol };

// The order of the tests matters: spaces go first, and ・ has to be picked out inside the katakana
// range before it counts as a letter.
Script scriptOf(QChar c)
{
    const char16_t u = c.unicode();
    if (c.isSpace())
        return Script::Space;
    if (u >= 0x3041 && u <= 0x309f)
        return Script::Hiragana;
    if ((u >= 0x30a0 && u <= 0x30ff) || (u >= 0xff66 && u <= 0xff9f))
        return u == 0x30fb ? Script::Symbol : Script::Katakana; // ・ is a symbol
    // 0x3005 is the repeat mark 々, which belongs to the kanji before it. Surrogates count as kanji
    // because the rarer kanji are stored as pairs.
    if ((u >= 0x4e00 && u <= 0x9fff) || (u >= 0x3400 && u <= 0x4dbf) || u == 0x3005 || c.isSurrogate())
        return Script::Kanji;
    if (c.isPunct() || c.isSymbol())
        return Script::Symbol;
    return Script::Other;
}

// Hiragana that end a phrase as particles do: a kanji or katakana after
// them starts the next one (not の, which binds its noun to the next).
bool isParticle(QChar c)
{
    switch (c.unicode()) {
    case u'は': case u'が': case u'を': case u'に': case u'で': case u'と': case u'へ': case u'も':
    case u'や':
        return true;
    default:
        return false;
    }
}

// Kanji that end a place name (前, 町, 丁目 …): in a run of names, the next
// name starts after them.
bool endsPlaceName(QChar c)
{
    switch (c.unicode()) {
    case u'前': case u'町': case u'目': case u'橋': case u'駅': case u'園': case u'口': case u'通':
    case u'地': case u'場': case u'院': case u'校':
        return true;
    default:
        return false;
    }
}

// A word that binds the word after it: the polite prefixes お and ご
// before a kanji (お降り, ご乗車).
bool isPrefix(QChar a, QChar b)
{
    return (a == u'お' || a == u'ご') && scriptOf(b) == Script::Kanji;
}

// How natural a cut between a and b is, c following b: 0 not at all, larger
// is better.
int cutScore(QChar a, QChar b, QChar c)
{
    const Script sa = scriptOf(a), sb = scriptOf(b);
    if (b.isLowSurrogate())
        return 0;
    // At a space; after a symbol, before an opening bracket.
    const bool opening = b == u'「' || b == u'『' || b == u'（' || b == u'(' || b == u'【';
    const bool opened = a == u'「' || a == u'『' || a == u'（' || a == u'(' || a == u'【';
    if (sa == Script::Space || sb == Script::Space || opening || (sa == Script::Symbol && !opened))
        return 4;
    if (sa == Script::Symbol || sb == Script::Symbol)
        return 0;
    if (isPrefix(a, b))
        return 0;
    if (sa == Script::Hiragana && isPrefix(b, c))
        return 2;
    const bool wordStarts = sb == Script::Kanji || sb == Script::Katakana;
    if (sa == Script::Hiragana && wordStarts)
        return isParticle(a) ? 3 : 2;
    if ((sa == Script::Kanji && sb == Script::Katakana) || (sa == Script::Katakana && sb == Script::Kanji))
        return 1;
    if (sa == Script::Kanji && sb == Script::Kanji && endsPlaceName(a))
        return 1;
    return 0;
}

// One piece of a line that is never cut: a character (a surrogate pair
// whole), or a word with its reading.
struct Atom {
    QString written, spoken;
    bool reading = false;
};
using Atoms = std::vector<Atom>;

qsizetype spokenSize(const Atoms &p)
{
    qsizetype n = 0;
    for (const Atom &a : p)
        n += a.spoken.size();
    return n;
}

QString spokenText(const Atoms &p)
{
    QString s;
    for (const Atom &a : p)
        s += a.spoken;
    return s;
}

bool isSpace(const Atom &a)
{
    return !a.reading && a.written.size() == 1 && a.written.front().isSpace();
}

void trim(Atoms &p)
{
    while (!p.empty() && isSpace(p.back()))
        p.pop_back();
    const auto first = std::find_if_not(p.begin(), p.end(), isSpace);
    p.erase(p.begin(), first);
}

bool isMark(const Atom &a)
{
    return !a.reading && a.written.size() == 1 && isSentenceMark(a.written.front());
}

bool isClosingAtom(const Atom &a)
{
    return !a.reading && a.written.size() == 1 && isClosing(a.written.front());
}

// The engine reads one line only: line ends and control characters become spaces.
QString oneLine(QString s)
{
    for (QChar &c : s)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return s;
}

// The line as atoms, as far as kSpokenMaxChars characters are spoken.
// Readings out of order or out of the text are left out.
Atoms atomsOf(const SpeechText &line)
{
    Atoms out;
    const QString &t = line.text;
    qsizetype spoken = 0;
    size_t r = 0;
    for (qsizetype i = 0; i < t.size();) {
        while (r < line.readings.size() && line.readings[r].at < i)
            ++r;
        Atom a;
        qsizetype len = 1;
        if (r < line.readings.size() && line.readings[r].at == i && line.readings[r].length > 0
            && line.readings[r].length <= t.size() - i) {
            len = line.readings[r].length;
            a = {t.mid(i, len), oneLine(line.readings[r].kana), true};
            ++r;
        } else {
            if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
                len = 2;
            a.written = oneLine(t.mid(i, len));
            a.spoken = a.written;
        }
        if (spoken + a.spoken.size() > kSpokenMaxChars)
            break;
        spoken += a.spoken.size();
        out.push_back(std::move(a));
        i += len;
    }
    return out;
}

int cutScore(const Atoms &p, size_t at)
{
    const Atom &a = p[at - 1], &b = p[at];
    const QChar c = at + 1 < p.size() ? p[at + 1].written.front() : QChar();
    const int score = cutScore(a.written.back(), b.written.front(), b.written.size() > 1 ? b.written[1] : c);
    // Two words with readings meet.
    return a.reading && b.reading ? std::max(score, 1) : score;
}

// Where to cut a phrase that is too long, as the number of atoms before the
// cut: after minChars spoken characters at the earliest, after maxChars at
// the latest, at a natural place only; the best cut, of equals the first
// (soonest made) or the last (fewest joints). 0 when there is none.
size_t naturalCut(const Atoms &p, qsizetype minChars, qsizetype maxChars, bool soonest)
{
    size_t best = 0;
    int bestScore = 0;
    qsizetype before = 0;
    for (size_t at = 1; at < p.size(); ++at) {
        before += p[at - 1].spoken.size();
        if (before > maxChars)
            break;
        if (before < minChars)
            continue;
        const int score = cutScore(p, at);
        if (score > bestScore || (score > 0 && score == bestScore && !soonest)) {
            best = at;
            bestScore = score;
        }
    }
    return best;
}

// Nowhere natural: after as many atoms as maxChars characters hold (at
// least one, so that a reading longer than that stays whole).
size_t forcedCut(const Atoms &p, qsizetype maxChars)
{
    size_t at = 0;
    qsizetype before = 0;
    while (at < p.size() && before + p[at].spoken.size() <= maxChars)
        before += p[at++].spoken.size();
    return std::max<size_t>(at, 1);
}

// The phrases between the marks, cut again where they are long: the first
// of the line short, so that it is made quickly, the later ones short enough
// to be made while the one before plays. A later phrase that has no natural
// place to be cut at stays whole up to kPhraseMaxChars.
QStringList boundLengths(std::vector<Atoms> phrases)
{
    QStringList out;
    for (Atoms &p : phrases) {
        for (;;) {
            const bool first = out.isEmpty();
            // About twice the phrase before: made in a quarter of the time
            // that one plays for.
            const qsizetype max = first ? kFirstPhraseMaxChars
                                        : std::clamp<qsizetype>(2 * out.back().size(), kPhraseMinChars, kPhraseMaxChars);
            const qsizetype hardMax = first ? kFirstPhraseMaxChars : kPhraseMaxChars;
            const qsizetype size = spokenSize(p);
            if (size <= max)
                break;
            size_t at = naturalCut(p, first ? kFirstPhraseMinChars : std::min<qsizetype>(kPhraseMinChars, max / 2),
                                   max, first);
            if (at == 0 && size <= hardMax)
                break;
            if (at == 0)
                at = naturalCut(p, max + 1, hardMax, true);
            if (at == 0)
                at = forcedCut(p, max);
            Atoms head(p.begin(), p.begin() + qsizetype(at));
            p.erase(p.begin(), p.begin() + qsizetype(at));
            trim(head);
            trim(p);
            const QString h = spokenText(head);
            if (hasSomethingToRead(h))
                out << h;
        }
        const QString rest = spokenText(p);
        if (hasSomethingToRead(rest))
            out << rest;
    }
    return out;
}

} // namespace

QStringList splitPhrases(const SpeechText &line)
{
    const Atoms atoms = atomsOf(line);
    std::vector<Atoms> phrases;
    Atoms current;
    auto finish = [&] {
        trim(current);
        if (hasSomethingToRead(spokenText(current)))
            phrases.push_back(std::move(current));
        current.clear();
    };
    for (size_t i = 0; i < atoms.size(); ++i) {
        current.push_back(atoms[i]);
        if (isMark(atoms[i])) {
            // The run of marks and closing brackets stays with its phrase.
            while (i + 1 < atoms.size() && (isMark(atoms[i + 1]) || isClosingAtom(atoms[i + 1])))
                current.push_back(atoms[++i]);
            finish();
        }
    }
    finish();
    return boundLengths(std::move(phrases));
}

QStringList splitPhrases(const QString &text)
{
    return splitPhrases(SpeechText{text, {}});
}

// Looks back past closing brackets: 着きます。」 ends at a mark, （東京） does not. An empty phrase gives
// false.
bool endsAtMark(const QString &phrase)
{
    for (qsizetype i = phrase.size() - 1; i >= 0; --i) {
        if (isSentenceMark(phrase[i]))
            return true;
        if (!isClosing(phrase[i]))
            return false;
    }
    return false;
}

// Returns the start and the end, exclusive, as sample indexes on whole frames; a block with no
// loud frame gives an empty Span.
Span trimSilence(const int16_t *samples, qsizetype count, int channels, qsizetype keepLeadFrames,
                 qsizetype keepTailFrames)
{
    channels = std::max(channels, 1);
    const qsizetype frames = count / channels;
    // A frame is loud when one of its channels is. The sample is widened to int first, so that
    // -32768 has an absolute value.
    auto loud = [&](qsizetype frame) {
        for (int c = 0; c < channels; ++c)
            if (std::abs(int(samples[frame * channels + c])) > kSilenceLevel)
                return true;
        return false;
    };
    qsizetype first = 0;
    while (first < frames && !loud(first))
        ++first;
    if (first == frames)
        return {};
    qsizetype last = frames;
    while (last > first && !loud(last - 1))
        --last;
    // With 2 channels, 100 frames, sound in frames 10 to 59 and margins of 20 and 5, first is
    // max(0, -10) = 0 and last is min(100, 65) = 65, giving samples 0 to 130.
    first = std::max<qsizetype>(0, first - keepLeadFrames);
    last = std::min(frames, last + keepTailFrames);
    return {first * channels, last * channels};
}

} // namespace jtalk
