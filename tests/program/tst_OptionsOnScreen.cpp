// The options as an operator sets them: 設定... on the console, choices on
// the dialog's pages, "OK", and the panel following only then.
#include "TestServices.h"
#include "Application.h"
#include "MessageBoxRecorder.h"
#include "WhenModal.h"
#include "program/ProgramAccess.h"
#include "console/frmCtl.h"
#include "display/ChimeiCtl_P.h"
#include "display/M_Degit.h"
#include "display/M_DegitEmNB.h"
#include "panel/Form1.h"
#include "settings/frmOption.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestOptionsOnScreen : public QObject {
    Q_OBJECT
private slots:
    void okCarriesTheChoicesToThePanel();
    void dialogIsAboveAPanelKeptOnTop();
};

void TestOptionsOnScreen::okCarriesTheChoicesToThePanel()
{
    QTemporaryDir dir;
    TestServices services;
    MessageBoxRecorder &boxes = services.boxes;
    DialogsDouble &choosers = services.dialogs;
    Application app(services.services);
    ProgramAccess::useFiles(app, dir.filePath(u"fareboard.in4"_s), dir.filePath(u"fareboard.conf"_s));
    app.start();
    Form1 &panel = app.panel();
    QVERIFY(!panel.lblSeiriNum(1)->isHidden());
    const Rgb litBefore = panel.Degit(1)->DegitForeColor();
    const Rgb green = rgb(0, 255, 0);
    QVERIFY(litBefore != green);

    bool panelWaited = false;
    whenModal([&](QWidget *m) {
        auto *dlg = qobject_cast<frmOption *>(m);
        QVERIFY(dlg);
        auto click = [dlg](const QString &name) { dlg->findChild<QAbstractButton *>(name)->click(); };
        click(u"Option1(2)"_s);
        choosers.colourAnswer = green;
        choosers.customChanges = {{0, rgb(1, 2, 3)}};
        click(u"Command8(2)"_s);
        QCOMPARE(dlg->findChild<M_Degit *>(u"M_Degit1"_s)->DegitForeColor(), green);
        click(u"Option1(1)"_s);
        click(u"Check1"_s);
        click(u"Option1(3)"_s);
        dlg->findChild<QComboBox *>(u"Combo3"_s)->setCurrentIndex(1);
        click(u"Check4"_s);
        // Nothing reaches the panel before "OK".
        panelWaited = panel.Degit(1)->DegitForeColor() == litBefore && !panel.lblSeiriNum(1)->isHidden();
        click(u"Command4"_s);
    });
    app.console().findChild<QAbstractButton *>(u"Command4"_s)->click();

    QVERIFY(panelWaited);
    QVERIFY(!app.optionsDialog().isVisible());
    for (int n : {1, 35, 70})
        QCOMPARE(panel.Degit(n)->DegitForeColor(), green);
    QCOMPARE(panel.TimeDegit(0)->DegitForeColor(), green);
    QVERIFY(panel.lblSeiriNum(1)->isHidden());
    QVERIFY(panel.lblSeiriNum(70)->isHidden());
    QCOMPARE(panel.ChimeiCtl()->FontMode(), int16_t(1));
    QVERIFY(panel.ChimeiCtl()->FontBold());
    QCOMPARE(app.optionsDialog().customColours()[0], rgb(1, 2, 3));
    QVERIFY(boxes.errors.isEmpty());
}

// 常に手前に表示 on the panel: the dialog, which has no owner window, must be
// kept on top too, or it opens beneath the panel; off again, it is not.
void TestOptionsOnScreen::dialogIsAboveAPanelKeptOnTop()
{
    QTemporaryDir dir;
    TestServices services;
    Application app(services.services);
    ProgramAccess::useFiles(app, dir.filePath(u"fareboard.in4"_s), dir.filePath(u"fareboard.conf"_s));
    app.start();
    QAbstractButton *settings = app.console().findChild<QAbstractButton *>(u"Command4"_s);
    for (bool onTop : {true, false, true}) {
        app.panel().setOnTop(onTop);
        bool dialogOnTop = !onTop;
        whenModal([&](QWidget *m) {
            dialogOnTop = m->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            m->findChild<QAbstractButton *>(u"Command4"_s)->click();
        });
        settings->click();
        QCOMPARE(dialogOnTop, onTop);
    }
}

QTEST_MAIN(TestOptionsOnScreen)
#include "tst_OptionsOnScreen.moc"
