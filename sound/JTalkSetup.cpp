/*
 * Finds what the Open JTalk speech program needs, keeps the user's voice settings in a small text
 * file and builds the program's command line. The search result of findInstallation goes to
 * chooseVoice, which picks a voice, and then with that voice and the settings to arguments. Apart
 * from that, splitPhrases cuts a text into phrases that can be spoken one after another, and
 * trimSilence finds the sounding part of a block of samples. The functions share no changing
 * state: folders and files are looked up again at each call.
 */
#include "sound/JTalkSetup.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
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
        .filePath(QStringLiteral("fareboard/speech.conf"));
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
    // QSaveFile writes to a temporary file that replaces the old one at commit, so a failure
    // leaves the old settings. It also remembers a failed write and then makes commit return
    // false, which is why write is not checked.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(writeVoiceSettings(s));
    return f.commit();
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

// How natural a cut between a and b is: 0 not at all, larger is better.
int cutScore(QChar a, QChar b)
{
    const Script sa = scriptOf(a), sb = scriptOf(b);
    // A cut here would part the two halves of one character.
    if (b.isLowSurrogate())
        return 0;
    // At a space; after a symbol, before an opening bracket.
    const bool opening = b == u'「' || b == u'『' || b == u'（' || b == u'(' || b == u'【';
    const bool opened = a == u'「' || a == u'『' || a == u'（' || a == u'(' || a == u'【';
    if (sa == Script::Space || sb == Script::Space || opening || (sa == Script::Symbol && !opened))
        return 4;
    // What is left are places just after an opening bracket or before some other symbol, where the
    // symbol stays with its neighbour.
    if (sa == Script::Symbol || sb == Script::Symbol)
        return 0;
    const bool wordStarts = sb == Script::Kanji || sb == Script::Katakana;
    // In 駅に着く the cut between に and 着 scores 3; after の it would score 2.
    if (sa == Script::Hiragana && wordStarts)
        return isParticle(a) ? 3 : 2;
    if ((sa == Script::Kanji && sb == Script::Katakana) || (sa == Script::Katakana && sb == Script::Kanji))
        return 1;
    // In 駅前本町 the place between 前 and 本 scores 1, while other joints between two kanji score 0.
    if (sa == Script::Kanji && sb == Script::Kanji && endsPlaceName(a))
        return 1;
    return 0;
}

// Where to cut a phrase that is too long: after minChars characters at the
// earliest, after maxChars at the latest; the best cut, of equals the first
// (soonest made) or the last (fewest joints).
qsizetype naturalCut(const QString &p, qsizetype minChars, qsizetype maxChars, bool soonest)
{
    qsizetype best = -1;
    int bestScore = 0;
    // minChars must be at least 1, as the character before the cut is read. With scores 2, 3, 3 at
    // 5, 6, 7 the soonest cut is 6, otherwise 7.
    for (qsizetype at = minChars; at <= maxChars && at < p.size(); ++at) {
        const int score = cutScore(p[at - 1], p[at]);
        if (score > bestScore || (score > 0 && score == bestScore && !soonest)) {
            best = at;
            bestScore = score;
        }
    }
    if (best > 0)
        return best;
    // With no natural place the phrase is cut at maxChars, or one earlier where that would split a
    // surrogate pair.
    qsizetype at = std::min<qsizetype>(maxChars, p.size());
    if (at < p.size() && p[at].isLowSurrogate())
        --at;
    return at;
}

// The phrases between the marks, cut again where they are long: the first
// of the line short, so that it is made quickly, the later ones short enough
// to be made while the one before plays.
QStringList boundLengths(const QStringList &phrases)
{
    QStringList out;
    for (QString p : phrases) {
        for (;;) {
            // Asks what has been put out, not which input this is: while heads are dropped as
            // unreadable, the next one still gets the short first limit.
            const bool first = out.isEmpty();
            // About twice the phrase before: made in a quarter of the time
            // that one plays for.
            const qsizetype max = first ? kFirstPhraseMaxChars
                                        : std::clamp<qsizetype>(2 * out.back().size(), kPhraseMinChars, kPhraseMaxChars);
            if (p.size() <= max)
                break;
            const qsizetype at = naturalCut(p, first ? kFirstPhraseMinChars : std::min<qsizetype>(kPhraseMinChars, max / 2), max, first);
            const QString head = p.left(at).trimmed();
            if (hasSomethingToRead(head))
                out << head;
            // The rest goes round again and is measured against the head just added. The loop ends
            // only because a cut takes something off, so `at` must not be 0.
            p = p.mid(at).trimmed();
        }
        if (hasSomethingToRead(p))
            out << p;
    }
    return out;
}

} // namespace

QStringList splitPhrases(const QString &text)
{
    QStringList phrases;
    QString current;
    auto finish = [&] {
        const QString p = current.trimmed();
        if (hasSomethingToRead(p))
            phrases << p;
        current.clear();
    };
    qsizetype n = std::min<qsizetype>(text.size(), kSpokenMaxChars);
    // The limit counts UTF-16 units, so it can fall inside a pair; the lone first half is then
    // left out.
    if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate())
        --n;
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = text[i];
        // Line breaks and control characters become spaces, which cutScore rates as the best
        // places to cut.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
        current += c;
        // Thus 着きます。」次は gives 着きます。」 and 次は, with the bracket kept on the first.
        if (isSentenceMark(c)) {
            // The run of marks and closing brackets stays with its phrase.
            while (i + 1 < n && (isSentenceMark(text[i + 1]) || isClosing(text[i + 1])))
                current += text[++i];
            finish();
        }
    }
    // Takes the text after the last mark; finish adds nothing when that is blank.
    finish();
    return boundLengths(phrases);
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
