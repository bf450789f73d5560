// The program recording a ride: route 12 of the samples set and stepped with
// the sample chime, the file read back (its streams, the chime where each
// step happened, the new stop's fares in the frames at the step), and the
// program without ffmpeg, which tells the user and runs on.
//
// FAREBOARD_RECORDING_STEPS and FAREBOARD_RECORDING_STEP_MS make the ride
// longer (40 steps 15000 ms apart: ten minutes) to measure the drift.
#include "TestServices.h"
#include "Application.h"
#include "CommandLine.h"
#include "MediaProbe.h"
#include "GuiLateness.h"
#include "MessageBoxRecorder.h"
#include "console/ConsoleAccess.h"
#include "program/ProgramAccess.h"
#include "console/frmCtl.h"
#include "display/ChimeiCtl_P.h"
#include "display/M_DegitEmNB.h"
#include "panel/Form1.h"
#include "settings/frmOption.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kSamples = QStringLiteral(FAREBOARD_BINARY_DIR "/samples");

// The lit part of every fare cell, as one brightness each.
using Signature = std::vector<double>;

Signature signature(const QImage &picture, const std::vector<QRect> &cells)
{
    Signature s;
    for (const QRect &r : cells) {
        double sum = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                sum += qGray(picture.pixel(x, y));
        s.push_back(sum / (r.width() * r.height()));
    }
    return s;
}

// Over the cells that differ between `a` and `b` when `only` is given.
double distance(const Signature &a, const Signature &b, const Signature *onlyA = nullptr,
                const Signature *onlyB = nullptr)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (!onlyA || std::abs((*onlyA)[i] - (*onlyB)[i]) > 3)
            d += std::abs(a[i] - b[i]);
    return d;
}

// The same picture, up to the encoder's loss: a cell lit or dark differs by
// about 10, the loss is about 1.
double worstCell(const Signature &a, const Signature &b)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

struct Program {
    explicit Program(RecorderServices recorder = {}) : app(services.services, std::move(recorder))
    {
        ProgramAccess::useFiles(app, dir.filePath(u"fareboard.in4"_s), dir.filePath(u"fareboard.conf"_s));
    }
    void useSamples()
    {
        Options o = app.options().options();
        o.folder.fareFolder = kSamples;
        o.sound.stepSound = kSamples + u"/chime.wav"_s; // at once with the fares
        app.options().setOptions(o);
        ConsoleAccess::setRouteSettingPauseMs(app.console(), 0);
    }
    QTemporaryDir dir;
    MixerSoundDevice mixer; // the sound is recorded with the picture
    TestServices services{&mixer};
    MessageBoxRecorder &boxes = services.boxes;
    Application app;
};

} // namespace

class TestRecording : public QObject {
    Q_OBJECT
private slots:
    void aSteppedRideIsRecordedInStep();
    void theMenuStartsAndStopsARecording();
    void quittingCompletesTheFile();
    void withoutFfmpegTheUserIsToldAndTheBoardRunsOn();
    void cancelledChooserStartsNothing();
};

