#include "TestOutput.h"
#include "CellDialogAnswer.h"
#include "WhenModal.h"
#include "display/Call_dlg100.h"

#include "display/M_DegitEmNB.h"
#include "reslib/Choosers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Values {
    int16_t zeroMode, shift, fillZero;
};

// Runs the dialog with `answer` standing in for the user.
int32_t run(int16_t keta, Values &v, const std::function<int(CellSettingsDialog &)> &answer, QWidget *owner = nullptr)
{
    DialogsDouble dialogs;
    answerCellDialog(dialogs, answer);
    return Call_dlg100(dialogs, owner, keta, v.zeroMode, v.shift, v.fillZero);
}

} // namespace

class TestCall_dlg100 : public QObject {
    Q_OBJECT
private slots:
    void okReturnsTheChoices();
    void cancelHandsBackTheGivenValues();
    void limitsFollowTheDigitCount_data();
    void limitsFollowTheDigitCount();
    void zeroModeOutsideTheRules();
    void previewFollowsTheChoices_data();
    void previewFollowsTheChoices();
    void previewTakesTheOwnersLook();
    void buttonsAnswerTheModalDialog();
};

void TestCall_dlg100::okReturnsTheChoices()
{
    Values v{0, 0, 0};
    const int32_t r = run(4, v, [](CellSettingsDialog &dlg) {
        dlg.setZeroMode(2);
        dlg.setShift(1);
        dlg.setFillZero(3);
        return int(QDialog::Accepted);
    });
    QCOMPARE(r, 1);
    QCOMPARE(v.zeroMode, int16_t(2));
    QCOMPARE(v.shift, int16_t(1));
    QCOMPARE(v.fillZero, int16_t(3));
}

void TestCall_dlg100::cancelHandsBackTheGivenValues()
{
    // Given values outside the dialog's ranges come back untouched too.
    Values v{7, 9, -5};
    const int32_t r = run(4, v, [](CellSettingsDialog &dlg) {
        dlg.setZeroMode(1);
        dlg.setShift(2);
        dlg.setFillZero(2);
        return int(QDialog::Rejected);
    });
    QCOMPARE(r, 0);
    QCOMPARE(v.zeroMode, int16_t(7));
    QCOMPARE(v.shift, int16_t(9));
    QCOMPARE(v.fillZero, int16_t(-5));
}

void TestCall_dlg100::limitsFollowTheDigitCount_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("maxShift");
    QTest::addColumn<int>("maxFill");
    QTest::newRow("fare cell") << 4 << 3 << 4;
    QTest::newRow("clock group") << 2 << 1 << 2;
    QTest::newRow("one position") << 1 << 0 << 1;
    QTest::newRow("no positions") << 0 << 0 << 0;
}

void TestCall_dlg100::limitsFollowTheDigitCount()
{
    QFETCH(int, keta);
    QFETCH(int, maxShift);
    QFETCH(int, maxFill);
    // Given values beyond the limits are shown at them and come back so on OK.
    Values v{0, 9, 9};
    int seenShift = -1, seenFill = -1;
    const int32_t r = run(int16_t(keta), v, [&](CellSettingsDialog &dlg) {
        seenShift = dlg.shift();
        seenFill = dlg.fillZero();
        dlg.setShift(20);
        dlg.setFillZero(20);
        return int(QDialog::Accepted);
    });
    QCOMPARE(r, 1);
    QCOMPARE(seenShift, maxShift);
    QCOMPARE(seenFill, maxFill);
    QCOMPARE(v.shift, int16_t(maxShift));
    QCOMPARE(v.fillZero, int16_t(maxFill));
}

