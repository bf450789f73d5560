// The remote control over the loopback, in the whole program: what it
// refuses (each refusal a row), the commands and the state they lead to, the
// token kept and renewed, and the board's frames for a page that watches.
#include "remote/RemoteClient.h"

#include "console/frmCtl.h"
#include "panel/Form1.h"
#include "remote/RemoteProtocol.h"
#include "settings/ProgramConfig.h"

#include <QComboBox>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace remotetest;

template <>
struct testing::Access<RemoteServer> {
    static bool framesRunning(const RemoteServer &s) { return s.m_frameTimer.isActive(); }
    static int sockets(const RemoteServer &s) { return int(s.m_clients.size()); }
};

class TestRemoteServer : public QObject {
    Q_OBJECT
private slots:
    void listenAddresses_data();
    void listenAddresses();
    void messagesRefused_data();
    void messagesRefused();
    void httpRefusals_data();
    void httpRefusals();
    void socketRefusals_data();
    void socketRefusals();
    void tooManyCommandsInASecond();
    void socketsBoundedAndLetGo();
    void idleConnectionsLetGo();
    void commandsDriveTheRide();
    void malformedMessageKeepsTheSocket();
    void tokenKeptAndRenewed();
    void boardFramesOnlyWhileWatched();
    void offWithoutTheOption();
};

void TestRemoteServer::listenAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: refused
    QTest::addColumn<int>("port");
    QTest::newRow("port only: loopback") << u"8080"_s << u"127.0.0.1"_s << 8080;
    QTest::newRow("any free port") << u"0"_s << u"127.0.0.1"_s << 0;
    QTest::newRow("all IPv4") << u"0.0.0.0:8080"_s << u"0.0.0.0"_s << 8080;
    QTest::newRow("localhost") << u"localhost:9"_s << u"127.0.0.1"_s << 9;
    QTest::newRow("IPv6") << u"[::1]:8080"_s << u"::1"_s << 8080;
    QTest::newRow("IPv6 without brackets") << u"::1:8080"_s << u""_s << 0;
    QTest::newRow("a name") << u"example.org:80"_s << u""_s << 0;
    QTest::newRow("port too large") << u"65536"_s << u""_s << 0;
    QTest::newRow("no port") << u"127.0.0.1:"_s << u""_s << 0;
    QTest::newRow("signed port") << u"+80"_s << u""_s << 0;
    QTest::newRow("empty") << u""_s << u""_s << 0;
}

void TestRemoteServer::listenAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(int, port);
    QString why;
    const std::optional<remote::ListenAddress> a = remote::parseListen(text, &why);
    if (address.isEmpty()) {
        QVERIFY(!a);
        QVERIFY(!why.isEmpty());
        return;
    }
    QVERIFY2(a, qPrintable(why));
    QCOMPARE(a->address, QHostAddress(address));
    QCOMPARE(int(a->port), port);
}

void TestRemoteServer::messagesRefused_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("error"); // a part of the error told
    QTest::newRow("not JSON") << QByteArray("{\"cmd\":") << u"not JSON"_s;
    QTest::newRow("an array") << QByteArray("[\"step\"]") << u"JSON object"_s;
    QTest::newRow("no cmd") << QByteArray("{}") << u"no \"cmd\""_s;
    QTest::newRow("unknown cmd") << QByteArray("{\"cmd\":\"format\"}") << u"unknown cmd"_s;
    QTest::newRow("route with a path") << QByteArray("{\"cmd\":\"route\",\"route\":\"../12\"}") << u"digits"_s;
    QTest::newRow("route as a number") << QByteArray("{\"cmd\":\"route\",\"route\":12}") << u"digits"_s;
    QTest::newRow("route too long") << QByteArray("{\"cmd\":\"route\",\"route\":\"123456\"}") << u"digits"_s;
    QTest::newRow("section not digits") << QByteArray("{\"cmd\":\"route\",\"route\":\"1\",\"section\":\"a\"}")
                                        << u"section"_s;
    QTest::newRow("step sideways") << QByteArray("{\"cmd\":\"step\",\"direction\":\"up\"}") << u"direction"_s;
    QTest::newRow("speed not a factor") << QByteArray("{\"cmd\":\"autoRun\",\"speed\":3}") << u"speed"_s;
    QTest::newRow("backlight 3") << QByteArray("{\"cmd\":\"backlight\",\"level\":3}") << u"level"_s;
    QTest::newRow("clear without on") << QByteArray("{\"cmd\":\"clear\"}") << u"\"on\""_s;
    QTest::newRow("huge view") << QByteArray("{\"cmd\":\"watchBoard\",\"width\":100000,\"height\":10}")
                               << u"width"_s;
    QTest::newRow("too large") << QByteArray("{\"cmd\":\"state\",\"pad\":\"") + QByteArray(5000, 'x') + "\"}"
                               << u"too large"_s;
}

