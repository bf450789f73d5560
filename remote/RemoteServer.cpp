#include "remote/RemoteServer.h"

#include "platform/Clock.h"
#include "platform/FareBoard.h"
#include "platform/Scheduler.h"
#include "record/FrameBuffer.h"
#include "record/Recorder.h"
#include "ride/RideController.h"
#include "route/DataIo.h"

#include <QAbstractHttpServer>
#include <QBuffer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cmath>
#include <utility>

// The pages are compiled into the library (remote/remote.qrc).
static void initPages()
{
    Q_INIT_RESOURCE(remote);
}

namespace {

using Status = QHttpServerResponder::StatusCode;

// A board page's socket with this much still to send gets no new frame.
constexpr qint64 kMaxFrameBacklog = 2 * 1024 * 1024;
// The board is drawn at most this many times its size for a large view.
constexpr int kMaxDrawFactor = 4;
constexpr int kFrameJpegQuality = 85;

const char kReceivedProperty[] = "fareboardRemoteReceived";
const char kWebSocketProperty[] = "fareboardRemoteWebSocket";

QByteArray tokenOf(const QHttpServerRequest &request)
{
    const QByteArray auth = request.value("authorization");
    if (auth.startsWith("Bearer "))
        return auth.mid(7).trimmed();
    return QUrlQuery(request.url()).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toLatin1();
}

} // namespace

// The TCP side: a bound on the connections open at once and on the bytes a
// connection may send before it has an answer.
class RemoteServer::Listener : public QTcpServer {
public:
    explicit Listener(Scheduler &scheduler) : m_scheduler(scheduler), m_sweep(scheduler.makeTimer())
    {
        connect(m_sweep.get(), &SchedulerTimer::timeout, this, &Listener::sweep);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Counted by what is still there: a socket handed to the WebSocket
        // server loses every connection made to it here.
        prune();
        auto *s = new QTcpSocket(this);
        if (!s->setSocketDescriptor(descriptor) || m_open.size() >= remote::kMaxConnections) {
            s->abort();
            s->deleteLater();
            return;
        }
        m_open.append({s, m_scheduler.elapsedMs() + remote::kFirstRequestMs});
        connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
        // Never more than a request's bound in memory; a request that fills
        // it is cut off (told before the HTTP server reads, connected first).
        s->setReadBufferSize(remote::kMaxRequestBytes + 1);
        connect(s, &QIODevice::readyRead, s, [s] {
            const qint64 got = s->property(kReceivedProperty).toLongLong() + s->bytesAvailable();
            s->setProperty(kReceivedProperty, got);
            if (got > remote::kMaxRequestBytes)
                QMetaObject::invokeMethod(s, &QAbstractSocket::abort, Qt::QueuedConnection);
        });
        connect(s, &QIODevice::bytesWritten, this, [this, s] {
            s->setProperty(kReceivedProperty, 0);
            for (Open &o : m_open)
                if (o.socket == s)
                    o.due = m_scheduler.elapsedMs() + remote::kIdleMs; // answered: the next request may wait
        });
        if (!m_sweep->isActive())
            m_sweep->start(kSweepMs);
        addPendingConnection(s);
    }

private:
    static constexpr int kSweepMs = 1000;
    struct Open {
        QPointer<QTcpSocket> socket;
        qint64 due; // closed then unless it became a WebSocket
    };
    void prune()
    {
        m_open.removeIf([](const Open &o) {
            return o.socket.isNull() || o.socket->state() == QAbstractSocket::UnconnectedState;
        });
    }
    // A connection that holds a place without asking anything is let go,
    // so that nobody can fill the places and keep the phone out.
    void sweep()
    {
        prune();
        const qint64 now = m_scheduler.elapsedMs();
        for (const Open &o : m_open)
            if (now >= o.due && !o.socket->property(kWebSocketProperty).toBool())
                o.socket->abort();
        prune();
        if (!m_open.isEmpty())
            m_sweep->start(kSweepMs);
    }

    Scheduler &m_scheduler;
    std::unique_ptr<SchedulerTimer> m_sweep;
    QList<Open> m_open;
};

