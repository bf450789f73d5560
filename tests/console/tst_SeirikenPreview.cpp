#include "TestOutput.h"
#include "TestServices.h"
#include "MessageBoxRecorder.h"
#include "console/ConsoleAccess.h"

#include "console/SeirikenPreview.h"
#include "console/frmCtl.h"
#include "sound/mdlM_Tape.h"
#include "panel/FarePanel.h"
#include "reslib/TicketHost.h"
#include "settings/frmOption.h"
#include "model/ProgramOptions.h"
#include "ticket/TicketDraw.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString sample(const QString &name)
{
    return QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/") + name;
}

// The console drives nothing on the panel that matters here.
class QuietPanel : public FarePanel {
public:
    QWidget *panelWindow() override { return &window; }
    void resetCell(int, bool) override {}
    void setCellValue(int, const QVariant &) override {}
    QVariant cellValue(int) const override { return {}; }
    void setChimei(const QString &) override {}
    void setChimeiSpeed(int16_t) override {}
    void setChimeiScrollStartWait(int32_t) override {}
    void stopClock() override {}
    void restartClockIfVisible() override {}
    void showBacklight(int, const PanelOptionInfo &) override {}
    QWidget window;
};

bool allWhite(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor(img.pixel(x, y)) != QColor(Qt::white))
                return false;
    return true;
}

// A console with three stops of route "012", the preview option on and a plugin chosen.
struct Rig {
    explicit Rig(const QString &plugin = sample(u"barcode.4SP"_s), bool previewOn = true)
    {
        clock.set(QDateTime(QDate(2031, 4, 1), QTime(9, 5, 7)));
        const QStringList names{u"駅前"_s, u"市役所前"_s, u"東浜中央病院"_s};
        std::vector<StopRecord> stops(3);
        for (int r = 1; r <= 3; ++r) {
            stops[size_t(r - 1)].name = names[r - 1];
            stops[size_t(r - 1)].ticketNumber = int16_t(10 + r);
        }
        data.setStops(stops);
        data.route.routeText = u"012"_s;
        data.route.startSection = 1;
        Options o = Options::defaults(clock.today());
        o.seiriken.previewOn = previewOn ? 1 : 0;
        o.seiriken.pluginFile = plugin;
        options.setOptions(o);
        ctl = std::make_unique<frmCtl>(panel, ride, options, dialog, announcements, services.services);
        dialog.SetPlgin(plugin); // as the settings file does at start-up
        ctl->move(100, 100);
        ctl->show();
    }
    ~Rig() { ctl.reset(); }
    SeirikenPreview *picture() const { return ctl->findChild<SeirikenPreview *>(u"picSeirikenPrev"_s); }
    QComboBox *companies() const { return ctl->findChild<QComboBox *>(u"Combo1"_s); }
    QPushButton *toggle() const { return ctl->findChild<QPushButton *>(u"Check4"_s); }

    // What the plugin draws for row `row` with company `company`, drawn directly.
    QImage expected(int row, int company) const
    {
        const auto plugin = loadTicketPlugin(options.options().seiriken.pluginFile);
        QImage img(picture()->picture().size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        ticket::TicketValues v;
        v.stopName = data.row(row).name;
        v.date = u"04-01-2031"_s;
        v.time = u"09:05:07"_s;
        v.route = 12;
        v.ticketNumber = data.row(row).ticketNumber;
        v.stopNumber = int16_t(row);
        v.company = int16_t(company);
        QPainter p(&img);
        ticket::drawTicket(p, *plugin, v);
        return img;
    }

    TestServices services;
    FixedClock &clock = services.clock;
    MessageBoxRecorder &boxes = services.boxes;
    Announcements announcements{services.services.sound, services.services.speech,
                                QStringLiteral("Debian GNU/Linux 12 (bookworm)")};
    QuietPanel panel;
    DataIo data;
    // The program's options value, and the dialog that edits a copy of it.
    ProgramOptions options{Options::defaults(services.clock.today())};
    frmOption dialog{services.services};
    RideController ride{panel, data, announcements, options.options(), services.services};
    std::unique_ptr<frmCtl> ctl;
};

} // namespace

