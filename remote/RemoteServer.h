#pragma once
// The remote control: an HTTP server with WebSockets on one port that serves
// the console page and the board page from the program's resources, takes
// the JSON commands of remote/RemoteProtocol.h and tells the state. Every
// request needs the token; the commands go to the ride controller (and what
// only the console holds, the keypad's route, the backlight and the run's
// choices, up by signals), so a remote press and a click never disagree.
// All of it runs in the window's thread without waiting: a socket is read
// when it has bytes, and a command that runs a route setting's pause holds
// the commands after it until it is done.
#include "platform/TestingAccess.h"
#include "remote/RemoteProtocol.h"
#include "route/RouteSetting.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class DataIo;
class FareBoard;
class FrameSource;
class QHttpServerRequest;
class QTcpSocket;
class QWebSocket;
class RideController;
class Scheduler;

class RemoteServer : public QObject {
    Q_OBJECT
public:
    // `frames` draws the board as it is shown; `clock` counts the commands of
    // each second; `scheduler` times the connections that ask nothing.
    RemoteServer(RideController &ride, const DataIo &data, const FareBoard &board, FrameSource &frames,
                 const Clock &clock, Scheduler &scheduler, QObject *parent = nullptr);
    ~RemoteServer() override;

    // Listens; false (with the reason, in English) when the port cannot be had.
    bool listen(const remote::ListenAddress &where);
    const QString &listenProblem() const { return m_listenProblem; }
    quint16 port() const { return m_port; }

    // The token every request must carry. A new one closes every connection
    // that came in with the old one.
    void setToken(const QByteArray &token);
    const QByteArray &token() const { return m_token; }
    // The console page with the token, for each address a phone can reach it
    // at (the one listened on, or each of the machine's when all are).
    QStringList pageUrls() const;

    // What only the console holds, as it is now.
    void setBacklight(int level);
    // The state: route, section, the stop shown, the fares by ticket number,
    // the display, the run and its choices, the announcements, the backlight.
    QJsonObject state() const;

signals:
    // What the console does itself: the route keyed (系統, digits, 区間,
    // digits, リセット), a backlight button, the run's speed and 繰り返し.
    void routeRequested(const RouteEntry &entry);
    void backlightRequested(int level);
    void autoRunChoicesRequested(std::optional<int> speed, std::optional<bool> repeat);

private:
    template <class> friend struct testing::Access; // tests only
    class Http;
    class Listener;
    struct Client;

    // An HTTP request or a WebSocket's opening request; true when answered
    // (or, for an opening that passed, to be taken by the WebSocket server).
    bool handle(const QHttpServerRequest &request, QTcpSocket *socket);
    void takeWebSockets();
    void onMessage(Client *client, const QString &text);
    void drop(Client *client);
    // A command now (HTTP) or after those before it (a WebSocket's).
    QJsonObject run(const remote::Command &command, Client *from);
    void runQueued();
    bool takeCommand(); // false: too many this second
    void stateChanged();
    void sendState();
    void sendFrames();
    void watchersChanged();
    QByteArray page(const QString &resource) const;

    RideController &m_ride;
    const DataIo &m_data;
    const FareBoard &m_board;
    FrameSource &m_frames;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    std::unique_ptr<Http> m_http;
    QString m_listenProblem;
    quint16 m_port = 0;
    QHostAddress m_address;
    QByteArray m_token;
    std::vector<std::unique_ptr<Client>> m_clients;
    struct Pending {
        Client *client;
        remote::Command command;
    };
    std::deque<Pending> m_queue;
    std::vector<Client *> m_dropLater; // gone while a command ran
    bool m_running = false; // a command is being carried out
    qint64 m_second = -1;   // the clock's second the count is for
    int m_commandsThisSecond = 0;
    int m_backlight = 0;
    QString m_notice; // the last refusal the ride told
    QTimer m_stateTimer; // one state message for a burst of changes
    QTimer m_frameTimer; // runs only while a board page watches
};