void TestRemoteServer::messagesRefused()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, error);
    const remote::Parsed p = remote::parseCommand(message);
    QVERIFY(!p.command);
    QVERIFY2(p.error.contains(error), qPrintable(p.error));
}

void TestRemoteServer::httpRefusals_data()
{
    QTest::addColumn<QByteArray>("request"); // "TOKEN" stands for the right token
    QTest::addColumn<int>("status");         // 0: closed without an answer
    QTest::newRow("no token") << get("/api/state") << 401;
    QTest::newRow("no token, page") << get("/") << 401;
    QTest::newRow("no token, unknown place") << get("/etc/passwd") << 401;
    QTest::newRow("wrong token") << get("/api/state?token=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") << 401;
    QTest::newRow("token's first half") << get("/api/state?token=HALF") << 401;
    QTest::newRow("wrong bearer") << get("/api/state", "Authorization: Bearer nope\r\n") << 401;
    QTest::newRow("other origin") << post("/api/command?token=TOKEN", "{\"cmd\":\"state\"}",
                                         "Origin: http://evil.example\r\n")
                                  << 403;
    QTest::newRow("body too large") << post("/api/command?token=TOKEN", "{\"pad\":\"" + QByteArray(5000, 'x') + "\"}")
                                    << 413;
    QTest::newRow("request too large") << post("/api/command?token=TOKEN", QByteArray(40000, ' ')) << 0;
    QTest::newRow("malformed") << post("/api/command?token=TOKEN", "{\"cmd\":") << 400;
    QTest::newRow("not a command place") << get("/api/command?token=TOKEN") << 405;
    QTest::newRow("a file's name") << get("/console.html?token=TOKEN") << 404;
}

void TestRemoteServer::httpRefusals()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    Program p({u"--remote"_s, u"127.0.0.1:0"_s});
    QVERIFY(p.server());
    request.replace("TOKEN", p.token());
    request.replace("HALF", p.token().left(16));
    const HttpAnswer a = exchange(p.port(), request);
    QCOMPARE(a.status, status);
    if (status == 401)
        QVERIFY2(a.body.isEmpty(), a.body.constData()); // no detail
    // The server goes on answering the right requests.
    QCOMPARE(exchange(p.port(), get("/api/state?token=" + p.token())).status, 200);
}

void TestRemoteServer::socketRefusals_data()
{
    QTest::addColumn<QString>("token"); // "TOKEN": the right one
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right token, no origin (a script)") << u"TOKEN"_s << u""_s << true;
    QTest::newRow("right token, same origin") << u"TOKEN"_s << u"http://127.0.0.1:PORT"_s << true;
    QTest::newRow("no token") << u""_s << u""_s << false;
    QTest::newRow("wrong token") << u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s << u""_s << false;
    QTest::newRow("other origin") << u"TOKEN"_s << u"http://evil.example"_s << false;
    QTest::newRow("other port") << u"TOKEN"_s << u"http://127.0.0.1:1"_s << false;
}