class TestSeirikenPreview : public QObject {
    Q_OBJECT
private slots:
    void toggleWidensWithoutMoving();
    void widenedPastTheScreenMovesLeftJustEnough();
    void everyStopDrawsItsTicket();
    void previewOffLeavesThePictureWhite();
    void companyTakesEffectAtTheNextStop();
    void emptyPluginPathDrawsNothing();
    void copyPutsThePictureOnTheClipboard();
    void onlyTheRightButtonShowsTheMenu();
};

void TestSeirikenPreview::toggleWidensWithoutMoving()
{
    Rig rig;
    const QPoint place = rig.ctl->pos();
    QCOMPARE(rig.ctl->width(), 353); // 5295 twips inside a 5385-twip window
    QCOMPARE(rig.toggle()->text(), u">>"_s);

    QTest::mouseClick(rig.toggle(), Qt::LeftButton);
    QCOMPARE(rig.ctl->width(), 594); // a 9000-twip window less its 90-twip frame
    QCOMPARE(rig.ctl->pos(), place);
    QCOMPARE(rig.toggle()->text(), u"<<"_s);
    QCOMPARE(rig.toggle()->toolTip(), u"整理券プレビューを隠します"_s);
    // The whole picture lies inside the widened window.
    QVERIFY(rig.ctl->rect().contains(rig.picture()->geometry()));
    rig.ctl->DispData(2);
    rig.ctl->grab().save(testOutputDir() + QStringLiteral("/console-ticket-preview.png"));

    QTest::mouseClick(rig.toggle(), Qt::LeftButton);
    QCOMPARE(rig.ctl->width(), 353);
    QCOMPARE(rig.ctl->pos(), place);
    QCOMPARE(rig.toggle()->text(), u">>"_s);
    QCOMPARE(rig.toggle()->toolTip(), u"整理券プレビューを開きます"_s);

    // Set from code (the settings restore it so), the same happens.
    rig.toggle()->setChecked(true);
    QCOMPARE(rig.ctl->width(), 594);
}

void TestSeirikenPreview::widenedPastTheScreenMovesLeftJustEnough()
{
    Rig rig;
    const QRect screen = rig.ctl->screen()->availableGeometry();
    // The start place: the bottom-right corner.
    const QPoint corner(screen.right() + 1 - rig.ctl->frameGeometry().width(), screen.bottom() + 1 - 200);
    rig.ctl->move(corner);
    QTest::mouseClick(rig.toggle(), Qt::LeftButton);
    QCOMPARE(rig.ctl->width(), 594);
    QCOMPARE(rig.ctl->frameGeometry().right(), screen.right());
    QCOMPARE(rig.ctl->y(), corner.y());
    // The settings keep the place the user chose; closing goes back there.
    // (of the client area, the frame lying around it)
    const QPoint frame = rig.ctl->geometry().topLeft() - rig.ctl->pos();
    QCOMPARE(rig.ctl->GetCtrlDataInfo().left, (corner.x() + frame.x()) * 15);
    QCOMPARE(rig.ctl->GetCtrlDataInfo().top, (corner.y() + frame.y()) * 15);
    QTest::mouseClick(rig.toggle(), Qt::LeftButton);
    QCOMPARE(rig.ctl->pos(), corner);

    // Moved by the user while wide: that is the place chosen then, and stays.
    QTest::mouseClick(rig.toggle(), Qt::LeftButton);
    const QPoint dragged = rig.ctl->pos() - QPoint(30, 10);
    rig.ctl->move(dragged);
    QCOMPARE(rig.ctl->GetCtrlDataInfo().left, (dragged.x() + frame.x()) * 15);
    QTest::mouseClick(rig.toggle(), Qt::LeftButton);
    QCOMPARE(rig.ctl->pos(), dragged);
}