void TestRecording::aSteppedRideIsRecordedInStep()
{
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    const int steps = envInt("FAREBOARD_RECORDING_STEPS", 2);
    const int stepMs = envInt("FAREBOARD_RECORDING_STEP_MS", 3000);
    Program p;
    const QString file = p.dir.filePath(u"ride.mp4"_s);
    p.app.start(parseCommandLine({u"fareboard"_s, u"--record"_s, file}));
    p.useSamples();
    Recorder &recorder = ProgramAccess::recorder(p.app);
    QVERIFY(recorder.isRecording());
    QSignalSpy done(&recorder, &Recorder::finished);
    QElapsedTimer wall;
    wall.start();
    Form1 &panel = p.app.panel();
    std::vector<QRect> cells;
    for (int n = 1; n <= 70; ++n)
        cells.push_back(panel.Degit(n)->geometry());

    QTest::qWait(400);
    // From 駅前通り: the next two stops each issue a ticket number.
    QVERIFY(p.app.console().routeSetting(RouteEntry{u"12"_s, u"2"_s}));
    QTest::qWait(800);
    std::vector<Signature> shown{signature(panel.grab().toImage(), cells)};
    // The frames before are the route setting's (its lamp test among them);
    // the last two may still be taken after the step (the pictures follow the
    // sound's blocks up to one block behind).
    const int64_t settledFrame = recorder.samplesRecorded() * 30 / 44100 - 2;
    GuiLateness late;
    std::vector<qint64> lateness{0};
    for (int k = 1; k <= steps; ++k) {
        const qint64 at = late.now();
        p.app.console().step(StepDirection::Forward); // データ送り
        const qint64 stepped = late.now();
        QTest::qWait(300);
        lateness.push_back(late.around(at, stepped));
        shown.push_back(signature(panel.grab().toImage(), cells));
        QTest::qWait(stepMs - 300);
    }
    // The stop name's dots as the screen shows them, up to the last frame.
    const QImage board = panel.boardImage();
    const QRect name = panel.ChimeiCtl()->geometry().translated(-panel.boardRect().topLeft());
    ProgramAccess::recorder(p.app).stop();
    const double seconds = wall.elapsed() / 1000.0;
    const double mixed = double(recorder.samplesRecorded()) / 44100;
    QVERIFY(done.wait(60000));
    QVERIFY2(p.boxes.errors.isEmpty(), qPrintable(p.boxes.errors.join(u'\n')));

    const media::Streams s = media::probe(file);
    qInfo("%.1f s of ride, %.3f s of sound mixed, %.3f s of file", seconds, mixed, s.duration);
    QVERIFY(s.read);
    QCOMPARE(s.video, u"h264"_s);
    QCOMPARE(s.audio, u"aac"_s);
    QCOMPARE(QSize(s.width, s.height), QSize(1578, 734)); // twice 789 × 367, for the colours
    QCOMPARE(s.frameRate, u"30/1"_s);
    // Both streams start at 0, as a player plays them.
    QCOMPARE(s.videoStart, 0.0);
    QCOMPARE(s.audioStart, 0.0);
    // As long as the sound mixed, which is about as long as the ride (SDL's
    // dummy driver paces itself by sleeping, a little slow on a busy machine).
    QVERIFY2(qAbs(s.duration - mixed) < 0.2, qPrintable(u"%1 s of %2 s mixed"_s.arg(s.duration).arg(mixed)));
    QVERIFY2(qAbs(s.duration - seconds) < 0.3 + seconds * 0.05, qPrintable(u"%1 s of %2 s"_s.arg(s.duration).arg(seconds)));

    // The chime of each step, from the decoded sound (its two tones join).
    const std::vector<int64_t> chimes = media::onsets(media::decodeAudio(file), 1000, 44100 / 2);
    QCOMPARE(chimes.size(), size_t(steps));
    // The steps that change a fare (not every stop issues a ticket number).
    std::vector<size_t> checked;
    for (size_t k = 1; k < shown.size(); ++k)
        if (distance(shown[k], shown[k - 1]) > 4) // one cell lit: about 10
            checked.push_back(k);
    QVERIFY(checked.size() >= 2);
    // The frame where each of them shows its new fares, and how near to
    // them the frames after it are.
    std::vector<int64_t> changed(checked.size(), -1);
    std::vector<double> after(checked.size(), -1);
    int64_t index = 0;
    size_t next = 0;
    bool seenBefore = false;
    std::vector<QRect> recorded;
    for (const QRect &r : cells)
        recorded.emplace_back(r.topLeft() * 2, r.size() * 2);
    QImage lastFrame;
    QVERIFY(media::forEachFrame(file, {1578, 734}, [&](const QImage &frame) {
        lastFrame = frame;
        const Signature sig = signature(frame, recorded);
        // Compared on the cells the step changes.
        auto near = [&](const Signature &to, size_t k) { return distance(sig, to, &shown[k], &shown[k - 1]); };
        if (next > 0 && changed[next - 1] + 3 == index)
            after[next - 1] = worstCell(sig, shown[checked[next - 1]]);
        // The stop before is seen first.
        if (next < checked.size() && index >= settledFrame) {
            const size_t k = checked[next];
            if (seenBefore && near(shown[k], k) < near(shown[k - 1], k)) {
                changed[next++] = index;
                seenBefore = false;
            } else if (worstCell(sig, shown[k - 1]) < 4) {
                seenBefore = true;
            }
        }
        ++index;
    }));
    QString report, bad;
    double worst = 0;
    for (size_t j = 0; j < checked.size(); ++j) {
        const double chimeFrame = double(chimes[checked[j] - 1]) * 30 / 44100;
        const double off = double(changed[j]) - chimeFrame;
        worst = std::max(worst, std::abs(off));
        report += u" %1"_s.arg(off, 0, 'f', 2);
        // The window's thread held up by other work on the machine moves a
        // picture by as much.
        const double allowed = 1.0 + double(lateness[checked[j]]) * 30 / 1000;
        qInfo("step %zu: fares at frame %lld, chime at frame %.2f (thread late by %lld ms)", checked[j],
              qlonglong(changed[j]), chimeFrame, qlonglong(lateness[checked[j]]));
        if (bad.isEmpty() && !(changed[j] >= 0 && std::abs(off) <= allowed))
            bad = u"step %1: fares at frame %2, chime at frame %3"_s.arg(checked[j]).arg(changed[j]).arg(chimeFrame);
        // The frames after the step show the new stop's fares in every cell.
        if (bad.isEmpty() && !(after[j] >= 0 && after[j] < 4))
            bad = u"step %1: the frames after it differ by %2"_s.arg(checked[j]).arg(after[j]);
    }
    // Every step told first, for the long ride's figures.
    qInfo("%d steps over %.1f s (%.1f s of sound mixed); picture minus sound, frames:%s; worst %.2f", steps, seconds,
          mixed, qPrintable(report), worst);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));

    // Each lit dot of the stop name keeps its colour in the video (one-pixel
    // dots at their own size would lose it to 4:2:0's shared colour).
    const QRgb back = board.pixel(name.topLeft() + QPoint(2, 2));
    int dots = 0, worstDot = 0;
    QPoint worstAt;
    for (int y = name.top(); y <= name.bottom(); ++y)
        for (int x = name.left(); x <= name.right(); ++x) {
            const QRgb screen = board.pixel(x, y);
            if (screen == back || qGray(screen) < 100)
                continue;
            ++dots;
            const QRgb video = lastFrame.pixel(2 * x, 2 * y);
            const int d = std::max({std::abs(qRed(screen) - qRed(video)), std::abs(qGreen(screen) - qGreen(video)),
                                    std::abs(qBlue(screen) - qBlue(video))});
            if (d > worstDot) {
                worstDot = d;
                worstAt = QPoint(x, y);
            }
        }
    qInfo("%d lit dots, worst colour difference %d at (%d,%d)", dots, worstDot, worstAt.x(), worstAt.y());
    QVERIFY(dots > 50);
    // Measured: (255,255,0) as (249,245,42) at worst, against (158,159,90) at
    // the board's own size.
    QVERIFY2(worstDot <= 48, qPrintable(u"screen %1, video %2"_s.arg(QColor(board.pixel(worstAt)).name(),
                                                                      QColor(lastFrame.pixel(worstAt * 2)).name())));
}