void TestRemoteServer::socketRefusals()
{
    QFETCH(QString, token);
    QFETCH(QString, origin);
    QFETCH(bool, opens);
    Program p({u"--remote"_s, u"127.0.0.1:0"_s});
    token.replace(u"TOKEN"_s, QString::fromLatin1(p.token()));
    origin.replace(u"PORT"_s, QString::number(p.port()));
    Socket s(p.port(), token.toLatin1(), origin);
    QCOMPARE(s.opened(), opens);
    if (opens) {
        // The state comes first.
        QVERIFY(waitFor([&] { return !s.texts.isEmpty(); }));
        QCOMPARE(s.texts.first().value(u"type"_s).toString(), u"state"_s);
    } else {
        QVERIFY(s.texts.isEmpty());
    }
}

void TestRemoteServer::tooManyCommandsInASecond()
{
    Program p({u"--remote"_s, u"127.0.0.1:0"_s});
    const QByteArray state = post("/api/command?token=" + p.token(), "{\"cmd\":\"state\"}");
    for (int i = 0; i < remote::kMaxCommandsPerSecond; ++i)
        QCOMPARE(exchange(p.port(), state).status, 200);
    const HttpAnswer refused = exchange(p.port(), state);
    QCOMPARE(refused.status, 429);
    Socket s(p.port(), p.token());
    QVERIFY(s.opened());
    QVERIFY(s.command({{u"cmd"_s, u"state"_s}}).isEmpty()); // no answer with its id
    QVERIFY(s.texts.last().value(u"error"_s).toString().contains(u"too many"_s));
    // The next second takes commands again.
    p.services.clock.set(p.services.clock.now().addSecs(1));
    QCOMPARE(exchange(p.port(), state).status, 200);
}

void TestRemoteServer::socketsBoundedAndLetGo()
{
    Program p({u"--remote"_s, u"127.0.0.1:0"_s});
    // Many more sockets than the bound, one after another: each one gone
    // frees its place.
    for (int i = 0; i < 3 * remote::kMaxConnections; ++i) {
        Socket s(p.port(), p.token());
        QVERIFY2(s.opened(), qPrintable(u"socket %1"_s.arg(i)));
        s.ws.close();
        QVERIFY(waitFor([&] { return s.closed; }));
    }
    // At once: up to the bound of sockets, then refused until one goes.
    std::vector<std::unique_ptr<Socket>> open;
    for (int i = 0; i < remote::kMaxSockets; ++i) {
        open.push_back(std::make_unique<Socket>(p.port(), p.token()));
        QVERIFY(open.back()->opened());
    }
    {
        Socket refused(p.port(), p.token());
        QVERIFY(!refused.opened());
    }
    QCOMPARE(exchange(p.port(), get("/api/state?token=" + p.token())).status, 200); // HTTP still answered
    open.front()->ws.close();
    QVERIFY(waitFor([&] { return open.front()->closed; }));
    QVERIFY(waitFor([&] { return testing::Access<RemoteServer>::sockets(*p.server()) < remote::kMaxSockets; }));
    Socket again(p.port(), p.token());
    QVERIFY(again.opened());
}

void TestRemoteServer::idleConnectionsLetGo()
{
    Program p({u"--remote"_s, u"127.0.0.1:0"_s});
    Socket page(p.port(), p.token());
    QVERIFY(page.opened());
    // Places held by connections that ask nothing ...
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < remote::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, p.port());
    }
    QVERIFY(waitFor([&] {
        return std::all_of(idle.cbegin(), idle.cend(), [](const auto &s) { return s->state() != QAbstractSocket::ConnectingState; });
    }));
    QCOMPARE(exchange(p.port(), get("/api/state?token=" + p.token())).status, 0); // the places are full
    // ... are let go once they have asked nothing for the first request's time.
    p.services.scheduler.advance(remote::kFirstRequestMs + 1000);
    QVERIFY(waitFor([&] {
        return std::all_of(idle.cbegin(), idle.cend(), [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; });
    }));
    QCOMPARE(exchange(p.port(), get("/api/state?token=" + p.token())).status, 200);
    // A WebSocket stays however long it is quiet.
    p.services.scheduler.advance(10 * remote::kIdleMs);
    QCOMPARE(page.command({{u"cmd"_s, u"state"_s}}).value(u"type"_s).toString(), u"state"_s);
}

