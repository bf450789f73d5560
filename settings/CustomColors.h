#pragma once
// The colour chooser's custom colours, kept for the whole run and in the
// settings file; the chooser reads them and writes them back.
#include "model/Settings.h"

// All 0 (black) until the settings file or the chooser says otherwise.
CustomColorTable &CustomColors();
