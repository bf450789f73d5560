#pragma once
// The LCD board's view of the stop shown, from the stop table and the route
// state: the fares of every ticket number of the route at that stop (the
// fare cells hold only the first 70), the next stops and the destination.
#include "model/LcdView.h"
#include "route/DataIo.h"

// The stops' readings are left empty (the announcements' readings give them).
LcdView computeLcdView(const DataIo &data, bool lateNight);