void TestRemoteServer::commandsDriveTheRide()
{
    Program p({u"--remote"_s, u"127.0.0.1:0"_s});
    Socket s(p.port(), p.token());
    QVERIFY(s.opened());
    frmCtl &console = p.app.console();
    auto *forward = console.findChild<QPushButton *>(u"Command2(1)"_s);
    QVERIFY(!forward->isEnabled());
    // Stepping before any route: refused, said so.
    QCOMPARE(s.command({{u"cmd"_s, u"step"_s}, {u"direction"_s, u"forward"_s}}).value(u"type"_s).toString(), u"error"_s);

    QCOMPARE(s.command({{u"cmd"_s, u"route"_s}, {u"route"_s, u"1"_s}, {u"section"_s, u"1"_s}}).value(u"type"_s).toString(),
             u"ok"_s);
    QVERIFY(forward->isEnabled()); // the console's own button follows
    QJsonObject st = s.stateWhen([](const QJsonObject &o) { return o.value(u"routeSet"_s).toBool(); });
    QCOMPARE(st.value(u"route"_s).toString(), u"1"_s);
    QCOMPARE(st.value(u"stop"_s).toObject().value(u"number"_s).toInt(), 1);
    const QString firstName = p.app.data().row(1).name;
    QVERIFY(!firstName.isEmpty());
    QCOMPARE(st.value(u"stop"_s).toObject().value(u"name"_s).toString(), firstName);
    // The fares by ticket number are what the cells show.
    const QJsonObject fares = st.value(u"fares"_s).toObject();
    QVERIFY(!fares.isEmpty());
    for (auto it = fares.begin(); it != fares.end(); ++it)
        QCOMPARE(it.value().toVariant().toString(), p.app.panel().cellValue(it.key().toInt()).toString());

    // データ送り from the phone and from the console step the same ride.
    QCOMPARE(s.command({{u"cmd"_s, u"step"_s}, {u"direction"_s, u"forward"_s}}).value(u"type"_s).toString(), u"ok"_s);
    st = s.stateWhen([](const QJsonObject &o) { return o.value(u"stop"_s).toObject().value(u"number"_s).toInt() == 2; });
    QCOMPARE(st.value(u"stop"_s).toObject().value(u"name"_s).toString(), p.app.data().row(2).name);
    forward->click();
    s.stateWhen([](const QJsonObject &o) { return o.value(u"stop"_s).toObject().value(u"number"_s).toInt() == 3; });
    QCOMPARE(int(p.app.data().route.currentStop), 2);

    // A single command over plain HTTP, and the state read.
    const HttpAnswer back =
        exchange(p.port(), post("/api/command", "{\"cmd\":\"step\",\"direction\":\"back\"}",
                                "Authorization: Bearer " + p.token() + "\r\n"));
    QCOMPARE(back.status, 200);
    const HttpAnswer read = exchange(p.port(), get("/api/state?token=" + p.token()));
    QCOMPARE(QJsonDocument::fromJson(read.body).object().value(u"stop"_s).toObject().value(u"number"_s).toInt(), 2);

    // 表示消去: the console's switch follows, and stepping stops.
    s.command({{u"cmd"_s, u"clear"_s}, {u"on"_s, true}});
    QVERIFY(console.findChild<QPushButton *>(u"Check1"_s)->isChecked());
    st = s.stateWhen([](const QJsonObject &o) { return o.value(u"cleared"_s).toBool(); });
    QVERIFY(!st.value(u"stepping"_s).toBool());
    s.command({{u"cmd"_s, u"clear"_s}, {u"on"_s, false}});
    s.stateWhen([](const QJsonObject &o) { return !o.value(u"cleared"_s).toBool(); });

    // The backlight and the run's choices go to the console's own controls.
    s.command({{u"cmd"_s, u"backlight"_s}, {u"level"_s, 2}});
    QCOMPARE(console.backlightIndex(), 2);
    QVERIFY(console.findChild<QPushButton *>(u"Option4(2)"_s)->isChecked());
    QCOMPARE(s.stateWhen([](const QJsonObject &o) { return o.value(u"backlight"_s).toInt() == 2; })
                 .value(u"backlight"_s)
                 .toInt(),
             2);
    s.command({{u"cmd"_s, u"autoRun"_s}, {u"speed"_s, 5}, {u"repeat"_s, true}});
    st = s.stateWhen([](const QJsonObject &o) { return o.value(u"run"_s).toObject().value(u"speed"_s).toInt() == 5; });
    QVERIFY(st.value(u"run"_s).toObject().value(u"repeat"_s).toBool());
    QCOMPARE(console.findChild<QComboBox *>(u"cboAutoSpeed"_s)->currentData().toInt(), 5);
    QVERIFY(console.findChild<QCheckBox *>(u"chkAutoRepeat"_s)->isChecked());

    // The automatic run started and paused from the phone.
    s.command({{u"cmd"_s, u"run"_s}});
    s.stateWhen([](const QJsonObject &o) { return o.value(u"run"_s).toObject().value(u"state"_s) == u"running"_s; });
    s.command({{u"cmd"_s, u"pause"_s}});
    st = s.stateWhen([](const QJsonObject &o) { return o.value(u"run"_s).toObject().value(u"state"_s) == u"paused"_s; });
    QCOMPARE(st.value(u"run"_s).toObject().value(u"state"_s).toString(), u"paused"_s);

    // A route that does not exist: the refusal is the answer, the ride stays.
    const QJsonObject missing = s.command({{u"cmd"_s, u"route"_s}, {u"route"_s, u"99999"_s}});
    QCOMPARE(missing.value(u"type"_s).toString(), u"error"_s);
    QVERIFY(forward->isEnabled());
}