void TestCall_dlg100::zeroModeOutsideTheRules()
{
    // No rule is checked; untouched, the given mode comes back.
    Values v{-1, 0, 0};
    int checked = 0;
    run(4, v, [&](CellSettingsDialog &dlg) {
        for (QRadioButton *b : dlg.findChildren<QRadioButton *>())
            checked += b->isChecked();
        return int(QDialog::Accepted);
    });
    QCOMPARE(checked, 0);
    QCOMPARE(v.zeroMode, int16_t(-1));

    Values w{7, 0, 0};
    run(4, w, [](CellSettingsDialog &dlg) {
        dlg.setZeroMode(3);
        return int(QDialog::Accepted);
    });
    QCOMPARE(w.zeroMode, int16_t(3));
}

void TestCall_dlg100::previewFollowsTheChoices_data()
{
    QTest::addColumn<int>("sample"); // 230, 5, 0, -1, empty
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("fill");
    QTest::addColumn<QString>("lit");
    QTest::newRow("0, rule 0") << 2 << 0 << 0 << 0 << "    ";
    QTest::newRow("0, rule 1") << 2 << 1 << 0 << 0 << "   0";
    QTest::newRow("-1, rule 2") << 3 << 2 << 0 << 0 << "   0";
    QTest::newRow("empty, rule 3") << 4 << 3 << 0 << 0 << "   0";
    QTest::newRow("5, fill 3") << 1 << 0 << 0 << 3 << " 005";
    QTest::newRow("230, shift 1") << 0 << 0 << 1 << 0 << "230 ";
}

void TestCall_dlg100::previewFollowsTheChoices()
{
    QFETCH(int, sample);
    QFETCH(int, zeroMode);
    QFETCH(int, shift);
    QFETCH(int, fill);
    QFETCH(QString, lit);
    CellSettingsDialog dlg(nullptr, 4, 0, 0, 0);
    dlg.setSample(sample);
    dlg.setZeroMode(zeroMode);
    dlg.setShift(shift);
    dlg.setFillZero(fill);
    QCOMPARE(dlg.preview()->drawnText(), lit);
}

void TestCall_dlg100::previewTakesTheOwnersLook()
{
    M_DegitEmNB cell;
    cell.setDegitStyle(2);
    cell.setBaseForeColor(0x202020);
    cell.setDegitForeColor(0x00FF00);
    cell.setBackColor(0x000000);
    CellSettingsDialog dlg(&cell, cell.Keta(), 1, 0, 0);
    QCOMPARE(dlg.preview()->DegitStyle(), int16_t(2));
    QCOMPARE(dlg.preview()->BaseForeColor(), Rgb(0x202020));
    QCOMPARE(dlg.preview()->DegitForeColor(), Rgb(0x00FF00));
    QCOMPARE(dlg.preview()->BackColor(), Rgb(0x000000));
    QCOMPARE(CellSettingsDialog::ruleTexts().size(), 4);

    // For looking at: the dialog as a whole.
    dlg.setSample(1);
    dlg.setFillZero(3);
    const QString dir = testOutputDir();
    dlg.grab().save(dir + QStringLiteral("/dialog_cell_settings.png"));
}

void TestCall_dlg100::buttonsAnswerTheModalDialog()
{
    // The real modal dialog, answered by clicking its buttons.
    QtDialogs real;
    for (const QString &button : {u"OK"_s, u"キャンセル"_s}) {
        whenModal([button](QWidget *m) {
            auto *dlg = qobject_cast<CellSettingsDialog *>(m);
            QVERIFY(dlg);
            dlg->setZeroMode(3);
            for (QAbstractButton *b : dlg->findChildren<QAbstractButton *>())
                if (b->text() == button)
                    b->click();
        });
        int16_t zeroMode = 0, shift = 0, fill = 0;
        const int32_t r = Call_dlg100(real, nullptr, 4, zeroMode, shift, fill);
        QCOMPARE(r, button == u"OK"_s ? 1 : 0);
        QCOMPARE(zeroMode, int16_t(button == u"OK"_s ? 3 : 0));
    }
}

QTEST_MAIN(TestCall_dlg100)
#include "tst_Call_dlg100.moc"