class RemoteServer::Http : public QAbstractHttpServer {
public:
    explicit Http(RemoteServer &owner) : m_owner(owner) {}
    static QHttpServerResponder responder(const QHttpServerRequest &request, QTcpSocket *socket)
    {
        return makeResponder(request, socket);
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        return m_owner.handle(request, socket);
    }
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(Status::NotFound);
    }

private:
    friend class RemoteServer;
    RemoteServer &m_owner;
};

struct RemoteServer::Client {
    std::unique_ptr<QWebSocket> socket;
    // A board page's: the view's size and the board's picture kept for it.
    QSize view;
    QSize boardSize;
    std::unique_ptr<FrameBuffer> frames;
    QImage sent;
};

RemoteServer::RemoteServer(RideController &ride, const DataIo &data, const FareBoard &board, FrameSource &frames,
                           const Clock &clock, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_ride(ride), m_data(data), m_board(board), m_frames(frames), m_clock(clock),
      m_scheduler(scheduler)
{
    initPages();
    m_stateTimer.setSingleShot(true);
    m_stateTimer.setInterval(0);
    connect(&m_stateTimer, &QTimer::timeout, this, &RemoteServer::sendState);
    m_frameTimer.setInterval(1000 / remote::kMaxFramesPerSecond);
    connect(&m_frameTimer, &QTimer::timeout, this, &RemoteServer::sendFrames);
    connect(&ride, &RideController::routeSet, this, &RemoteServer::stateChanged);
    connect(&ride, &RideController::stopShown, this, &RemoteServer::stateChanged);
    connect(&ride, &RideController::displayClearedChanged, this, &RemoteServer::stateChanged);
    connect(&ride, &RideController::lateNightChanged, this, &RemoteServer::stateChanged);
    connect(&ride, &RideController::runStateChanged, this, &RemoteServer::stateChanged);
    connect(&ride, &RideController::runFinished, this, &RemoteServer::stateChanged);
    connect(&ride, &RideController::speechAvailableChanged, this, &RemoteServer::stateChanged);
    connect(&ride, &RideController::announcementControlsChanged, this, &RemoteServer::stateChanged);
    connect(&ride, &RideController::errorOccurred, this, [this](const QString &message) {
        m_notice = message;
        const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("notice")},
                                                          {QStringLiteral("message"), message}})
                                    .toJson(QJsonDocument::Compact);
        for (const auto &c : m_clients)
            c->socket->sendTextMessage(QString::fromUtf8(text));
    });
}

RemoteServer::~RemoteServer()
{
    m_clients.clear();
}

bool RemoteServer::listen(const remote::ListenAddress &where)
{
    auto listener = std::make_unique<Listener>(m_scheduler);
    if (!listener->listen(where.address, where.port)) {
        m_listenProblem = QStringLiteral("cannot listen on %1 port %2: %3")
                              .arg(where.address.toString())
                              .arg(where.port)
                              .arg(listener->errorString());
        return false;
    }
    m_port = listener->serverPort();
    m_http = std::make_unique<Http>(*this);
    m_http->bind(listener.release()); // the HTTP server owns it from now on
    connect(m_http.get(), &QAbstractHttpServer::newWebSocketConnection, this, &RemoteServer::takeWebSockets);
    m_address = where.address;
    return true;
}

void RemoteServer::setToken(const QByteArray &token)
{
    m_token = token;
    // The pages that came in with another token are let go.
    m_queue.clear();
    std::vector<Client *> all;
    for (const auto &c : m_clients)
        all.push_back(c.get());
    for (Client *c : all) {
        c->socket->abort();
        drop(c);
    }
}

