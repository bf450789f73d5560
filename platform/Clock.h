#pragma once
// Today's date and the current time. The program reads them from the clock
// it was handed (Services), so that tests can fix them.
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// The program's clock: the system's time.
class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