void TestRecording::theMenuStartsAndStopsARecording()
{
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    QTemporaryDir videos;
    Program p({u"ffmpeg"_s, videos.path()});
    p.app.start();
    QMenu *menu = p.app.panel().contextMenu();
    QAction *start = menu->findChild<QAction *>(u"recordStart"_s);
    QAction *stop = menu->findChild<QAction *>(u"recordStop"_s);
    QVERIFY(start && stop);
    QVERIFY(start->isEnabled());
    QVERIFY(!stop->isEnabled());
    const QString file = videos.filePath(u"menu ride.mp4"_s);
    DialogsDouble &chooser = p.services.dialogs;
    chooser.saveAnswer = file;
    start->trigger();
    QCOMPARE(chooser.titles, QStringList{u"録画を開始"_s});
    QCOMPARE(chooser.filters, QList<QStringList>{{u"動画 (*.mp4 *.webm)"_s}});
    QCOMPARE(chooser.owners, QList<QWidget *>{&p.app.panel()});
    // The default: fareboard-<date>-<time>.mp4 in the videos folder, at the program's clock.
    QCOMPARE(chooser.suggestions, QStringList{videos.filePath(u"fareboard-20090105-090000.mp4"_s)});
    QVERIFY(ProgramAccess::recorder(p.app).isRecording());
    QCOMPARE(ProgramAccess::recorder(p.app).path(), file);
    QVERIFY(!start->isEnabled());
    QVERIFY(stop->isEnabled());
    QSignalSpy done(&ProgramAccess::recorder(p.app), &Recorder::finished);
    QTest::qWait(700);
    stop->trigger();
    QVERIFY(done.wait(20000));
    QVERIFY(start->isEnabled());
    QVERIFY(!stop->isEnabled());
    const media::Streams s = media::probe(file);
    QCOMPARE(s.video, u"h264"_s);
    QCOMPARE(QSize(s.width, s.height), QSize(1578, 734));
}

