#pragma once
// Following a vehicle of a GTFS-Realtime feed: polls the feed over HTTP or
// HTTPS (or plays back a folder of recorded messages), finds the bus on the
// route's trips and steps the board there through the ride controller, so the
// step sounds, announcements and recording behave as in a ride keyed by hand.
// The feed's faults are told by stateChanged (Japanese); the board keeps its
// last true stop and the follower goes on by itself.
#include "follow/FollowLogic.h"
#include "platform/Services.h"
#include "route/RouteTrips.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class RideController;
class SchedulerTimer;

class FeedFollower : public QObject {
    Q_OBJECT
public:
    // The poll interval: 15 s unless set, never below 5 s.
    static constexpr int kDefaultIntervalSeconds = 15;
    static constexpr int kMinIntervalSeconds = 5;
    static constexpr int kTimeoutMs = 10000;

    struct Settings {
        QString source;            // an http(s):// URL, or a folder of recorded messages
        follow::Selection selection;
        int intervalSeconds = kDefaultIntervalSeconds;
        int speed = 1;             // a replay's pace: 1 as recorded, more is faster
        QString saveFolder;        // a live feed's bodies recorded here, when set
        int timeoutMs = kTimeoutMs;
    };

    FeedFollower(RideController &ride, const Services &services, QObject *parent = nullptr);
    ~FeedFollower() override;

    // Starts following on the route set on the ride (its trips given). False
    // with `why` when the source is neither a URL nor a folder of messages.
    bool start(RouteTrips trips, const Settings &settings, QString *why = nullptr);
    void stop();
    bool following() const { return m_on; }
    QString stateText() const { return m_state; }

    // A replay's file name from its time (POSIX seconds), and back (-1: not one).
    static QString replayFileName(qint64 seconds);
    static qint64 replayFileTime(const QString &fileName);

signals:
    // The state in words, for the console's strip and standard error.
    void stateChanged(const QString &text);
    // A replay played its last message.
    void replayFinished();

private:
    void poll();
    void onReply();
    void playNext();
    void take(const QByteArray &body, qint64 nowSeconds);
    void tell(const QString &text);
    void schedule(int ms);

    RideController &m_ride;
    const Services &m_services;
    Settings m_settings;
    RouteTrips m_trips;
    bool m_on = false;
    QString m_state;
    std::unique_ptr<SchedulerTimer> m_timer;
    std::unique_ptr<QNetworkAccessManager> m_net;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<SchedulerTimer> m_timeout;
    // The replay: files in time order and the next to play.
    std::vector<std::pair<qint64, QString>> m_files;
    size_t m_next = 0;
    QByteArray m_locked;          // the trip followed
    qint64 m_lastHeader = -1;     // the newest header time taken
    qint64 m_lastPosition = -1;   // the newest position time taken
};