void TestRemoteServer::malformedMessageKeepsTheSocket()
{
    Program p({u"--remote"_s, u"127.0.0.1:0"_s});
    Socket s(p.port(), p.token());
    QVERIFY(s.opened());
    s.ws.sendTextMessage(u"{\"cmd\": \"step\", "_s);
    QVERIFY(waitFor([&] { return !s.texts.isEmpty() && s.texts.last().value(u"type"_s) == u"error"_s; }));
    QVERIFY(s.texts.last().value(u"error"_s).toString().startsWith(u"not JSON"_s));
    s.ws.sendBinaryMessage("\x01\x02");
    QVERIFY(waitFor([&] { return s.texts.last().value(u"error"_s).toString().contains(u"JSON text"_s); }));
    // A message larger than a command's bound is refused, the socket kept ...
    s.ws.sendTextMessage(QString(int(remote::kMaxMessageBytes) + 10, u'x'));
    QVERIFY(waitFor([&] { return s.texts.last().value(u"error"_s).toString().contains(u"too large"_s); }));
    const QJsonObject st = s.command({{u"cmd"_s, u"state"_s}});
    QCOMPARE(st.value(u"type"_s).toString(), u"state"_s);
    QVERIFY(!s.closed);
    // ... and one beyond the socket's bound closes it unread, as too big.
    s.ws.sendTextMessage(QString(int(remote::kMaxSocketMessageBytes) + 10, u'x'));
    QVERIFY(waitFor([&] { return s.closed; }));
    QCOMPARE(s.ws.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
}

void TestRemoteServer::tokenKeptAndRenewed()
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(u"fareboard.conf"_s);
    QByteArray first;
    {
        TestServices services;
        Application app(services.services);
        ProgramAccess::useFiles(app, dir.filePath(u"fareboard.in4"_s), conf);
        app.start(parseCommandLine({u"fareboard"_s, u"--remote"_s, u"127.0.0.1:0"_s}));
        first = ProgramAccess::remote(app)->token();
        QVERIFY(remote::validToken(first));
        app.SaveConfig();
    }
    {
        // Kept: a paired phone stays paired; remote.listen alone turns it on.
        ProgramConfigFile f(conf);
        f.load();
        QCOMPARE(f.values().text(QLatin1String(remote::kTokenKey)).toLatin1(), first);
        f.values().setValue(QLatin1String(remote::kListenKey), u"127.0.0.1:0"_s);
        QVERIFY(f.save());
    }
    TestServices services;
    Application app(services.services);
    ProgramAccess::useFiles(app, dir.filePath(u"fareboard.in4"_s), conf);
    app.start(parseCommandLine({u"fareboard"_s}));
    RemoteServer *server = ProgramAccess::remote(app);
    QVERIFY(server);
    QCOMPARE(server->token(), first);
    QVERIFY(server->pageUrls().first().endsWith(u"/?token="_s + QString::fromLatin1(first)));

    Socket s(server->port(), first);
    QVERIFY(s.opened());
    // 更新 from the panel's menu: the old token opens nothing, the socket is let go.
    QMenu *menu = app.panel().contextMenu();
    QAction *renew = menu->findChild<QAction *>(u"remoteRenew"_s);
    QVERIFY(renew && renew->isVisible());
    renew->trigger();
    QVERIFY(server->token() != first);
    QVERIFY(waitFor([&] { return s.closed; }));
    QCOMPARE(exchange(server->port(), get("/api/state?token=" + first)).status, 401);
    QCOMPARE(exchange(server->port(), get("/api/state?token=" + server->token())).status, 200);
}

