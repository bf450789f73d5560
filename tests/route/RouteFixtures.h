#pragma once
// Small fare files for the route tests.
#include "TestFiles.h"
#include "route/FareFile.h"
#include "route/RouteSetting.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A route of n stops; stop s (1-based) has ticket number s and fare
// 100 * s + n' for ticket n' <= s, so every cell tells where it came from.
inline std::vector<StopRecord> makeRoute(int n, const QString &prefix = QStringLiteral("停留所"))
{
    std::vector<StopRecord> stops(size_t(std::max(n, 0)));
    for (int s = 1; s <= n; ++s) {
        StopRecord &r = stops[size_t(s - 1)];
        r.name = prefix + QString::number(s);
        r.ticketNumber = int16_t(s);
        for (int t = 1; t <= kFareCells && t <= s; ++t)
            r.column[size_t(t - 1)] = int16_t(100 * s + t);
        r.column[149] = int16_t(s % 4); // data column 150: a step-sound selector
    }
    return stops;
}

