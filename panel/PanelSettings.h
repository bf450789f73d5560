#pragma once
// The options and the settings file on the fare panel: applying the options
// (SetProp), the backlight's part on the panel, and the panel's own load and
// save steps of the settings file.
#include "model/Settings.h"

class Form1;
class MessageBoxes;

// Labels (visibility, numbering, colour), the digit colours of the fare cells
// and clock digits, the stop-name display's colours and face, then the
// backlight for the state that is down (0 OFF, 1 ON1, 2 ON2).
void SetProp(Form1 &panel, MessageBoxes &boxes, const Options &options, int backlight);

// The backlight handler's work on the panel: the state's picture (built-in
// slot or user panel), the error box when that fails, and in every case the
// label colour.
void showBacklight(Form1 &panel, MessageBoxes &boxes, const PanelOptionInfo &options, int index);

// Loading the settings file: each cell's format and the three digit colours, its
// value cleared; the clock digits' colours.
void SetDegitFormatInfo(Form1 &panel, const DegitFormats &cells, const DigitOptionInfo &digit);
// Saving the settings file: each cell's format.
DegitFormats GetDegitFormatInfo(const Form1 &panel);
// Loading the settings file: the stop-name display's colours and face.
void SetChimeiColours(Form1 &panel, const ChimeiOptionInfo &chimei);
