// Loaded into the real fareboard binary by bench_startup (LD_PRELOAD), so
// that its start is timed as a user meets it, command line and all: at the
// end of the panel window's first paint pass it prints what FirstPaint prints
// and ends the process at once (the time measured ends at the print).
#include "bench/FirstPaint.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {

class PanelPaint : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || m_done || !o->isWidgetType()
            || !static_cast<QWidget *>(o)->isWindow() || std::strcmp(o->metaObject()->className(), "Form1") != 0)
            return false;
        m_done = true;
        QTimer::singleShot(0, qApp, [] {
            const qint64 at = startup::monotonicNs();
            std::printf("painted %lld rss %lld libs %d\n", qlonglong(at), qlonglong(startup::residentKb()),
                        startup::sharedLibraries());
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    bool m_done = false;
};

void install()
{
    qApp->installEventFilter(new PanelPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
