#pragma once
// The one table of the options: a line for each field of the options value,
// in the settings file's order, naming the options dialog's control that edits
// it (its objectName, on its page) and what a load accepts for it. The
// settings file's fields, the dialog's binding and the load's checks all walk
// this table; a new option is one line here plus its control on its page.
#include "model/Board.h"
#include "model/Options.h"

// The dialog's pages, as its selectors Option1(0..5) number them.
enum class OptionPage { Folders, Panel, Digits, StopNames, Sound, Ticket };

// The control that edits a field: its objectName, on its page.
struct OptionControl {
    const char *name;
    OptionPage page;
};

// Calls io once for each line, in the table's order:
//   io.text(control, QString &...)            a path box or the fixed date
//   io.check(control, int16_t &...)           a check box: 0 or 1
//   io.list(control, entries, int16_t &...)   a list's index: -1 (none) .. entries - 1
//   io.option(control, group, int16_t &...)   an option button: kSelected or 0; the
//                                             buttons of one group share its number
//                                             and follow each other
//   io.colour(control, Rgb &...)              a colour button
// Each call gets the same field of every value passed, side by side (a load
// reads one value and sets another).
template <class Io, class... O>
void forEachOption(Io &&io, O &...o)
{
    using P = OptionPage;
    // 1 FolderInfo
    io.text({"Text2(0)", P::Folders}, o.folder.fareFolder...);
    io.text({"Text2(1)", P::Folders}, o.folder.announcementFolder...);
    // 2 PanelOptionInfo
    io.check({"Check1", P::Panel}, o.panel.labelsOn...);
    io.colour({"Command5(0)", P::Panel}, o.panel.labelColour[0]...); // OFF
    io.colour({"Command5(1)", P::Panel}, o.panel.labelColour[1]...); // ON1
    io.colour({"Command5(2)", P::Panel}, o.panel.labelColour[2]...); // ON2
    io.list({"Combo2", P::Panel}, kNumberingStyles, o.panel.numberingStyle...);
    io.check({"Check2", P::Panel}, o.panel.zeroPad...);
    io.option({"Option3(0)", P::Panel}, 1, o.panel.panelsAutomatic...);
    io.option({"Option3(1)", P::Panel}, 1, o.panel.panelsIndividual...);
    io.option({"Option3(7)", P::Panel}, 2, o.panel.offBuiltIn...);
    io.option({"Option3(6)", P::Panel}, 2, o.panel.offUser...);
    io.option({"Option3(3)", P::Panel}, 3, o.panel.on1BuiltIn...);
    io.option({"Option3(2)", P::Panel}, 3, o.panel.on1User...);
    io.option({"Option3(4)", P::Panel}, 4, o.panel.on2BuiltIn...);
    io.option({"Option3(5)", P::Panel}, 4, o.panel.on2User...);
    io.text({"txtSelectPanel(0)", P::Panel}, o.panel.imageFile[0]...); // OFF
    io.text({"txtSelectPanel(1)", P::Panel}, o.panel.imageFile[1]...); // ON1
    io.text({"txtSelectPanel(2)", P::Panel}, o.panel.imageFile[2]...); // ON2
    // 3 DigitOptionInfo
    io.colour({"Command8(0)", P::Digits}, o.digit.background...);
    io.colour({"Command8(1)", P::Digits}, o.digit.unlit...);
    io.colour({"Command8(2)", P::Digits}, o.digit.lit...);
    io.check({"Check3(0)", P::Digits}, o.digit.showStopOrder...);
    io.list({"Combo4(0)", P::Digits}, kFareCells, o.digit.stopOrderCell...);
    io.check({"Check3(4)", P::Digits}, o.digit.countFromZero...);
    io.check({"Check3(1)", P::Digits}, o.digit.showTicketNumber...);
    io.list({"Combo4(1)", P::Digits}, kFareCells, o.digit.ticketNumberCell...);
    io.check({"Check3(2)", P::Digits}, o.digit.showRouteNumber...);
    io.list({"Combo4(2)", P::Digits}, kFareCells, o.digit.routeNumberCell...);
    io.check({"Check3(3)", P::Digits}, o.digit.showDataColumn...);
    io.list({"Combo4(4)", P::Digits}, kDataColumns, o.digit.dataColumn...);
    io.list({"Combo4(3)", P::Digits}, kFareCells, o.digit.dataColumnCell...);
    // 4 ChimeiOptionInfo
    io.colour({"Command9(0)", P::StopNames}, o.chimei.background...);
    io.colour({"Command9(1)", P::StopNames}, o.chimei.text...);
    io.list({"Combo3", P::StopNames}, kFontModes, o.chimei.fontMode...);
    io.check({"Check4", P::StopNames}, o.chimei.bold...);
    // 5 SoundOptionInfo
    io.text({"txtSelectSound(0)", P::Sound}, o.sound.routeSetSound...);
    io.text({"txtSelectSound(1)", P::Sound}, o.sound.resetSound...);
    io.option({"Option2(0)", P::Sound}, 5, o.sound.stepAlways...);
    io.option({"Option2(1)", P::Sound}, 5, o.sound.stepByColumn...);
    io.option({"Option6(0)", P::Sound}, 6, o.sound.stepSync...);
    io.option({"Option6(1)", P::Sound}, 6, o.sound.stepAsync...);
    io.text({"txtSelectSound(7)", P::Sound}, o.sound.stepSound...);
    io.list({"Combo1", P::Sound}, kDataColumns, o.sound.stepColumn...);
    io.text({"txtSelectSound(8)", P::Sound}, o.sound.stepSoundFor[0]...);
    io.text({"txtSelectSound(9)", P::Sound}, o.sound.stepSoundFor[1]...);
    io.text({"txtSelectSound(10)", P::Sound}, o.sound.stepSoundFor[2]...);
    io.option({"Option2(2)", P::Sound}, 7, o.sound.preAlways...);
    io.option({"Option2(3)", P::Sound}, 7, o.sound.preByFlag...);
    io.option({"Option7(0)", P::Sound}, 8, o.sound.preSync...);
    io.option({"Option7(1)", P::Sound}, 8, o.sound.preAsync...);
    io.text({"txtSelectSound(3)", P::Sound}, o.sound.preSound...);
    io.text({"txtSelectSound(4)", P::Sound}, o.sound.preSoundFor[0]...);
    io.text({"txtSelectSound(5)", P::Sound}, o.sound.preSoundFor[1]...);
    io.text({"txtSelectSound(6)", P::Sound}, o.sound.preSoundFor[2]...);
    // 6 SeirikenOptionInfo
    io.check({"chkUseSeiriPrev", P::Ticket}, o.seiriken.previewOn...);
    io.text({"txtSeiriPlgDir", P::Ticket}, o.seiriken.pluginFile...);
    io.option({"Option4(0)", P::Ticket}, 9, o.seiriken.datePerPrint...);
    io.option({"Option4(1)", P::Ticket}, 9, o.seiriken.datePerRoute...);
    io.option({"Option4(2)", P::Ticket}, 9, o.seiriken.dateFixed...);
    io.text({"Label10", P::Ticket}, o.seiriken.fixedDate...);
}
