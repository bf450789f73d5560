#pragma once
// The LCD board's view of the stop shown, from the stop table and the route
// state: the fares of every ticket number of the route at that stop (the
// fare cells hold only the first 70), the next stops and the destination.
#include "model/LcdView.h"
#include "route/DataIo.h"

#include <QHash>

// `readings` maps a written name to its reading (readings.csv); a name
// without one has none.
LcdView computeLcdView(const DataIo &data, bool lateNight, const QHash<QString, QString> &readings = {});