void TestSeirikenPreview::everyStopDrawsItsTicket()
{
    Rig rig;
    QCOMPARE(rig.picture()->size(), QSize(220, 116)); // sized to the plugin
    QVERIFY(allWhite(rig.picture()->picture()));
    QCOMPARE(rig.companies()->count(), 2);
    QCOMPARE(rig.companies()->currentIndex(), -1); // no company until one is picked
    for (int row : {1, 2, 3, 2}) {
        rig.ctl->DispData(row);
        QCOMPARE(rig.picture()->picture(), rig.expected(row, rig.companies()->currentIndex()));
    }
    QVERIFY(!allWhite(rig.picture()->picture()));
}

void TestSeirikenPreview::previewOffLeavesThePictureWhite()
{
    Rig rig;
    rig.ctl->DispData(2);
    QVERIFY(!allWhite(rig.picture()->picture()));
    Options o = rig.options.options();
    o.seiriken.previewOn = 0;
    rig.options.setOptions(o);
    rig.ctl->DispData(3);
    QVERIFY(allWhite(rig.picture()->picture()));
    QVERIFY(!ConsoleAccess::lastPluginCall(*rig.ctl));
}

void TestSeirikenPreview::companyTakesEffectAtTheNextStop()
{
    Rig rig;
    rig.companies()->setCurrentIndex(0);
    rig.ctl->DispData(2);
    const QImage first = rig.picture()->picture();
    QCOMPARE(first, rig.expected(2, 0));

    rig.companies()->setCurrentIndex(1);
    QCOMPARE(rig.picture()->picture(), first); // no redraw on the choice itself
    rig.ctl->DispData(2);
    QCOMPARE(rig.picture()->picture(), rig.expected(2, 1));
    QVERIFY(rig.picture()->picture() != first);
}

void TestSeirikenPreview::emptyPluginPathDrawsNothing()
{
    // The clear button leaves the preview option on with no plugin.
    Rig rig{QString()};
    rig.ctl->DispData(1);
    QVERIFY(ConsoleAccess::lastPluginCall(*rig.ctl));
    QCOMPARE(ConsoleAccess::lastPluginCall(*rig.ctl)->pluginPath, QString());
    QVERIFY(allWhite(rig.picture()->picture()));
    QCOMPARE(rig.picture()->size(), QSize(220, 93)); // the design size
}

void TestSeirikenPreview::copyPutsThePictureOnTheClipboard()
{
    Rig rig;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(u"something else"_s);

    // Before any drawing: a white picture of the picture's size.
    rig.picture()->copyPicture();
    QImage copied = clipboard->image();
    QCOMPARE(copied.size(), QSize(220, 116));
    QVERIFY(allWhite(copied));
    QCOMPARE(clipboard->text(), QString());

    rig.ctl->DispData(3);
    rig.picture()->menu()->findChild<QAction *>(u"MnuHideCopy"_s)->trigger();
    copied = clipboard->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied, rig.expected(3, rig.companies()->currentIndex()));
}

void TestSeirikenPreview::onlyTheRightButtonShowsTheMenu()
{
    Rig rig;
    QTest::mouseClick(rig.toggle(), Qt::LeftButton);
    QMenu *menu = rig.picture()->menu();
    QCOMPARE(menu->objectName(), u"MnuHide"_s);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), u"コピー(&C)"_s);

    QTest::mousePress(rig.picture(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(rig.picture(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!menu->isVisible());
    QTest::mousePress(rig.picture(), Qt::MiddleButton, {}, QPoint(10, 10));
    QVERIFY(!menu->isVisible());

    QTest::mousePress(rig.picture(), Qt::RightButton, {}, QPoint(30, 20));
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QCOMPARE(menu->pos(), rig.picture()->mapToGlobal(QPoint(30, 20)));
    menu->hide();
}

QTEST_MAIN(TestSeirikenPreview)
#include "tst_SeirikenPreview.moc"
