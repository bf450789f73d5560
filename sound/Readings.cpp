#include "sound/Readings.h"

#include <QStringDecoder>

#include <algorithm>

bool isReadingChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x3096)    // hiragana
        || (u >= 0x30A1 && u <= 0x30FA)    // katakana
        || u == 0x30FB || u == 0x30FC      // ・ ー
        || u == 0x309D || u == 0x309E || u == 0x30FD || u == 0x30FE; // ゝゞヽヾ
}

namespace {

bool validWritten(const QString &w)
{
    if (w.isEmpty() || w.size() > kReadingMaxChars)
        return false;
    for (QChar c : w)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool validReading(const QString &r)
{
    if (r.isEmpty() || r.size() > kReadingMaxChars)
        return false;
    return std::all_of(r.begin(), r.end(), isReadingChar);
}

} // namespace

std::optional<Readings> Readings::parse(const QByteArray &utf8, int *badLine)
{
    if (badLine)
        *badLine = 0;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(utf8);
    if (decode.hasError()) {
        if (badLine)
            *badLine = 1;
        return std::nullopt;
    }
    Readings r;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        const QString written = comma < 0 ? QString() : line.left(comma).trimmed();
        const QString reading = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
        if (!validWritten(written) || !validReading(reading)) {
            if (badLine)
                *badLine = i + 1;
            return std::nullopt;
        }
        r.add(written, reading);
    }
    return r;
}

void Readings::add(const QString &written, const QString &reading)
{
    if (written.isEmpty())
        return;
    auto &list = m_byFirst[written.front()];
    auto same = std::find_if(list.begin(), list.end(), [&](const auto &e) { return e.first == written; });
    if (same != list.end()) {
        same->second = reading; // the later line wins
        return;
    }
    list.emplace_back(written, reading);
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    ++m_count;
}

SpeechText Readings::put(const QString &text) const
{
    SpeechText out{text, {}};
    if (m_byFirst.isEmpty())
        return out;
    qsizetype i = 0;
    while (i < text.size()) {
        const auto it = m_byFirst.constFind(text[i]);
        const std::pair<QString, QString> *hit = nullptr;
        if (it != m_byFirst.constEnd()) {
            for (const auto &e : *it) {
                if (QStringView(text).mid(i).startsWith(e.first)) {
                    hit = &e;
                    break;
                }
            }
        }
        if (hit) {
            out.readings.push_back({i, hit->first.size(), hit->second});
            i += hit->first.size();
        } else {
            ++i;
        }
    }
    return out;
}

QString Readings::readingOf(const QString &name) const
{
    const QString read = apply(name.trimmed());
    if (read.isEmpty())
        return QString();
    for (QChar c : read)
        if (!isReadingChar(c))
            return QString();
    return read;
}
