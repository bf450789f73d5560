#include "settings/SettingsFile.h"

#include "platform/Cp932.h"

#include <QtEndian>

namespace {

// One list of the fields in file order serves both directions.
template <class Io>
void fields(Io &io, SettingsFile &s)
{
    Options &o = s.options;
    // 1 FolderInfo
    io.string(o.folder.fareFolder);
    io.string(o.folder.announcementFolder);
    // 2 PanelOptionInfo
    PanelOptionInfo &p = o.panel;
    io.integer(p.labelsOn);
    for (Rgb &c : p.labelColour)
        io.colour(c);
    io.integer(p.numberingStyle);
    io.integer(p.zeroPad);
    io.integer(p.panelsAutomatic);
    io.integer(p.panelsIndividual);
    io.integer(p.offBuiltIn);
    io.integer(p.offUser);
    io.integer(p.on1BuiltIn);
    io.integer(p.on1User);
    io.integer(p.on2BuiltIn);
    io.integer(p.on2User);
    for (QString &f : p.imageFile)
        io.string(f);
    // 3 DigitOptionInfo
    DigitOptionInfo &d = o.digit;
    io.colour(d.background);
    io.colour(d.unlit);
    io.colour(d.lit);
    io.integer(d.showStopOrder);
    io.integer(d.stopOrderCell);
    io.integer(d.countFromZero);
    io.integer(d.showTicketNumber);
    io.integer(d.ticketNumberCell);
    io.integer(d.showRouteNumber);
    io.integer(d.routeNumberCell);
    io.integer(d.showDataColumn);
    io.integer(d.dataColumn);
    io.integer(d.dataColumnCell);
    // 4 ChimeiOptionInfo
    io.colour(o.chimei.background);
    io.colour(o.chimei.text);
    io.integer(o.chimei.fontMode);
    io.integer(o.chimei.bold);
    // 5 SoundOptionInfo
    SoundOptionInfo &so = o.sound;
    io.string(so.routeSetSound);
    io.string(so.resetSound);
    io.integer(so.stepAlways);
    io.integer(so.stepByColumn);
    io.integer(so.stepSync);
    io.integer(so.stepAsync);
    io.string(so.stepSound);
    io.integer(so.stepColumn);
    for (QString &f : so.stepSoundFor)
        io.string(f);
    io.integer(so.preAlways);
    io.integer(so.preByFlag);
    io.integer(so.preSync);
    io.integer(so.preAsync);
    io.string(so.preSound);
    for (QString &f : so.preSoundFor)
        io.string(f);
    // 6 SeirikenOptionInfo
    SeirikenOptionInfo &se = o.seiriken;
    io.integer(se.previewOn);
    io.string(se.pluginFile);
    io.integer(se.datePerPrint);
    io.integer(se.datePerRoute);
    io.integer(se.dateFixed);
    io.string(se.fixedDate);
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
        if (!ended)
            cut = pos < in.size();
        ended = true;
    }
    const uchar *take(qsizetype n)
    {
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
    r.complete = !rd.ended;
    r.cut = rd.cut;
    r.cellCount = rd.cells;
    r.used = rd.pos;
    return r;
}