QStringList RemoteServer::pageUrls() const
{
    QList<QHostAddress> addresses;
    if (m_address == QHostAddress(QHostAddress::AnyIPv4) || m_address == QHostAddress(QHostAddress::Any)) {
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal())
                addresses.append(a);
        if (addresses.isEmpty())
            addresses.append(QHostAddress(QHostAddress::LocalHost));
    } else {
        addresses.append(m_address);
    }
    QStringList urls;
    for (const QHostAddress &a : addresses) {
        QUrl u;
        u.setScheme(QStringLiteral("http"));
        u.setHost(a.toString());
        u.setPort(m_port);
        u.setPath(QStringLiteral("/"));
        u.setQuery(QStringLiteral("token=") + QString::fromLatin1(m_token));
        urls.append(u.toString(QUrl::FullyEncoded));
    }
    return urls;
}

void RemoteServer::setBacklight(int level)
{
    if (level == m_backlight)
        return;
    m_backlight = level;
    stateChanged();
}

QJsonObject RemoteServer::state() const
{
    QJsonObject s{{QStringLiteral("type"), QStringLiteral("state")}};
    const RouteState &r = m_ride.route();
    const bool set = m_ride.hasRoute();
    s.insert(QStringLiteral("routeSet"), set);
    s.insert(QStringLiteral("route"), set ? QJsonValue(r.routeText) : QJsonValue());
    s.insert(QStringLiteral("section"), set ? QJsonValue(int(r.startSection)) : QJsonValue());
    if (set && r.currentStop >= 0 && r.currentStop < r.stopCount) {
        s.insert(QStringLiteral("stop"), QJsonObject{{QStringLiteral("number"), r.currentStop + 1},
                                                     {QStringLiteral("count"), int(r.stopCount)},
                                                     {QStringLiteral("name"), m_data.row(r.currentStop + 1).name}});
    } else {
        s.insert(QStringLiteral("stop"), QJsonValue());
    }
    QJsonObject fares;
    for (int n = 1; n <= 70; ++n) {
        const QVariant v = m_board.cellValue(n);
        bool isNumber = false;
        const int fare = v.toInt(&isNumber);
        if (isNumber && fare != 0) // a cell with 0 is dark
            fares.insert(QString::number(n), fare);
        else if (!isNumber && !v.toString().isEmpty())
            fares.insert(QString::number(n), v.toString());
    }
    s.insert(QStringLiteral("fares"), fares);
    s.insert(QStringLiteral("cleared"), m_ride.displayCleared());
    s.insert(QStringLiteral("lateNight"), m_ride.lateNight());
    s.insert(QStringLiteral("stepping"), m_ride.steppingEnabled());
    const char *run = "off";
    switch (m_ride.runState()) {
    case RideController::RunState::Running:
        run = "running";
        break;
    case RideController::RunState::Paused:
        run = "paused";
        break;
    case RideController::RunState::Off:
        break;
    }
    const AutoRun::Settings &a = m_ride.autoRunSettings();
    s.insert(QStringLiteral("run"), QJsonObject{{QStringLiteral("state"), QLatin1StringView(run)},
                                                {QStringLiteral("speed"), a.speed},
                                                {QStringLiteral("repeat"), a.repeat}});
    s.insert(QStringLiteral("speech"), QJsonObject{{QStringLiteral("available"), m_ride.speechAvailable()},
                                                   {QStringLiteral("usable"), m_ride.announcementsUsable()}});
    s.insert(QStringLiteral("backlight"), m_backlight);
    // No board style has a stop button yet.
    s.insert(QStringLiteral("stopButton"), QJsonValue());
    return s;
}

