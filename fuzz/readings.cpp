// Fuzz target for the readings file reader and the replacement: any bytes, no
// crash; an accepted file's every line is an entry or a comment, and putting
// the readings into any text (the file's own, as UTF-8 or code page 932)
// ends, reading every written form as its reading; cut into phrases, no
// phrase is longer than the bound or one reading.
#include "fuzz/FuzzSupport.h"

#include "platform/Cp932.h"
#include "sound/JTalkSetup.h"
#include "sound/Readings.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    int bad = -1;
    const auto r = Readings::parse(bytes, &bad);
    if (!r) {
        REQUIRE(bad >= 1 && bad <= bytes.count('\n') + 1);
        return 0;
    }
    REQUIRE(bad == 0);
    REQUIRE(r->size() <= bytes.count('\n') + 1);
    const QString asText = QString::fromUtf8(bytes);
    const QString out = r->apply(asText);
    (void)r->apply(cp932::decode(bytes));
    // Readings are kana of at most kReadingMaxChars for at least one character.
    REQUIRE(out.size() <= asText.size() * kReadingMaxChars);
    const QStringList phrases = jtalk::splitPhrases(r->put(asText));
    qsizetype spoken = 0;
    for (const QString &p : phrases) {
        REQUIRE(p.size() <= std::max(jtalk::kPhraseMaxChars, kReadingMaxChars));
        spoken += p.size();
    }
    REQUIRE(spoken <= jtalk::kSpokenMaxChars);

    // Each entry line read alone, its written form becomes its reading.
    const QStringList lines = asText.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1);
        line = line.trimmed();
        const qsizetype comma = line.indexOf(u',');
        // A byte order mark further down is an odd written form, but one that
        // read alone would be taken for the mark.
        if (line.isEmpty() || line.startsWith(u'#') || comma < 0 || line.startsWith(QChar(0xFEFF)))
            continue;
        const auto one = Readings::parse(line.toUtf8());
        REQUIRE(one && one->size() == 1);
        REQUIRE(one->apply(line.left(comma).trimmed()) == line.mid(comma + 1).trimmed());
    }
    return 0;
}
