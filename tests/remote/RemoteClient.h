#pragma once
// The remote control's tests as a client on the loopback: raw HTTP
// exchanges (any header, any size) and a WebSocket that keeps what it got;
// each waits on the event loop, so the program's server in the same thread
// answers meanwhile.
#include "Application.h"
#include "CommandLine.h"
#include "TestServices.h"
#include "program/ProgramAccess.h"
#include "remote/RemoteServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>

#include <functional>

namespace remotetest {

// Runs the event loop until `done` (true) or a generous limit (false).
inline bool waitFor(const std::function<bool()> &done, int limitMs = 15000)
{
    QDeadlineTimer limit(limitMs);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The whole program on the sample routes with the remote control on a free port.
struct Program {
    QTemporaryDir dir;
    TestServices services;
    Application app{services.services};
    explicit Program(const QStringList &args = {})
    {
        ProgramAccess::useFiles(app, dir.filePath(QStringLiteral("fareboard.in4")),
                                dir.filePath(QStringLiteral("fareboard.conf")));
        app.start(parseCommandLine(QStringList{QStringLiteral("fareboard"), QStringLiteral("--fare-folder"),
                                               QStringLiteral(FAREBOARD_BINARY_DIR "/samples")}
                                   + args));
    }
    RemoteServer *server() { return ProgramAccess::remote(app); }
    quint16 port() { return server()->port(); }
    QByteArray token() { return server()->token(); }
};

struct HttpAnswer {
    int status = 0; // 0: the connection closed without an answer
    QByteArray head;
    QByteArray body;
};

// Sends `request` as it is and reads the answer (up to its Content-Length).
inline HttpAnswer exchange(quint16 port, const QByteArray &request)
{
    QByteArray got;
    bool closed = false;
    QTcpSocket s; // after what its signals write: it may tell its close as it goes
    s.connectToHost(QHostAddress::LocalHost, port);
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { got += s.readAll(); });
    QObject::connect(&s, &QTcpSocket::disconnected, [&] { closed = true; });
    QObject::connect(&s, &QTcpSocket::errorOccurred, [&] { closed = true; });
    QObject::connect(&s, &QTcpSocket::connected, [&] { s.write(request); });
    auto complete = [&] {
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        qsizetype length = 0;
        for (const QByteArray &line : got.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        return got.size() >= end + 4 + length;
    };
    waitFor([&] { return closed || complete(); });
    HttpAnswer a;
    const qsizetype end = got.indexOf("\r\n\r\n");
    if (end < 0)
        return a;
    a.head = got.left(end);
    a.body = got.mid(end + 4);
    const QList<QByteArray> status = a.head.split(' ');
    a.status = status.size() > 1 ? status[1].toInt() : 0;
    return a;
}

inline QByteArray get(const QByteArray &target, const QByteArray &headers = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

inline QByteArray post(const QByteArray &target, const QByteArray &body, const QByteArray &headers = {})
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n" + headers + "\r\n" + body;
}

// A WebSocket to the program that keeps every message.
struct Socket {
    QList<QJsonObject> texts;
    QList<QByteArray> frames;
    bool closed = false;
    QWebSocket ws; // last: it may tell its close as it goes
    explicit Socket(quint16 port, const QByteArray &token, const QString &origin = QString())
        : ws(origin)
    {
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString &t) {
            texts.append(QJsonDocument::fromJson(t.toUtf8()).object());
        });
        QObject::connect(&ws, &QWebSocket::binaryMessageReceived, [this](const QByteArray &b) { frames.append(b); });
        QObject::connect(&ws, &QWebSocket::disconnected, [this] { closed = true; });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2").arg(port).arg(QString::fromLatin1(token))));
    }
    bool opened()
    {
        return waitFor([this] { return ws.state() == QAbstractSocket::ConnectedState || closed; })
            && ws.state() == QAbstractSocket::ConnectedState;
    }
    // Sends a command and returns the answer to it (matched by its id).
    QJsonObject command(QJsonObject c)
    {
        static int id = 0;
        c.insert(QStringLiteral("id"), ++id);
        const int mine = id;
        ws.sendTextMessage(QString::fromUtf8(QJsonDocument(c).toJson(QJsonDocument::Compact)));
        QJsonObject answer;
        waitFor([&] {
            for (const QJsonObject &o : texts)
                if (o.value(QStringLiteral("id")).toInt() == mine) {
                    answer = o;
                    return true;
                }
            return closed;
        });
        return answer;
    }
    // The last state told, once `ok` holds for one.
    QJsonObject stateWhen(const std::function<bool(const QJsonObject &)> &ok)
    {
        QJsonObject found;
        waitFor([&] {
            for (qsizetype i = texts.size() - 1; i >= 0; --i)
                if (texts[i].value(QStringLiteral("type")) == QStringLiteral("state")) {
                    if (ok(texts[i])) {
                        found = texts[i];
                        return true;
                    }
                    break;
                }
            return false;
        });
        return found;
    }
};

} // namespace remotetest
