#pragma once
// Readings the user gives for words the speech engine misreads: a UTF-8 file
// "readings.csv" beside the announcement files, one "written form,reading"
// per line, the reading in kana. Lines that are empty or start with "#" are
// skipped. Applied to a line's text before it is spoken; the text itself, as
// the file and the screen show it, is not changed.
#include "platform/SpeechEngine.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

constexpr qint64 kReadingsMaxBytes = 64 * 1024;
constexpr int kReadingMaxChars = 64; // of a written form and of a reading

// A character a reading may hold: hiragana, katakana, the long vowel mark ー,
// the iteration marks ゝゞヽヾ and the middle dot ・ that parts words
// (ミタラ・スイゾクカンマエ).
bool isReadingChar(QChar c);

class Readings {
public:
    // nullopt when any line is not a valid entry (then none apply), with the
    // 1-based number of the first bad line in badLine when given.
    static std::optional<Readings> parse(const QByteArray &utf8, int *badLine = nullptr);

    void add(const QString &written, const QString &reading);
    bool isEmpty() const { return m_byFirst.isEmpty(); }
    int size() const { return m_count; }

    // Left to right, at each place the longest written form that starts there;
    // a reading put in is not looked at again.
    QString apply(const QString &text) const { return put(text).spoken(); }
    // The same as the text with the places of the readings, so that the
    // speech engine cuts it only between words.
    SpeechText put(const QString &text) const;
    // The reading of a whole name (a stop's, for a board), made of the
    // readings of its parts and kana it has itself; empty when any part has
    // none.
    QString readingOf(const QString &name) const;

private:
    // Entries by their first character, longest first.
    QHash<QChar, std::vector<std::pair<QString, QString>>> m_byFirst;
    int m_count = 0;
};