QByteArray RemoteServer::page(const QString &resource) const
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool RemoteServer::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Made where it answers: a command's pause runs the event loop, in which
    // the client may go, and its socket with it.
    auto respond = [&request, socket] { return Http::responder(request, socket); };
    // Nothing, not even whether the place exists, without the token.
    if (m_token.isEmpty() || !remote::tokensEqual(tokenOf(request), m_token)) {
        respond().write(Status::Unauthorized);
        return true;
    }
    const QString path = request.url().path();
    const QByteArray origin = request.value("origin");
    if (!origin.isEmpty() && !remote::sameOrigin(origin, request.value("host"))) {
        respond().write(Status::Forbidden);
        return true;
    }
    const bool upgrade = request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
    if (upgrade) {
        if (path != u"/ws") {
            respond().write(Status::NotFound);
            return true;
        }
        if (int(m_clients.size()) >= remote::kMaxSockets) {
            respond().write(Status::ServiceUnavailable);
            return true;
        }
        socket->setProperty(kWebSocketProperty, true); // no longer bound by the idle time
        return true; // the WebSocket server answers it (takeWebSockets)
    }
    const auto method = request.method();
    const bool get = method == QHttpServerRequest::Method::Get;
    const QByteArray json = "application/json";
    auto send = [&respond](const QByteArray &body, const QByteArray &type, Status status = Status::Ok) {
        respond().write(body,
                        {{"Content-Type", type},
                         {"Cache-Control", "no-store"},
                         {"Referrer-Policy", "no-referrer"},
                         {"X-Content-Type-Options", "nosniff"},
                         {"X-Frame-Options", "DENY"}},
                        status);
    };
    auto sendJson = [&send, &json](const QJsonObject &o, Status status = Status::Ok) {
        send(QJsonDocument(o).toJson(QJsonDocument::Compact), json, status);
    };
    if (get && (path == u"/" || path == u"/board")) {
        send(page(path == u"/" ? QStringLiteral(":/remote/console.html") : QStringLiteral(":/remote/board.html")),
             "text/html; charset=utf-8");
    } else if (get && path == u"/api/state") {
        sendJson(state());
    } else if (method == QHttpServerRequest::Method::Post && path == u"/api/command") {
        const QByteArray body = request.body();
        if (body.size() > remote::kMaxMessageBytes) {
            sendJson(remote::errorAnswer(QStringLiteral("message too large")), Status::PayloadTooLarge);
            return true;
        }
        if (!takeCommand()) {
            sendJson(remote::errorAnswer(QStringLiteral("too many commands (at most %1 a second)")
                                             .arg(remote::kMaxCommandsPerSecond)),
                     Status::TooManyRequests);
            return true;
        }
        const remote::Parsed p = remote::parseCommand(body);
        if (!p.command) {
            sendJson(remote::errorAnswer(p.error, p.id), Status::BadRequest);
        } else if (p.command->kind == remote::Command::Kind::WatchBoard
                   || p.command->kind == remote::Command::Kind::UnwatchBoard) {
            sendJson(remote::errorAnswer(QStringLiteral("the board's frames come over a WebSocket"), p.id),
                     Status::BadRequest);
        } else if (m_running) {
            sendJson(remote::errorAnswer(QStringLiteral("busy: a command is being carried out"), p.id),
                     Status::ServiceUnavailable);
        } else {
            const QPointer<QTcpSocket> alive(socket);
            const QJsonObject answer = run(*p.command, nullptr);
            if (alive)
                sendJson(answer);
        }
    } else if (path == u"/" || path == u"/board" || path.startsWith(u"/api/")) {
        respond().write(Status::MethodNotAllowed);
    } else {
        respond().write(Status::NotFound);
    }
    return true;
}

void RemoteServer::takeWebSockets()
{
    while (m_http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> ws = m_http->nextPendingWebSocketConnection();
        if (!ws)
            continue;
        // Its opening was let through only with the token and from the same
        // origin; a refused one was answered already and ends here.
        const QUrl url = ws->requestUrl();
        const QByteArray token = QUrlQuery(url).queryItemValue(QStringLiteral("token")).toLatin1();
        const QByteArray host = url.authority(QUrl::FullyEncoded).toLatin1();
        if (!remote::tokensEqual(token, m_token) || (!ws->origin().isEmpty()
                                                     && !remote::sameOrigin(ws->origin().toLatin1(), host))
            || url.path() != u"/ws" || int(m_clients.size()) >= remote::kMaxSockets) {
            ws->abort();
            continue;
        }
        // Up to this a message too large is answered with an error; beyond it
        // the socket is closed (1009, too big), unread.
        ws->setMaxAllowedIncomingMessageSize(quint64(remote::kMaxSocketMessageBytes));
        ws->setMaxAllowedIncomingFrameSize(quint64(remote::kMaxSocketMessageBytes));
        auto client = std::make_unique<Client>();
        client->socket = std::move(ws);
        Client *c = client.get();
        connect(c->socket.get(), &QWebSocket::textMessageReceived, this,
                [this, c](const QString &text) { onMessage(c, text); });
        connect(c->socket.get(), &QWebSocket::binaryMessageReceived, this, [c](const QByteArray &) {
            c->socket->sendTextMessage(QString::fromUtf8(
                QJsonDocument(remote::errorAnswer(QStringLiteral("messages are JSON text"))).toJson(QJsonDocument::Compact)));
        });
        connect(c->socket.get(), &QWebSocket::disconnected, this, [this, c] {
            QMetaObject::invokeMethod(this, [this, c] { drop(c); }, Qt::QueuedConnection);
        });
        m_clients.push_back(std::move(client));
        c->socket->sendTextMessage(QString::fromUtf8(QJsonDocument(state()).toJson(QJsonDocument::Compact)));
    }
}

