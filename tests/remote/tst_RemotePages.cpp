// The remote control's pages in a real browser: headless Chromium (Debian's,
// driven by its chromedriver over the WebDriver protocol) opens the board
// page and the console page of the whole program, presses データ送り on a
// phone-sized console, and the page shows the next stop as the program has
// it, while the board page's picture changes. Skipped, saying why, without
// chromium or chromedriver.
#include "TestOutput.h"
#include "remote/RemoteClient.h"

#include "console/frmCtl.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace remotetest;

namespace {

constexpr char kElementKey[] = "element-6066-11e4-a52e-4f735466cecf";

// chromedriver on a port of its own, and the sessions made through it.
class WebDriver {
public:
    WebDriver(const QString &driver, const QString &browser, const QString &folder)
        : m_browser(browser), m_folder(folder)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QDir(folder).filePath(u"chromedriver.log"_s));
        m_process.start(driver, {u"--port=%1"_s.arg(m_port)});
    }
    ~WebDriver()
    {
        for (const QString &s : m_sessions)
            call("DELETE", "/session/" + s.toLatin1());
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    bool ready()
    {
        return waitFor([this] {
            const QJsonObject o = call("GET", "/status");
            return o.value(u"value"_s).toObject().value(u"ready"_s).toBool();
        });
    }
    // A browser as a phone held upright (or another size), in a profile of its own.
    QString session(const QSize &window)
    {
        QJsonArray args{u"--headless"_s, u"--disable-gpu"_s, u"--disable-quic"_s, u"--no-first-run"_s,
                        u"--disable-background-networking"_s, u"--disable-component-update"_s, u"--disable-sync"_s,
                        u"--user-data-dir=%1"_s.arg(QDir(m_folder).filePath(u"profile%1"_s.arg(m_sessions.size()))),
                        u"--window-size=%1,%2"_s.arg(window.width()).arg(window.height())};
        if (geteuid() == 0)
            args.append(u"--no-sandbox"_s);
        const QJsonObject caps{{u"capabilities"_s,
                                QJsonObject{{u"alwaysMatch"_s,
                                             QJsonObject{{u"goog:chromeOptions"_s,
                                                          QJsonObject{{u"binary"_s, m_browser}, {u"args"_s, args}}}}}}}};
        const QJsonObject o = call("POST", "/session", caps);
        const QString id = o.value(u"value"_s).toObject().value(u"sessionId"_s).toString();
        if (!id.isEmpty())
            m_sessions.append(id);
        else
            qWarning() << "no session:" << o;
        return id;
    }
    void open(const QString &session, const QString &url)
    {
        call("POST", path(session, "/url"), QJsonObject{{u"url"_s, url}});
    }
    QJsonValue script(const QString &session, const QString &body)
    {
        return call("POST", path(session, "/execute/sync"), QJsonObject{{u"script"_s, body}, {u"args"_s, QJsonArray()}})
            .value(u"value"_s);
    }
    bool click(const QString &session, const QString &css)
    {
        const QJsonObject found = call("POST", path(session, "/element"),
                                       QJsonObject{{u"using"_s, u"css selector"_s}, {u"value"_s, css}});
        const QString element = found.value(u"value"_s).toObject().value(QLatin1String(kElementKey)).toString();
        if (element.isEmpty()) {
            qWarning() << "not found:" << css << found;
            return false;
        }
        call("POST", path(session, "/element/" + element.toLatin1() + "/click"), QJsonObject());
        return true;
    }
    QImage screenshot(const QString &session)
    {
        const QByteArray png =
            QByteArray::fromBase64(call("GET", path(session, "/screenshot")).value(u"value"_s).toString().toLatin1());
        return QImage::fromData(png, "PNG");
    }

private:
    static QByteArray path(const QString &session, const QByteArray &rest)
    {
        return "/session/" + session.toLatin1() + rest;
    }
    // One WebDriver request, answered while the program's event loop runs.
    QJsonObject call(const QByteArray &verb, const QByteArray &where, const QJsonObject &body = {})
    {
        QNetworkRequest request(QUrl(u"http://127.0.0.1:%1"_s.arg(m_port) + QString::fromLatin1(where)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        QNetworkReply *reply = m_network.sendCustomRequest(
            request, verb, verb == "GET" || verb == "DELETE" ? QByteArray() : QJsonDocument(body).toJson());
        waitFor([reply] { return reply->isFinished(); }, 60000);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    QString m_browser;
    QString m_folder;
    quint16 m_port = 0;
    QProcess m_process;
    QNetworkAccessManager m_network;
    QStringList m_sessions;
};

// The board page's picture, read back from the page: its size and a sum of its pixels.
const QString kPictureScript = uR"(
    const i = document.getElementById("board");
    if (!i.complete || !i.naturalWidth) return "";
    const c = document.createElement("canvas");
    c.width = i.naturalWidth; c.height = i.naturalHeight;
    const g = c.getContext("2d");
    g.drawImage(i, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let h = 0;
    for (let k = 0; k < d.length; k += 4) h = (h * 31 + d[k] + d[k + 1] * 7 + d[k + 2] * 13) >>> 0;
    return c.width + "x" + c.height + ":" + h;)"_s;

} // namespace

class TestRemotePages : public QObject {
    Q_OBJECT
private slots:
    void phoneStepsTheBoard();
};

void TestRemotePages::phoneStepsTheBoard()
{
    const QString driver = QStandardPaths::findExecutable(u"chromedriver"_s);
    const QString browser = QStandardPaths::findExecutable(u"chromium"_s);
    if (driver.isEmpty() || browser.isEmpty())
        QSKIP("chromium and chromedriver (Debian packages chromium, chromium-driver) are not installed");
    QTemporaryDir folder;
    Program p({u"--remote"_s, u"127.0.0.1:0"_s, u"--route"_s, u"1"_s});
    QVERIFY(p.server());
    QTRY_VERIFY_WITH_TIMEOUT(p.app.console().findChild<QPushButton *>(u"Command2(1)"_s)->isEnabled(), 10000);
    WebDriver web(driver, browser, folder.path());
    QVERIFY2(web.ready(), "chromedriver did not start");
    const QString page = p.server()->pageUrls().first();

    // The board page on a tablet-sized screen shows the board.
    const QString tablet = web.session(QSize(1024, 600));
    QVERIFY(!tablet.isEmpty());
    QString boardPage = page;
    boardPage.replace(u"/?token="_s, u"/board?token="_s);
    web.open(tablet, boardPage);
    QString before;
    QVERIFY(waitFor([&] {
        before = web.script(tablet, kPictureScript).toString();
        return !before.isEmpty();
    }));

    // The console page on a phone: connected, at the route's first stop.
    const QString phone = web.session(QSize(412, 915));
    QVERIFY(!phone.isEmpty());
    web.open(phone, page);
    auto shownStop = [&] { return web.script(phone, u"return document.body.dataset.stop || '';"_s).toString(); };
    QVERIFY(waitFor([&] { return shownStop() == u"1"_s; }));
    QCOMPARE(web.script(phone, u"return document.getElementById('stopName').textContent;"_s).toString(),
             p.app.data().row(1).name);

    QVERIFY(web.click(phone, u"#stepForward"_s));
    QVERIFY(waitFor([&] { return shownStop() == u"2"_s; }));
    QCOMPARE(int(p.app.data().route.currentStop), 1); // the program stepped, not only the page
    QCOMPARE(web.script(phone, u"return document.getElementById('stopName').textContent;"_s).toString(),
             p.app.data().row(2).name);
    // A picture of the phone's page for a person to look at.
    web.screenshot(phone).save(testOutputDir() + QStringLiteral("/remote-console.png"));

    // The tablet's board follows.
    QString after;
    QVERIFY(waitFor([&] {
        after = web.script(tablet, kPictureScript).toString();
        return !after.isEmpty() && after != before;
    }));
    QCOMPARE(after.section(u':', 0, 0), before.section(u':', 0, 0)); // the same size, another picture
    web.screenshot(tablet).save(testOutputDir() + QStringLiteral("/remote-board.png"));
}

QTEST_MAIN(TestRemotePages)
#include "tst_RemotePages.moc"
