#include "follow/FeedFollower.h"

#include "follow/FeedMessage.h"
#include "platform/FileWrite.h"
#include "platform/RegularFile.h"
#include "ride/RideController.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

namespace {

const QString kSuffix = QStringLiteral(".pb");

QString statusWord(feed::StopStatus s)
{
    switch (s) {
    case feed::StopStatus::IncomingAt:
        return QStringLiteral("まもなく");
    case feed::StopStatus::StoppedAt:
        return QStringLiteral("停車中");
    case feed::StopStatus::InTransitTo:
        break;
    }
    return QStringLiteral("次は");
}

QString faultText(follow::Fault f)
{
    switch (f) {
    case follow::Fault::Stale:
        return QStringLiteral("フィードが更新されていません。更新を待っています");
    case follow::Fault::ClockAhead:
        return QStringLiteral("フィードの時刻がこの機械の時計と合いません。時計を確かめてください");
    case follow::Fault::NoVehicle:
        return QStringLiteral("この系統の便の車両がフィードにありません。現れるのを待っています");
    case follow::Fault::Cancelled:
        return QStringLiteral("この便は運休です。次の便を待っています");
    case follow::Fault::NotOnRoute:
        return QStringLiteral("車両がこの系統の停留所にいません（逆方向か別の系統です）。待っています");
    case follow::Fault::None:
        break;
    }
    return {};
}

} // namespace

FeedFollower::FeedFollower(RideController &ride, const Services &services, QObject *parent)
    : QObject(parent), m_ride(ride), m_services(services), m_timer(services.scheduler.makeTimer()),
      m_timeout(services.scheduler.makeTimer())
{
    connect(m_timer.get(), &SchedulerTimer::timeout, this, [this] {
        if (m_files.empty())
            poll();
        else
            playNext();
    });
    connect(m_timeout.get(), &SchedulerTimer::timeout, this, [this] {
        if (m_reply) {
            tell(QStringLiteral("フィードの応答が遅すぎます。再試行します"));
            m_reply->setProperty("fareboardTimedOut", true);
            m_reply->abort();
        }
    });
}

FeedFollower::~FeedFollower()
{
    stop();
}

QString FeedFollower::replayFileName(qint64 seconds)
{
    return QString::number(seconds) + kSuffix;
}

qint64 FeedFollower::replayFileTime(const QString &fileName)
{
    if (!fileName.endsWith(kSuffix))
        return -1;
    bool ok = false;
    const qint64 t = fileName.chopped(kSuffix.size()).toLongLong(&ok);
    return ok && t >= 0 ? t : -1;
}

bool FeedFollower::start(RouteTrips trips, const Settings &settings, QString *why)
{
    stop();
    m_settings = settings;
    m_settings.intervalSeconds = std::max(settings.intervalSeconds, kMinIntervalSeconds);
    m_settings.speed = std::max(settings.speed, 1);
    m_trips = std::move(trips);
    m_files.clear();
    m_next = 0;
    m_locked.clear();
    m_lastHeader = m_lastPosition = -1;
    const QUrl url(settings.source);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!web) {
        const QDir dir(settings.source);
        if (!QFileInfo(settings.source).isDir()) {
            if (why)
                *why = QStringLiteral("%1: neither an http:// or https:// address nor a folder of recorded messages")
                           .arg(settings.source);
            return false;
        }
        for (const QString &name : dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files))
            if (const qint64 t = replayFileTime(name); t >= 0)
                m_files.emplace_back(t, dir.filePath(name));
        std::sort(m_files.begin(), m_files.end());
        if (m_files.empty()) {
            if (why)
                *why = QStringLiteral("%1: no recorded messages (files named <POSIX seconds>.pb)").arg(settings.source);
            return false;
        }
    } else if (!m_net) {
        m_net = std::make_unique<QNetworkAccessManager>();
    }
    m_on = true;
    tell(QStringLiteral("フィードを読んでいます"));
    schedule(0);
    return true;
}

