#pragma once
// What the LCD board shows of the stop shown: made from the route state
// (route/LcdData.h) and drawn by the board (display/LcdBoard.h).
#include <QString>

#include <vector>

struct LcdStop {
    QString name;
    QString reading; // in kana; empty where none is known
    bool operator==(const LcdStop &) const = default;
};

struct LcdView {
    bool shown = false;       // a stop is shown; otherwise both screens are dark
    QString routeText;        // as keyed, leading zeros kept
    QString destination;      // 〇〇 of 〇〇行き
    std::vector<LcdStop> stops; // [0] the next stop, then up to three after it
    bool terminal = false;    // stops[0] is the route's last stop
    // fares[i] is the value for ticket number i + 1, as the fare cells get
    // it (doubled under 深夜料金, -1 where the data has none); its size is
    // the route's count of ticket numbers (up to 150).
    std::vector<int> fares;
    bool lateNight = false;
    bool operator==(const LcdView &) const = default;
};