void TestRecording::quittingCompletesTheFile()
{
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    Program p;
    const QString file = p.dir.filePath(u"ride.webm"_s);
    p.app.start(parseCommandLine({u"fareboard"_s, u"--record"_s, file, u"--record-fps"_s, u"12"_s}));
    QVERIFY(ProgramAccess::recorder(p.app).isRecording());
    bool quit = false;
    QObject::connect(&p.app, &Application::finished, [&] { quit = true; });
    QTest::qWait(1500);
    p.boxes.answer = MessageBoxes::Answer::Yes;
    p.app.console().close();
    QVERIFY(quit);
    // By the end of the quit the file is whole: its streams and its length.
    QVERIFY(!ProgramAccess::recorder(p.app).isBusy());
    const media::Streams s = media::probe(file);
    QCOMPARE(s.video, u"vp9"_s);
    QCOMPARE(s.audio, u"opus"_s);
    QCOMPARE(s.frameRate, u"12/1"_s);
    QVERIFY2(s.duration > 1.3 && s.duration < 2.5, qPrintable(QString::number(s.duration)));
}

void TestRecording::withoutFfmpegTheUserIsToldAndTheBoardRunsOn()
{
    Program p({u"/nonexistent/ffmpeg"_s, {}});
    const QString file = p.dir.filePath(u"ride.mp4"_s);
    p.app.start(parseCommandLine({u"fareboard"_s, u"--record"_s, file}));
    p.useSamples();
    QVERIFY(!ProgramAccess::recorder(p.app).available());
    QAction *start = p.app.panel().contextMenu()->findChild<QAction *>(u"recordStart"_s);
    QVERIFY(start && !start->isEnabled());
    QVERIFY2(start->toolTip().contains(u"Debian の ffmpeg パッケージ"), qPrintable(start->toolTip()));
    QTRY_COMPARE(p.boxes.errors.size(), 1);
    QVERIFY2(p.boxes.errors.first().contains(u"Debian の ffmpeg パッケージ"), qPrintable(p.boxes.errors.first()));
    QVERIFY(!QFileInfo::exists(file));
    // The board goes on: a route is set and shown.
    QVERIFY(p.app.console().routeSetting(RouteEntry{u"12"_s, u"1"_s}));
    QVERIFY(p.app.panel().cellValue(1).isValid());
}

void TestRecording::cancelledChooserStartsNothing()
{
    // Without an encoder, so that a start would tell the user at once.
    QTemporaryDir videos;
    Program p({u"/nonexistent/ffmpeg"_s, videos.path()});
    p.app.start();
    DialogsDouble &chooser = p.services.dialogs;
    chooser.saveAnswer.clear();
    p.app.chooseAndStartRecording();
    QCOMPARE(chooser.titles, QStringList{u"録画を開始"_s});
    QCoreApplication::processEvents(); // the failure box is queued
    QVERIFY2(p.boxes.shown.isEmpty() && p.boxes.errors.isEmpty(), qPrintable(p.boxes.errors.join(u'\n')));
    QVERIFY(!ProgramAccess::recorder(p.app).isBusy());
    QVERIFY(QDir(videos.path()).isEmpty());

    // A path chosen is tried, and the missing encoder told.
    chooser.saveAnswer = videos.filePath(u"ride.mp4"_s);
    p.app.chooseAndStartRecording();
    QTRY_COMPARE(p.boxes.errors.size(), 1);
    QVERIFY(!ProgramAccess::recorder(p.app).isBusy());
}

QTEST_MAIN(TestRecording)
#include "tst_Recording.moc"
