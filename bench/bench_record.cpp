// The recording's CPU against ffmpeg's own screen grab of the same screen.
// On a display of its own (Xvfb, 1920 × 1080) the program runs route 305's
// automatic run (its first stops have long names, which scroll) with the
// panel fitted to the screen (or at --scale), in
// rounds that alternate, one after the other:
//   recording:  fareboard --record (the program and the ffmpeg it runs)
//   screen grab: fareboard without --record, and ffmpeg -f x11grab of the
//                whole screen with the same encoder (libx264, veryfast, crf 18,
//                30 frames a second)
// Each round measures the CPU seconds of the processes over the same stretch
// of the ride (after the route setting) and prints them; the end prints
// minimum, median and maximum of each and of the ratios: against the program
// shown plus its screen grab, and against the screen grab's ffmpeg alone.
//
//   bench_record [--rounds N] [--seconds S] [--scale fit|100..400]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace {

// CPU seconds (user + system) a process has used, and its children's
// (threads included), from /proc; 0 for one that is gone.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = f.readAll();
    const int close = s.lastIndexOf(')');
    const QList<QByteArray> fields = s.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

QList<qint64> children(qint64 pid)
{
    QList<qint64> out;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(t + QStringLiteral("/children")));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &c : f.readAll().trimmed().split(' '))
                if (!c.isEmpty())
                    out << c.toLongLong();
    }
    return out;
}

double treeCpu(qint64 pid)
{
    double sum = cpuSeconds(pid);
    for (qint64 c : children(pid))
        sum += treeCpu(c);
    return sum;
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

struct Figures {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    QString text() const
    {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        if (s.empty())
            return QStringLiteral("-");
        return QStringLiteral("min %1  median %2  max %3")
            .arg(s.front(), 0, 'f', 3)
            .arg(s[s.size() / 2], 0, 'f', 3)
            .arg(s.back(), 0, 'f', 3);
    }
};

struct Setup {
    QString fareboard;
    QString display;
    QString scale;
    QString folder;
    int seconds = 10;
    int settleMs = 6000; // the start and the route setting's pause
};

QProcess *startProgram(const Setup &s, const QStringList &more)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), s.display);
    env.insert(QStringLiteral("HOME"), s.folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), s.folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy")); // the sound's clock, without a card
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(s.folder);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start(s.fareboard, QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--route"),
                                      QStringLiteral("305"), QStringLiteral("--section"), QStringLiteral("1"),
                                      QStringLiteral("--auto"), QStringLiteral("--scale"), s.scale}
                          + more);
    p->waitForStarted();
    return p;
}

void end(QProcess *p)
{
    p->terminate();
    if (!p->waitForFinished(15000)) {
        p->kill();
        p->waitForFinished(5000);
    }
    delete p;
}

// CPU seconds of each process (with its children) over the same stretch.
std::vector<double> measure(const QList<qint64> &pids, int seconds)
{
    std::vector<double> before, out;
    for (qint64 p : pids)
        before.push_back(treeCpu(p));
    QThread::sleep(seconds);
    for (qsizetype i = 0; i < pids.size(); ++i)
        out.push_back(treeCpu(pids[i]) - before[size_t(i)]);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    Setup s;
    s.scale = QStringLiteral("fit");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--seconds"))
            s.seconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--scale"))
            s.scale = args[i + 1];
    }
    s.fareboard = QStringLiteral(FAREBOARD_BINARY_DIR "/fareboard");
    QTemporaryDir dir;
    s.folder = dir.path();
    // Route 305 (long stop names, which scroll) and its announcements, from the samples.
    for (const char *name : {"305.qm3", "305tp.csv", "chime.wav"})
        QFile::copy(QStringLiteral(FAREBOARD_BINARY_DIR "/samples/") + QLatin1String(name), dir.filePath(QLatin1String(name)));

    const int displayNumber = 90 + int(::getpid() % 200);
    s.display = QStringLiteral(":%1").arg(displayNumber);
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"), {s.display, QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    if (!xvfb.waitForStarted()) {
        std::fprintf(stderr, "bench_record: Xvfb does not start (Debian package xvfb)\n");
        return 1;
    }
    QThread::msleep(1500);

    std::printf("bench_record: %d rounds of %d s, panel at %s, load before: %s\n", rounds, s.seconds,
                qPrintable(s.scale), qPrintable(loadAverage()));
    Figures recording, recordingOwn, grab, grabOnly, shownOnly, ratio, ratioGrabOnly;
    for (int r = 0; r < rounds; ++r) {
        const QString video = dir.filePath(QStringLiteral("ride%1.mp4").arg(r));
        QProcess *p = startProgram(s, {QStringLiteral("--record"), video});
        QThread::msleep(s.settleMs);
        const double ownBefore = cpuSeconds(p->processId());
        const double rec = measure({p->processId()}, s.seconds)[0];
        const double own = cpuSeconds(p->processId()) - ownBefore;
        end(p);
        QFile::remove(video);

        const QString shot = dir.filePath(QStringLiteral("grab%1.mp4").arg(r));
        p = startProgram(s, {});
        QThread::msleep(s.settleMs);
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                      QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"),
                      QStringLiteral("-framerate"), QStringLiteral("30"), QStringLiteral("-video_size"),
                      QStringLiteral("1920x1080"), QStringLiteral("-i"), s.display, QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                      QStringLiteral("-crf"), QStringLiteral("18"), QStringLiteral("-bf"), QStringLiteral("0"),
                      QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"),
                      QStringLiteral("60"), QStringLiteral("-f"), QStringLiteral("mp4"), shot});
        ffmpeg.waitForStarted();
        QThread::msleep(1000); // its own start
        const std::vector<double> parts = measure({p->processId(), ffmpeg.processId()}, s.seconds);
        const double shown = parts[0], grabbed = parts[1], ref = shown + grabbed;
        ::kill(pid_t(ffmpeg.processId()), SIGINT);
        ffmpeg.waitForFinished(15000);
        end(p);
        QFile::remove(shot);

        recording.add(rec / s.seconds);
        recordingOwn.add(own / s.seconds);
        grab.add(ref / s.seconds);
        grabOnly.add(grabbed / s.seconds);
        shownOnly.add(shown / s.seconds);
        ratio.add(ref > 0 ? rec / ref : 0);
        ratioGrabOnly.add(grabbed > 0 ? rec / grabbed : 0);
        std::printf("round %d: recording %.3f CPU s/s (the program itself %.3f); shown %.3f + x11grab %.3f = %.3f; ratio %.2f (%.2f of x11grab alone)\n",
                    r + 1, rec / s.seconds, own / s.seconds, shown / s.seconds, grabbed / s.seconds, ref / s.seconds,
                    ref > 0 ? rec / ref : 0, grabbed > 0 ? rec / grabbed : 0);
        std::fflush(stdout);
    }
    std::printf("recording (program + its ffmpeg), CPU seconds a second: %s\n", qPrintable(recording.text()));
    std::printf("of it the program itself: %s\n", qPrintable(recordingOwn.text()));
    std::printf("program shown, not recording: %s\n", qPrintable(shownOnly.text()));
    std::printf("ffmpeg x11grab alone: %s\n", qPrintable(grabOnly.text()));
    std::printf("screen grab (program shown + ffmpeg x11grab): %s\n", qPrintable(grab.text()));
    std::printf("ratio recording / screen grab: %s\n", qPrintable(ratio.text()));
    std::printf("ratio recording / x11grab alone: %s\n", qPrintable(ratioGrabOnly.text()));
    std::printf("load after: %s\n", qPrintable(loadAverage()));
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return 0;
}