void RemoteServer::drop(Client *client)
{
    if (m_running) {
        // A command runs the event loop (a route setting's pause), maybe from
        // inside this socket's own signal: it goes once the command is done.
        m_dropLater.push_back(client);
        return;
    }
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [client](const std::unique_ptr<Client> &c) { return c.get() == client; });
    if (it == m_clients.end())
        return;
    std::erase_if(m_queue, [client](const Pending &p) { return p.client == client; });
    (*it)->socket->disconnect(this);
    (*it)->socket.release()->deleteLater();
    m_clients.erase(it);
    watchersChanged();
}

void RemoteServer::onMessage(Client *client, const QString &text)
{
    auto answer = [client](const QJsonObject &o) {
        client->socket->sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    };
    if (!takeCommand()) {
        answer(remote::errorAnswer(
            QStringLiteral("too many commands (at most %1 a second)").arg(remote::kMaxCommandsPerSecond)));
        return;
    }
    const remote::Parsed p = remote::parseCommand(text.toUtf8());
    if (!p.command) {
        answer(remote::errorAnswer(p.error, p.id));
        return;
    }
    m_queue.push_back({client, *p.command});
    runQueued();
}

void RemoteServer::runQueued()
{
    // A route setting's pause lets events through: what comes meanwhile
    // waits for it, in order.
    if (m_running)
        return;
    while (!m_queue.empty()) {
        const Pending next = m_queue.front();
        m_queue.pop_front();
        const QJsonObject answer = run(next.command, next.client);
        const bool stillThere = std::any_of(m_clients.cbegin(), m_clients.cend(),
                                            [&next](const std::unique_ptr<Client> &c) { return c.get() == next.client; });
        if (stillThere)
            next.client->socket->sendTextMessage(
                QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
    }
}

bool RemoteServer::takeCommand()
{
    const qint64 second = m_clock.now().toMSecsSinceEpoch() / 1000;
    if (second != m_second) {
        m_second = second;
        m_commandsThisSecond = 0;
    }
    if (m_commandsThisSecond >= remote::kMaxCommandsPerSecond)
        return false;
    ++m_commandsThisSecond;
    return true;
}

QJsonObject RemoteServer::run(const remote::Command &c, Client *from)
{
    using Kind = remote::Command::Kind;
    m_running = true;
    m_notice.clear();
    QJsonObject answer = remote::okAnswer(c.id);
    switch (c.kind) {
    case Kind::Route:
        emit routeRequested(RouteEntry{c.route, c.section});
        break;
    case Kind::Step:
        if (!m_ride.steppingEnabled())
            answer = remote::errorAnswer(QStringLiteral("no stepping now: no route is set, or the display is cleared"), c.id);
        m_ride.step(c.on ? StepDirection::Forward : StepDirection::Back);
        break;
    case Kind::Clear:
        m_ride.setDisplayCleared(c.on);
        break;
    case Kind::LateNight:
        m_ride.setLateNight(c.on);
        break;
    case Kind::Announce:
        if (!m_ride.announcementsUsable())
            answer = remote::errorAnswer(QStringLiteral("the announcements cannot be used now"), c.id);
        else if (c.on)
            m_ride.announceNext();
        else
            m_ride.announcePrevious();
        break;
    case Kind::StopSpeech:
        m_ride.stopSpeech();
        break;
    case Kind::Run:
        if (!m_ride.hasRoute() || m_ride.displayCleared())
            answer = remote::errorAnswer(QStringLiteral("no automatic run now: no route is set, or the display is cleared"), c.id);
        m_ride.runAutoRun();
        break;
    case Kind::Pause:
        m_ride.pauseAutoRun();
        break;
    case Kind::End:
        m_ride.endAutoRun();
        break;
    case Kind::AutoRun:
        emit autoRunChoicesRequested(c.speed, c.repeat);
        break;
    case Kind::Backlight:
        emit backlightRequested(c.level);
        break;
    case Kind::State:
        answer = state();
        if (c.id.isString() || c.id.isDouble())
            answer.insert(QStringLiteral("id"), c.id);
        break;
    case Kind::WatchBoard:
        if (from) {
            from->view = QSize(c.width, c.height);
            from->frames.reset();
            from->sent = QImage();
            watchersChanged();
        }
        break;
    case Kind::UnwatchBoard:
        if (from) {
            from->view = QSize();
            from->frames.reset();
            from->sent = QImage();
            watchersChanged();
        }
        break;
    }
    if (!m_notice.isEmpty() && c.kind == Kind::Route)
        answer = remote::errorAnswer(m_notice, c.id);
    m_running = false;
    if (!m_dropLater.empty()) {
        QMetaObject::invokeMethod(this, [this] {
            const std::vector<Client *> gone = std::exchange(m_dropLater, {});
            for (Client *g : gone)
                drop(g);
        }, Qt::QueuedConnection);
    }
    stateChanged();
    if (!m_queue.empty())
        QMetaObject::invokeMethod(this, &RemoteServer::runQueued, Qt::QueuedConnection);
    return answer;
}

void RemoteServer::stateChanged()
{
    if (!m_clients.empty())
        m_stateTimer.start();
}

void RemoteServer::sendState()
{
    const QString text = QString::fromUtf8(QJsonDocument(state()).toJson(QJsonDocument::Compact));
    for (const auto &c : m_clients)
        c->socket->sendTextMessage(text);
}

void RemoteServer::watchersChanged()
{
    const bool watched = std::any_of(m_clients.cbegin(), m_clients.cend(),
                                     [](const std::unique_ptr<Client> &c) { return c->view.isValid(); });
    if (watched && !m_frameTimer.isActive()) {
        m_frameTimer.start();
        QTimer::singleShot(0, this, &RemoteServer::sendFrames); // the first frame at once
    } else if (!watched) {
        m_frameTimer.stop();
    }
}

void RemoteServer::sendFrames()
{
    const QSize board = m_frames.frameSize();
    if (board.isEmpty())
        return;
    for (const auto &c : m_clients) {
        if (!c->view.isValid() || c->socket->bytesToWrite() > kMaxFrameBacklog)
            continue; // a slow page skips frames rather than queueing them
        const QSize fitted = board.scaled(c->view, Qt::KeepAspectRatio);
        if (!c->frames || c->boardSize != board) {
            // Drawn at the board's size times a whole factor at least as large
            // as the view (repaints tell what changed at that size).
            const int factor = std::clamp(int(std::ceil(double(fitted.width()) / board.width())), 1, kMaxDrawFactor);
            c->frames = std::make_unique<FrameBuffer>(m_frames, board * factor, factor);
            c->boardSize = board;
            c->sent = QImage();
        }
        const QImage frame = c->frames->frame();
        if (frame.isNull() || frame == c->sent)
            continue;
        c->sent = frame;
        const QImage shown = frame.size() == fitted ? frame
                                                     : frame.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        shown.save(&buffer, "JPEG", kFrameJpegQuality);
        c->socket->sendBinaryMessage(bytes);
    }
}