void FeedFollower::stop()
{
    m_on = false;
    m_timer->stop();
    m_timeout->stop();
    if (m_reply) {
        QNetworkReply *r = m_reply;
        m_reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void FeedFollower::schedule(int ms)
{
    if (m_on)
        m_timer->start(std::max(ms, 0));
}

void FeedFollower::tell(const QString &text)
{
    if (text == m_state)
        return;
    m_state = text;
    emit stateChanged(text);
}

void FeedFollower::poll()
{
    if (!m_on || m_reply)
        return;
    QNetworkRequest request{QUrl(m_settings.source)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Accept", "application/x-protobuf, application/octet-stream");
    m_reply = m_net->get(request);
    m_reply->setReadBufferSize(0);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_reply && (received > feed::kMaxFeedBytes || total > feed::kMaxFeedBytes)) {
            m_reply->setProperty("fareboardTooLarge", true);
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &FeedFollower::onReply);
    m_timeout->start(m_settings.timeoutMs);
}

void FeedFollower::onReply()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    m_timeout->stop();
    reply->deleteLater();
    schedule(m_settings.intervalSeconds * 1000);
    if (reply->property("fareboardTimedOut").toBool())
        return; // told when it timed out
    if (reply->property("fareboardTooLarge").toBool()) {
        tell(QStringLiteral("フィードの応答が大きすぎます（%1 バイトまで）。再試行します").arg(feed::kMaxFeedBytes));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        tell(QStringLiteral("フィードに接続できません（%1）。再試行します").arg(reply->errorString()));
        return;
    }
    if (status != 200) {
        tell(QStringLiteral("フィードがエラー %1 を返しました。再試行します").arg(status));
        return;
    }
    const QByteArray body = reply->read(feed::kMaxFeedBytes + 1);
    const qint64 now = m_services.clock.now().toSecsSinceEpoch();
    if (!m_settings.saveFolder.isEmpty()) {
        const QString path = QDir(m_settings.saveFolder).filePath(replayFileName(now));
        if (const FileWriteResult w = writeFileReplacing(path, body, {}); !w.ok())
            tell(QStringLiteral("フィードを記録できません：%1").arg(w.message));
    }
    take(body, now);
}

void FeedFollower::playNext()
{
    if (!m_on || m_next >= m_files.size())
        return;
    const auto &[time, path] = m_files[m_next++];
    const FileRead r = readRegularFile(path, feed::kMaxFeedBytes);
    if (r.status != FileRead::Status::Ok)
        tell(QStringLiteral("記録したメッセージを読めません：%1").arg(QFileInfo(path).fileName()));
    else
        take(r.bytes, time);
    if (m_next < m_files.size()) {
        const qint64 gap = (m_files[m_next].first - time) * 1000 / m_settings.speed;
        schedule(int(std::min<qint64>(gap, 24LL * 3600 * 1000)));
    } else {
        m_on = false;
        tell(QStringLiteral("記録したフィードの再生が終わりました"));
        emit replayFinished();
    }
}

void FeedFollower::take(const QByteArray &body, qint64 now)
{
    const std::optional<feed::Message> m = feed::decode(body);
    if (!m) {
        tell(QStringLiteral("フィードの内容が GTFS-Realtime ではありません。再試行します"));
        return;
    }
    const follow::Reading r = follow::locate(m_trips, *m, m_settings.selection, m_locked, now);
    if (r.fault == follow::Fault::Stale || r.fault == follow::Fault::ClockAhead) {
        tell(faultText(r.fault));
        return;
    }
    // An older message than one taken (a cache, a second server) says nothing new.
    const qint64 header = m->timestamp.value_or(now);
    if (header < m_lastHeader)
        return;
    if (!r.where) {
        tell(faultText(r.fault));
        return;
    }
    m_lastHeader = header;
    const follow::Where &w = *r.where;
    if (w.trip != m_locked) {
        m_locked = w.trip;
        m_lastPosition = -1;
    }
    if (w.timestamp < m_lastPosition)
        return;
    m_lastPosition = w.timestamp;
    const int current = m_ride.route().currentStop;
    if (w.record > current)
        m_ride.stepForwardTo(w.record);
    tell(QStringLiteral("追跡中（便 %1、%2）").arg(QString::fromUtf8(w.trip), statusWord(w.status)));
}
