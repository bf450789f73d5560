/*
 * Builds two SettingsFile values for tests to compare against. distinctNumbers() starts from the
 * default options and overwrites the numbers; everyFieldSet() takes its result and adds the
 * strings, so the numbers agree between the two. Both return by value, so a test may change its
 * copy.
 */
#pragma once
// Settings values for the tests: every field away from its start value.
#include "settings/SettingsFile.h"

#include <QDate>

namespace fixtures {

// Every numeric field different from its start and from the others; strings
// empty, so the fields stand at the offsets of the layout table.
inline SettingsFile distinctNumbers()
{
    SettingsFile s;
    s.options = Options::defaults(QDate(2026, 12, 20));
    // Options::defaults() fills this from the day given; its 10 bytes would move all that follows
    // it in the file.
    s.options.seiriken.fixedDate.clear();
    PanelOptionInfo &p = s.options.panel;
    p.labelsOn = 0;
    // Different bytes in each colour reveal a wrong byte order: 0x010203 is stored as 03 02 01 00.
    p.labelColour = {0x010203, 0x040506, 0x070809};
    p.numberingStyle = 11;
    p.zeroPad = 1;
    p.panelsAutomatic = 0;
    // kSelected is written as -1, bytes ff ff, while the plain switches such as zeroPad are
    // written as 1.
    p.panelsIndividual = kSelected;
    p.offBuiltIn = 0;
    p.offUser = kSelected;
    p.on1BuiltIn = 0;
    p.on1User = kSelected;
    p.on2BuiltIn = 0;
    p.on2User = kSelected;
    DigitOptionInfo &d = s.options.digit;
    d.background = 0x111213;
    d.unlit = 0x141516;
    d.lit = 0x171819;
    d.showStopOrder = 1;
    d.stopOrderCell = 3;
    d.countFromZero = 1;
    d.showTicketNumber = 1;
    d.ticketNumberCell = 5;
    d.showRouteNumber = 1;
    d.routeNumberCell = 7;
    d.showDataColumn = 1;
    d.dataColumn = 149;
    // Cells and data columns are indexed from 0: 69 is cell 70, 149 above is column 150.
    d.dataColumnCell = 69;
    s.options.chimei = {0x212223, 0x242526, 4, 1};
    SoundOptionInfo &so = s.options.sound;
    so.stepAlways = 0;
    so.stepByColumn = kSelected;
    so.stepSync = kSelected;
    so.stepAsync = 0;
    so.stepColumn = 42;
    so.preAlways = 0;
    so.preByFlag = kSelected;
    so.preSync = 0;
    so.preAsync = kSelected;
    SeirikenOptionInfo &se = s.options.seiriken;
    se.previewOn = 1;
    se.datePerPrint = 0;
    se.datePerRoute = 0;
    se.dateFixed = kSelected;
    s.ctrl = {1, 2000, 3000, 1, 1, 4500, -1500};
    s.form = {1234567, -7654321};
    for (size_t i = 0; i < s.customColors.size(); ++i)
        s.customColors[i] = Rgb(0x300000 + i);
    // The last cell, k = 69, gets Shift 70, ZeroMode 1 (69 % 4) and FillZero 169.
    for (size_t k = 0; k < s.cells.size(); ++k)
        s.cells[k] = {int16_t(k + 1), int16_t(k % 4), int16_t(100 + k)};
    return s;
}

// The same with every string set: ASCII, kanji, half-width kana.
inline SettingsFile everyFieldSet()
{
    SettingsFile s = distinctNumbers();
    Options &o = s.options;
    // Byte and character counts differ here: the second folder has 12 characters but 14 bytes, as
    // each kanji takes two and each half-width kana one.
    o.folder = {QStringLiteral("/data/運賃"), QStringLiteral("/data/放送ﾃﾞｰﾀ")};
    o.panel.imageFile = {QStringLiteral("/p/消灯.bmp"), QStringLiteral("/p/on1.gif"), QStringLiteral("/p/点灯２.jpg")};
    SoundOptionInfo &so = o.sound;
    so.routeSetSound = QStringLiteral("系統.wav");
    so.resetSound = QStringLiteral("reset.wav");
    so.stepSound = QStringLiteral("step.mp3");
    so.stepSoundFor = {QStringLiteral("1.wav"), QStringLiteral("2.wav"), QStringLiteral("3.mid")};
    so.preSound = QStringLiteral("チャイム.wav");
    so.preSoundFor = {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")};
    o.seiriken.pluginFile = QStringLiteral("/plugins/標準.4SP");
    o.seiriken.fixedDate = QStringLiteral("2027/01/02");
    return s;
}

} // namespace fixtures
