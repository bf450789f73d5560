#pragma once
// The remote control's words: where the server listens, the access token and
// its comparison, the JSON commands a client sends (parsed with a size bound
// into a command or a clear error) and the state it is told. Qt Core only:
// the fuzz target and the server share it.
#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace remote {

// A message or request body larger than this is refused unread.
inline constexpr qsizetype kMaxMessageBytes = 4096;
// A WebSocket message larger than this closes its socket (1009, too big).
inline constexpr qsizetype kMaxSocketMessageBytes = 64 * 1024;
// An HTTP request (head and body) larger than this closes its connection.
inline constexpr qsizetype kMaxRequestBytes = 16 * 1024;
// Connections open at once (pages, sockets, scripts), and WebSockets among them.
inline constexpr int kMaxConnections = 16;
inline constexpr int kMaxSockets = 8;
// A connection is closed when it has asked nothing this long after it
// opened, or after its last answer (a WebSocket is not).
inline constexpr int kFirstRequestMs = 10000;
inline constexpr int kIdleMs = 30000;
// Commands taken in one second, from all clients together.
inline constexpr int kMaxCommandsPerSecond = 20;
// The board page's frames: at most this many a second, and at most this large.
inline constexpr int kMaxFramesPerSecond = 15;
inline constexpr int kMaxViewWidth = 3840;
inline constexpr int kMaxViewHeight = 2160;
// Route and section as the console's keypad takes them.
inline constexpr int kMaxRouteDigits = 5;
inline constexpr int kMaxSectionDigits = 3;

// The program configuration file's keys.
inline constexpr char kListenKey[] = "remote.listen";
inline constexpr char kTokenKey[] = "remote.token";

// "[ADDRESS:]PORT": an IPv4 address, "[IPv6]" or "localhost", and a port
// 0..65535 (0: any free port). Without an address: 127.0.0.1.
struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};
std::optional<ListenAddress> parseListen(const QString &text, QString *why = nullptr);

// A new token: 24 bytes from the system's strong random source, as 32
// characters of base64url.
QByteArray makeToken();
// A token as makeToken writes it (a stored one is used only then).
bool validToken(QByteArrayView token);
// Compared in time that does not depend on where they differ.
bool tokensEqual(QByteArrayView a, QByteArrayView b);

// "Origin" (a browser's, or empty) against "Host": the same place over http.
bool sameOrigin(QByteArrayView origin, QByteArrayView host);

struct Command {
    enum class Kind {
        Route,       // route, section: the route setting of リセット
        Step,        // forward: データ送り (true) / データ戻し
        Clear,       // on: 表示消去 (true) or the display restored
        Announce,    // forward: the announcements' 送り (true) / 戻し
        StopSpeech,  // ■
        Run,         // 自動運行: start or resume
        Pause,
        End,
        AutoRun,     // speed, repeat (each optional)
        Backlight,   // level 0 OFF, 1 ON1, 2 ON2
        LateNight,   // on: 深夜料金
        State,       // the state, answered
        WatchBoard,  // width, height: the board's frames from now on, for a view of that size
        UnwatchBoard,
    };
    Kind kind = Kind::State;
    QString route;
    QString section;
    bool on = false; // forward for Step and Announce
    int level = 0;
    std::optional<int> speed;
    std::optional<bool> repeat;
    int width = 0;
    int height = 0;
    QJsonValue id; // echoed in the answer when given (a string or a number)
};

struct Parsed {
    std::optional<Command> command;
    QString error;  // why not, in English, for the sender
    QJsonValue id;  // the message's id, when it had one
};
// One message: a JSON object with "cmd" and the command's fields; nothing
// else is read. Bytes beyond kMaxMessageBytes are refused unread.
Parsed parseCommand(QByteArrayView bytes);

// The answers: {"type":"ok"} / {"type":"error","error":...}, with the id.
QJsonObject okAnswer(const QJsonValue &id);
QJsonObject errorAnswer(const QString &error, const QJsonValue &id = QJsonValue());

} // namespace remote
