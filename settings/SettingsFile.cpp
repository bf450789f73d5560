/*
 * Converts the program's settings to and from a headerless run of bytes. The template fields()
 * walks the items once in file order and hands them to an io object: Writer appends their bytes,
 * Reader replaces their values. Because both directions share that walk, a field added or moved
 * there changes reading and writing together, and the position of everything after it in the file.
 * Failures are not reported at once; they are noted in the io object and looked at after the walk.
 */
#include "settings/SettingsFile.h"

#include "model/OptionTable.h"
#include "platform/Cp932.h"

#include <QtEndian>

namespace {

// The options as the file stores them: a text as a string, a check, list or
// option state as a 16-bit integer, a colour as 32 bits.
template <class Io>
struct OptionsInFile {
    Io &io;
    void text(const OptionControl &, QString &v) { io.string(v); }
    void check(const OptionControl &, int16_t &v) { io.integer(v); }
    void list(const OptionControl &, int, int16_t &v) { io.integer(v); }
    void option(const OptionControl &, int, int16_t &v) { io.integer(v); }
    void colour(const OptionControl &, Rgb &v) { io.colour(v); }
};

// One list of the fields in file order serves both directions.
template <class Io>
void fields(Io &io, SettingsFile &s)
{
    // 1 to 6: the options, in the order of their table.
    forEachOption(OptionsInFile<Io>{io}, s.options);
    // 7 CtrlDataInfo
    io.integer(s.ctrl.entryPage);
    io.long32(s.ctrl.scrollSpeed);
    io.long32(s.ctrl.scrollInterval);
    io.integer(s.ctrl.lateNight);
    io.integer(s.ctrl.previewShown);
    io.long32(s.ctrl.left);
    io.long32(s.ctrl.top);
    // 8 FormInfo
    io.long32(s.form.left);
    io.long32(s.form.top);
    // 9 CustomColors
    for (Rgb &c : s.customColors)
        io.colour(c);
    // 10 the cell count, 11 the cells
    io.cellCount();
    // Runs over the table's own size, whatever count was just read, so a wrong count in the file
    // cannot shift or overrun the cells.
    for (DegitFormatInfo &c : s.cells) {
        io.integer(c.Shift);
        io.integer(c.ZeroMode);
        io.integer(c.FillZero);
    }
}

struct Writer {
    QByteArray out;
    bool tooLong = false;

    void integer(int16_t &v)
    {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    void long32(int32_t &v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    void colour(Rgb &c)
    {
        int32_t v = int32_t(c);
        long32(v);
    }
    void string(QString &s)
    {
        const QByteArray bytes = cp932::encode(s);
        if (bytes.size() > 0xFFFF) {
            // The count has 16 bits and cannot describe more than 65535 bytes. The walk goes on
            // without this string, so the output is out of step and writeSettingsFile() discards
            // it.
            tooLong = true;
            return;
        }
        char b[2];
        qToLittleEndian(uint16_t(bytes.size()), b);
        out.append(b, 2);
        out.append(bytes);
    }
    void cellCount()
    {
        int16_t n = kFareCells;
        integer(n);
    }
};

struct Reader {
    const QByteArray &in;
    qsizetype pos = 0;
    bool ended = false;
    bool cut = false;
    int16_t cells = 0;

    // The file ends here: between two fields, or inside one.
    void end()
    {
        // Bytes left over mean that a field was begun: a 4-byte number with 2 bytes left is cut,
        // with 0 left the file ended cleanly between fields.
        if (!ended)
            cut = pos < in.size();
        ended = true;
    }
    const uchar *take(qsizetype n)
    {
        // Once ended, nothing more is taken, even if it would fit. With 3 bytes left, a 4-byte
        // field fails, and a 2-byte field after it would otherwise read bytes that are not its
        // own. The null result leaves the caller's value as it was.
        if (ended || in.size() - pos < n) {
            end();
            return nullptr;
        }
        const auto *p = reinterpret_cast<const uchar *>(in.constData()) + pos;
        pos += n;
        return p;
    }
    void integer(int16_t &v)
    {
        if (const uchar *p = take(2))
            v = qFromLittleEndian<int16_t>(p);
    }
    void long32(int32_t &v)
    {
        if (const uchar *p = take(4))
            v = qFromLittleEndian<int32_t>(p);
    }
    void colour(Rgb &c)
    {
        if (const uchar *p = take(4))
            c = qFromLittleEndian<uint32_t>(p);
    }
    void string(QString &s)
    {
        if (ended || in.size() - pos < 2) {
            end();
            return;
        }
        // The count is looked at without moving pos. If pos moved past it, a file ending right
        // after a count of 5 would seem to end between two fields and not be marked as cut.
        const auto *p = reinterpret_cast<const uchar *>(in.constData()) + pos;
        const qsizetype n = qFromLittleEndian<uint16_t>(p);
        if (in.size() - pos - 2 < n) {
            end();
            return;
        }
        s = cp932::decode(in.constData() + pos + 2, n);
        pos += 2 + n;
    }
    void cellCount() { integer(cells); }
};

} // namespace

std::optional<QByteArray> writeSettingsFile(const SettingsFile &items)
{
    Writer w;
    w.out.reserve(kSettingsEmptySize);
    // fields() takes its items by non-const reference, for the reader's sake, so the writer works
    // on a copy.
    SettingsFile copy = items;
    fields(w, copy);
    if (w.tooLong)
        return std::nullopt;
    return w.out;
}

SettingsRead readSettingsFile(const QByteArray &bytes, const SettingsFile &start)
{
    SettingsRead r;
    r.items = start;
    Reader rd{bytes};
    fields(rd, r.items);
    // Bytes after the last field do not clear this; they show as a used smaller than the size of
    // the input.
    r.complete = !rd.ended;
    r.cut = rd.cut;
    r.cellCount = rd.cells;
    r.used = rd.pos;
    return r;
}
