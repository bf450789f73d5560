#pragma once
// The sizes of the board, which the fare data file, the stop table, the panel
// and the settings file all share.

constexpr int kStopRows = 301;      // rows of the stop table: stops a route may have
constexpr int kDataColumns = 150;   // data columns of a stop
constexpr int kFareCells = 70;      // fare cells on the panel; data columns 1..70 are their fares
constexpr int kLastStartSection = 300; // the start section keyed is clamped to 1..300