void TestRemoteServer::boardFramesOnlyWhileWatched()
{
    Program p({u"--remote"_s, u"127.0.0.1:0"_s, u"--route"_s, u"1"_s});
    QTRY_VERIFY_WITH_TIMEOUT(p.app.console().findChild<QPushButton *>(u"Command2(1)"_s)->isEnabled(), 10000);
    Socket control(p.port(), p.token());
    QVERIFY(control.opened());
    QVERIFY(!testing::Access<RemoteServer>::framesRunning(*p.server())); // nobody watches: nothing drawn

    Socket board(p.port(), p.token());
    QVERIFY(board.opened());
    QCOMPARE(board.command({{u"cmd"_s, u"watchBoard"_s}, {u"width"_s, 400}, {u"height"_s, 300}}).value(u"type"_s), u"ok"_s);
    QVERIFY(testing::Access<RemoteServer>::framesRunning(*p.server()));
    QVERIFY(waitFor([&] { return !board.frames.isEmpty(); }));
    const QImage first = QImage::fromData(board.frames.last());
    QVERIFY(!first.isNull());
    // Sized for the view: as wide as asked, the board's shape kept.
    const QSize boardSize = p.app.panel().boardRect().size();
    QCOMPARE(first.size(), boardSize.scaled(QSize(400, 300), Qt::KeepAspectRatio));
    QVERIFY(control.frames.isEmpty()); // a page that does not watch gets none

    const qsizetype before = board.frames.size();
    control.command({{u"cmd"_s, u"step"_s}, {u"direction"_s, u"forward"_s}});
    QVERIFY(waitFor([&] { return board.frames.size() > before; }));
    QVERIFY(QImage::fromData(board.frames.last()) != first);

    board.command({{u"cmd"_s, u"unwatchBoard"_s}});
    QVERIFY(!testing::Access<RemoteServer>::framesRunning(*p.server()));
}

void TestRemoteServer::offWithoutTheOption()
{
    Program p;
    QVERIFY(!p.server());
    QAction *show = p.app.panel().contextMenu()->findChild<QAction *>(u"remoteShow"_s);
    QVERIFY(show && !show->isVisible());
}

QTEST_MAIN(TestRemoteServer)
#include "tst_RemoteServer.moc"
