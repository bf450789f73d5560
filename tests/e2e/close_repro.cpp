// A minimal reproduction of lost close requests: a window asked to close
// (WM_DELETE_WINDOW, as a window manager's close box does) again and again.
//
//   close_repro plain N     a plain QWidget; a second X connection of this
//                           process sends N requests and counts those that
//                           reach closeEvent within 3 s
//   close_repro held N      the same while the window holds input back for
//                           200 ms of every 300 ms (platform/HeldInput)
//   close_repro asked N     the same with a question box at each close,
//                           answered by the program itself
//   close_repro window      a window that only counts (CLOSE_REPRO_TRACE=1
//   close_repro question    prints each request), or asks at each close, for
//                           a script that sends and answers from outside
//   close_repro send ID     one request to window ID from a new connection,
//                           which ends after a round trip to the server
//                           (CLOSE_REPRO_NO_SYNC=1: right after the flush)
//
// Measured under Xvfb (Qt 6.4.2, a loaded 15-core machine): with a sender
// that keeps its connection, or ends it after a round trip, no request was
// lost: plain 0/200, held 0/200, asked 0/100 (also with six busy loops
// added), the console itself 0/60 and 0/60 under openbox. A sender that
// disconnects right after xcb_flush loses them in the X server: 27/100 and
// 12/60 of a plain window's without a window manager, 8/60 under openbox,
// and as many of the console's (8/60, 10/40, 12/40). Ours: a close that
// arrives during a wait holding input back by a path the platform does not
// hold (xcb holds WM_DELETE_WINDOW; code and other platforms do not) is now
// asked when the wait is over, for every wait, not only the route setting's
// pause. tests/e2e/EndToEnd.cmake builds this program; no test runs it.
#include "platform/HeldInput.h"
#include "platform/MessageBox.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class Window : public QWidget {
public:
    int closes = 0;
    bool ask = false;
    bool selfAnswer = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        ++closes;
        e->ignore();
        if (selfAnswer)
            QTimer::singleShot(200, [] {
                if (QWidget *box = QApplication::activeModalWidget())
                    box->close();
            });
        if (ask)
            QtMessageBoxes().question(this, QStringLiteral("close_repro question"), QStringLiteral("close?"));
    }
};

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// With CLOSE_REPRO_TRACE set: each close request as it comes from the X
// server, and as it reaches the window, on standard error.
class Trace : public QAbstractNativeEventFilter, public QObject {
public:
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        auto *e = static_cast<xcb_generic_event_t *>(message);
        if ((e->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
            auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
            std::fprintf(stderr, "TRACE native client message to %u type %u data %u\n", m->window, m->type,
                         m->data.data32[0]);
        }
        return false;
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Close)
            std::fprintf(stderr, "TRACE Close to %s, modal window %p\n", o->metaObject()->className(),
                         static_cast<void *>(QGuiApplication::modalWindow()));
        return false;
    }
};

} // namespace

// "close_repro send ID": one request to window ID, for a script that counts
// the real console's questions.
int sendOne(xcb_window_t id)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = id;
    ev.type = atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
    if (!qEnvironmentVariableIsSet("CLOSE_REPRO_NO_SYNC")) {
        // A round trip: the server has handled the request before we go.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    xcb_flush(c);
    xcb_disconnect(c);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc > 2 && strcmp(argv[1], "send") == 0)
        return sendOne(xcb_window_t(strtoul(argv[2], nullptr, 0)));
    QApplication app(argc, argv);
    Window w;
    const bool held = argc > 1 && strcmp(argv[1], "held") == 0;
    if (argc > 1 && strcmp(argv[1], "asked") == 0)
        w.ask = w.selfAnswer = true;
    const int count = argc > 2 ? atoi(argv[2]) : 100;
    Trace trace;
    if (qEnvironmentVariableIsSet("CLOSE_REPRO_TRACE")) {
        app.installNativeEventFilter(&trace);
        app.installEventFilter(&trace);
    }
    if (argc > 1 && (strcmp(argv[1], "question") == 0 || strcmp(argv[1], "window") == 0)) {
        // Asks as the console does and waits for a script to answer.
        w.ask = strcmp(argv[1], "question") == 0;
        w.setWindowTitle(QStringLiteral("close_repro"));
        w.show();
        return app.exec();
    }
    w.setWindowTitle(QStringLiteral("close_repro"));
    w.resize(200, 100);
    w.show();

    xcb_connection_t *sender = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(sender))
        return 1;
    const xcb_atom_t protocols = atom(sender, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(sender, "WM_DELETE_WINDOW");

    QTimer holder;
    if (held) {
        QObject::connect(&holder, &QTimer::timeout, [] { waitHoldingInput(200); });
        holder.start(300);
    }

    int sent = 0, lost = 0;
    QTimer ask;
    ask.setSingleShot(true);
    std::function<void()> next = [&] {
        if (sent == count) {
            std::printf("%s: sent %d, arrived %d, lost %d\n", argv[1], sent, sent - lost, lost);
            std::fflush(stdout);
            QCoreApplication::exit(0); // quit() would ask the window to close first
            return;
        }
        const int before = w.closes;
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = xcb_window_t(w.winId());
        ev.type = protocols;
        ev.data.data32[0] = deleteWindow;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(sender, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
        xcb_flush(sender);
        ++sent;
        if (qEnvironmentVariableIsSet("CLOSE_REPRO_TRACE"))
            std::fprintf(stderr, "sent %d to %lu\n", sent, (unsigned long)ev.window);
        // Up to 3 s for it to arrive, then the next one.
        auto *t = new QElapsedTimer;
        t->start();
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, t, poll, before] {
            // The next one only once the question (when there is one) is gone.
            if ((w.closes > before && !QApplication::activeModalWidget()) || t->elapsed() > 3000) {
                if (w.closes == before)
                    ++lost;
                poll->stop();
                poll->deleteLater();
                delete t;
                QTimer::singleShot(50 + std::rand() % 200, next);
            }
        });
        poll->start(20);
    };
    QTimer::singleShot(500, next);
    const int rc = app.exec();
    xcb_disconnect(sender);
    return rc;
}
