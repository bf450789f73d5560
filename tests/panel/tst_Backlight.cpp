/*
 * Checks how a state index (0, 1 or 2) and the panel options decide the panel's picture and label
 * colour, and how a set of options is written to the panel's controls. backlightOutcome is tested
 * alone with a fake picture source, loadPanelPicture with real files, and showBacklight and
 * SetProp on a whole Form1. Picture files live in temporary folders, and message boxes are
 * collected by the recorder in the services, so a box shows up as an entry in its errors list. No
 * test depends on what another has left behind.
 */
#include "TestServices.h"
#include "MessageBoxRecorder.h"
#include "TestFiles.h"
#include "display/ChimeiCtl_P.h"
#include "display/M_Degit.h"
#include "display/M_DegitEmNB.h"
#include "panel/Backlight.h"
#include "panel/Form1.h"
#include "panel/PanelPicture.h"
#include "panel/PanelSettings.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// One whole recorder entry: the part before the bar, then the same text that backlightErrorText
// gives for code 481.
const QString kBadPicture = QStringLiteral("エラー|エラーです。\r\n\r\nエラーコード：481"
                                           "　指定した画像の内容が不正です。この部分では扱えません。");

QImage solid(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A panel with the built-in picture in its three builtIns, as start-up leaves it.
struct Panel {
    // Must stay above form, which is built from these services and needs them during its own
    // construction.
    TestServices services;
    Form1 form{services.services};
    // Kept beside the form so that a test can tell "still the built-in picture" by comparing
    // pixels.
    QImage builtIn = PanelPicture::render();
    Panel()
    {
        for (int i = 0; i < 3; ++i)
            form.setImgRes(i, builtIn);
        form.setPicture(builtIn);
    }
};

// Options choosing a user panel for state `index`.
PanelOptionInfo userPanel(int index, const QString &path)
{
    // Starts from the default options, clears the automatic choice and selects the individual one,
    // since a user panel counts only under the latter.
    PanelOptionInfo p;
    p.panelsAutomatic = 0;
    p.panelsIndividual = kSelected;
    // Pointers to the per-state fields let index pick them: 0 is off, 1 is on1, 2 is on2. For the
    // chosen state the user field is set and the built-in field cleared, so the pair never has
    // both selected; the other two states keep their defaults.
    int16_t *user[3] = {&p.offUser, &p.on1User, &p.on2User};
    int16_t *builtIn[3] = {&p.offBuiltIn, &p.on1BuiltIn, &p.on2BuiltIn};
    *user[index] = kSelected;
    *builtIn[index] = 0;
    p.imageFile[size_t(index)] = path;
    return p;
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills the table for the slot named without that ending, which then runs once for each row.
class TestBacklight : public QObject {
    Q_OBJECT
private slots:
    void builtInChangesOnlyTheLabelColour();
    void userPanelTest_data();
    void userPanelTest();
    void pictureFiles_data();
    void pictureFiles();
    void userPanelShownAtItsOwnSize();
    void deletedUserPanelKeepsThePicture();
    void textInAJpgGives481AndStillRecolours();
    void errorTexts_data();
    void errorTexts();
    void setPropReachesEveryControl();
    void setPropLabelColourFollowsTheStateDown();
    void setPropHiddenLabelsStillSet();
    void degitFormatsBothWays();
};

void TestBacklight::builtInChangesOnlyTheLabelColour()
{
    Panel p;
    MessageBoxRecorder &boxes = p.services.boxes;
    const PanelOptionInfo options;
    const Rgb expected[3] = {rgb(255, 255, 255), rgb(192, 255, 192), rgb(255, 192, 128)};
    // The order reaches state 2 twice, once from 1 and once from 0, so the colour has to follow
    // the index and not the state before it.
    for (int index : {1, 2, 0, 2}) {
        showBacklight(p.form, p.services.boxes, options, index);
        QCOMPARE(p.form.picture(), p.builtIn);
        for (int n : {1, 35, 70})
            QCOMPARE(p.form.seiriNumColor(n), expected[index]);
    }
    QVERIFY(boxes.errors.isEmpty());
}

// The user-panel test of each state; the wrong state's choice or "内蔵して
// いるパネルを自動で割り当てる" keeps the built-in slot.
void TestBacklight::userPanelTest_data()
{
    // The state whose user panel is chosen; index is the state then asked for. Only where the two
    // agree, and the individual choice is selected, is the user picture expected.
    QTest::addColumn<int>("chosenFor");
    QTest::addColumn<int>("automatic");   // Option3(0)
    QTest::addColumn<int>("individual");  // Option3(1), the one that counts
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("user");
    QTest::newRow("OFF user") << 0 << 0 << -1 << 0 << true;
    QTest::newRow("ON1 user") << 1 << 0 << -1 << 1 << true;
    QTest::newRow("ON2 user") << 2 << 0 << -1 << 2 << true;
    QTest::newRow("ON1 user, automatic panels") << 1 << -1 << 0 << 1 << false;
    // A file may select neither of the pair: not "個別に設定する", so built-in.
    QTest::newRow("ON1 user, neither of the pair") << 1 << 0 << 0 << 1 << false;
    QTest::newRow("ON1 user, state ON2") << 1 << 0 << -1 << 2 << false;
    QTest::newRow("ON2 user, state OFF") << 2 << 0 << -1 << 0 << false;
}

void TestBacklight::userPanelTest()
{
    QFETCH(int, chosenFor);
    QFETCH(int, automatic);
    QFETCH(int, individual);
    QFETCH(int, index);
    QFETCH(bool, user);
    // The helper has already selected the individual choice; both fields are overwritten next so
    // that each row can set the pair freely, including the case with neither selected.
    PanelOptionInfo p = userPanel(chosenFor, QStringLiteral("/u/panel.png"));
    p.panelsAutomatic = int16_t(automatic);
    p.panelsIndividual = int16_t(individual);
    // Three different colours, so that taking the built-in picture from the wrong slot would fail
    // the comparison.
    const std::array<QImage, 3> builtIns{solid({4, 4}, Qt::black), solid({4, 4}, Qt::gray), solid({4, 4}, Qt::white)};
    // Every picture is there and reads as a red one.
    struct RedPictures : PanelPictures {
        // The comma operator notes the path and then yields true. The list is mutable because the
        // function is const.
        bool exists(const QString &path) const override { return asked << path, true; }
        PictureLoad load(const QString &) const override { return PictureLoad{solid({2, 2}, Qt::red), 0}; }
        mutable QStringList asked;
    } files;
    // Works on plain values, without a window or message box: options, state, built-in pictures
    // and a picture source go in; picture, error and label colour come out.
    const BacklightOutcome o = backlightOutcome(p, index, builtIns, files);
    const QStringList &asked = files.asked;
    QCOMPARE(o.error, 0);
    QVERIFY(o.picture);
    QCOMPARE(*o.picture, user ? solid({2, 2}, Qt::red) : builtIns[size_t(index)]);
    // A user panel is looked up exactly once, and a built-in result must not ask for a file at
    // all.
    QCOMPARE(asked, user ? QStringList{"/u/panel.png"} : QStringList{});
    QCOMPARE(o.labelColour, p.labelColour[size_t(index)]);
}

void TestBacklight::pictureFiles_data()
{
    // The file name is set apart from the format so that a row can give a file an ending that does
    // not match its content.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");   // written with QImage; empty: raw bytes
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("size");        // the file made this long (zeros after the picture); 0 as written
    // Qt writes no GIF: a 2 x 1 one typed in.
    const QByteArray gif("GIF89a\x02\x00\x01\x00\x80\x00\x00\x00\x00\xff\xff\xff\xff"
                         ",\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00;", 36);
    QTest::newRow("bmp") << "p.bmp" << QByteArray("BMP") << QByteArray() << 0 << qint64(0);
    QTest::newRow("gif under a .bmp name") << "p.bmp" << QByteArray() << gif << 0 << qint64(0);
    QTest::newRow("jpg") << "p.jpg" << QByteArray("JPG") << QByteArray() << 0 << qint64(0);
    QTest::newRow("png") << "p.png" << QByteArray("PNG") << QByteArray() << 0 << qint64(0);
    QTest::newRow("text in a .jpg") << "p.jpg" << QByteArray() << QByteArray("panel picture\r\n") << 481 << qint64(0);
    QTest::newRow("empty file") << "p.gif" << QByteArray() << QByteArray() << 481 << qint64(0);
    // QImage can write and read XPM, so this row shows that a picture Qt itself understands is
    // still refused when its format is not among those accepted.
    QTest::newRow("a picture format not taken") << "p.bmp" << QByteArray("XPM") << QByteArray() << 481 << qint64(0);
    // The length is given because the bytes contain zeros, which would otherwise end the string.
    // 16 bytes are the 8-byte signature, the 4-byte chunk length and the 4 letters IHDR, so the
    // picture has no header data.
    QTest::newRow("a cut-off png") << "p.png" << QByteArray() << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << 481 << qint64(0);
    // The bound is on the file: a valid picture with zeros after it, at 64 MB
    // (67,108,864 bytes) and one byte more.
    QTest::newRow("png of exactly 64 MB") << "p.png" << QByteArray("PNG") << QByteArray() << 0 << qint64(67108864);
    QTest::newRow("png of 64 MB and a byte") << "p.png" << QByteArray("PNG") << QByteArray() << 481
                                             << qint64(67108865);
}

void TestBacklight::pictureFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(qint64, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QImage picture = solid({30, 20}, QColor(0, 0, 255));
    if (!format.isEmpty())
        QVERIFY(picture.save(path, format.constData()));
    else
        writeFile(path, bytes);
    // Lengthening happens after the picture is written, so its valid bytes stay at the front and
    // only the length decides between the two 64 MB rows.
    if (size)
        QVERIFY(QFile::resize(path, size)); // sparse
    const PictureLoad r = loadPanelPicture(path);
    QCOMPARE(r.error, error);
    // An error and an image exclude each other: a refused file must leave a null image, an
    // accepted one a real image.
    QCOMPARE(r.image.isNull(), error != 0);
    if (!error)
        QCOMPARE(r.image.size(), format.isEmpty() ? QSize(2, 1) : QSize(30, 20));
}

void TestBacklight::userPanelShownAtItsOwnSize()
{
    // Smaller than the panel: drawn at the top-left, grey around it; larger:
    // cut at the right and bottom.
    QTemporaryDir dir;
    Panel p;
    MessageBoxRecorder &boxes = p.services.boxes;
    const QString small = dir.filePath("small.png");
    QVERIFY(solid({120, 60}, QColor(200, 0, 0)).save(small));
    showBacklight(p.form, p.services.boxes, userPanel(1, small), 1);
    QVERIFY(boxes.errors.isEmpty());
    QCOMPARE(p.form.picture().size(), QSize(120, 60));
    const QImage shot = p.form.grab().toImage();
    // With a 120 x 60 picture at the top-left, (119, 59) is its last pixel. Both points together
    // show that it is neither scaled nor centred.
    QCOMPARE(QColor(shot.pixel(5, 5)), QColor(200, 0, 0));
    QCOMPARE(QColor(shot.pixel(119, 59)), QColor(200, 0, 0));
    // Makes sure no control covers (125, 5), so that the grey read there is the panel's own
    // background, five pixels beyond the picture.
    QVERIFY(!p.form.childAt(125, 5));
    QCOMPARE(QColor(shot.pixel(125, 5)), QColor(240, 240, 240));

    const QString large = dir.filePath("large.bmp");
    QVERIFY(solid({1000, 500}, QColor(0, 90, 0)).save(large));
    showBacklight(p.form, p.services.boxes, userPanel(2, large), 2);
    QCOMPARE(p.form.picture().size(), QSize(1000, 500));
    const QImage cut = p.form.grab().toImage();
    // The picture is larger than the window, which must keep its size. The pixel three from the
    // right edge then shows the picture reaching that far.
    QCOMPARE(cut.size(), p.form.size());
    QCOMPARE(QColor(cut.pixel(cut.width() - 3, cut.height() / 2)), QColor(0, 90, 0));
}

void TestBacklight::deletedUserPanelKeepsThePicture()
{
    QTemporaryDir dir;
    Panel p;
    MessageBoxRecorder &boxes = p.services.boxes;
    const QString path = dir.filePath("on1.png");
    QVERIFY(solid({50, 50}, Qt::blue).save(path));
    const PanelOptionInfo options = userPanel(1, path);
    showBacklight(p.form, p.services.boxes, options, 1);
    const QImage shown = p.form.picture();
    QCOMPARE(shown.size(), QSize(50, 50));
    // Back to the built-in picture first. Otherwise the blue one would still be up, and the checks
    // below could not tell "the picture stays" from "the file was loaded again".
    showBacklight(p.form, p.services.boxes, options, 0);
    QCOMPARE(p.form.picture(), p.builtIn);
    // Gone, or a folder in its place: the picture stays, no box, new colour.
    QVERIFY(QFile::remove(path));
    showBacklight(p.form, p.services.boxes, options, 1);
    QCOMPARE(p.form.picture(), p.builtIn);
    QVERIFY(QDir(dir.path()).mkdir("on1.png"));
    // The call before has already set the ON1 colour. Clearing it to 0 proves that this next call
    // sets it again.
    p.form.setSeiriNumColor(0);
    showBacklight(p.form, p.services.boxes, options, 1);
    QCOMPARE(p.form.picture(), p.builtIn);
    QVERIFY(boxes.errors.isEmpty());
    QCOMPARE(p.form.seiriNumColor(70), rgb(192, 255, 192));
}

void TestBacklight::textInAJpgGives481AndStillRecolours()
{
    QTemporaryDir dir;
    Panel p;
    MessageBoxRecorder &boxes = p.services.boxes;
    const QString path = dir.filePath("on2.jpg");
    writeFile(path, "this is not a picture\r\n");
    showBacklight(p.form, p.services.boxes, userPanel(2, path), 2);
    QCOMPARE(boxes.errors, QStringList{kBadPicture});
    // After the error the old picture stays, while the label colour still changes to that of state
    // 2.
    QCOMPARE(p.form.picture(), p.builtIn);
    QCOMPARE(p.form.seiriNumColor(1), rgb(255, 192, 128));
    // A pipe under the name is no picture file: no wait, no box.
    const QString pipe = dir.filePath("pipe.png");
    // Nobody writes to this pipe, so opening it in the ordinary way for reading would block the
    // test.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    showBacklight(p.form, p.services.boxes, userPanel(0, pipe), 0);
    // Still the one box from the text file above: the pipe has added none, yet the labels have
    // taken the OFF colour.
    QCOMPARE(boxes.errors.size(), 1);
    QCOMPARE(p.form.seiriNumColor(1), rgb(255, 255, 255));
    // Beneath the handler, reading it is refused at once.
    QCOMPARE(loadPanelPicture(pipe).error, 75);
}

void TestBacklight::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    const QString internal = QStringLiteral("　内部的なエラーです。トーバルへ報告してください。エラー場所：frmCtl.Option4_Click()");
    const QString missing = QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    // Several codes share one reason, and the row name is the code itself so that a failing one is
    // named.
    for (int c : {7, 28, 51})
        QTest::addRow("%d", c) << c << internal;
    for (int c : {53, 75, 76})
        QTest::addRow("%d", c) << c << missing;
    for (int c : {57, 68})
        QTest::addRow("%d", c) << c << device;
    QTest::newRow("481") << 481 << QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
    // A code outside the groups gets no reason, and the text ends after the number.
    QTest::newRow("other") << 5 << QString();
}

void TestBacklight::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    QCOMPARE(backlightErrorText(code), QStringLiteral("エラーです。\r\n\r\nエラーコード：%1").arg(code) + reason);
}

void TestBacklight::setPropReachesEveryControl()
{
    Panel p;
    MessageBoxRecorder &boxes = p.services.boxes;
    // Nearly every value differs from its neighbours, so a colour written to the wrong property
    // shows up.
    Options o;
    o.digit.background = rgb(1, 2, 3);
    o.digit.unlit = rgb(4, 5, 6);
    o.digit.lit = rgb(7, 8, 9);
    o.chimei.background = rgb(10, 11, 12);
    o.chimei.text = rgb(13, 14, 15);
    o.chimei.fontMode = 3;
    o.chimei.bold = 1;
    o.panel.numberingStyle = 1;
    o.panel.zeroPad = 1;
    SetProp(p.form, p.services.boxes, o, 0);
    // The first and last cells stand for the whole range of 70.
    for (int k : {1, 70}) {
        QCOMPARE(p.form.Degit(k)->BackColor(), rgb(1, 2, 3));
        QCOMPARE(p.form.Degit(k)->BaseForeColor(), rgb(4, 5, 6));
        QCOMPARE(p.form.Degit(k)->DegitForeColor(), rgb(7, 8, 9));
    }
    for (int i : {0, 1}) {
        QCOMPARE(p.form.TimeDegit(i)->BackColor(), rgb(1, 2, 3));
        QCOMPARE(p.form.TimeDegit(i)->DegitForeColor(), rgb(7, 8, 9));
    }
    QCOMPARE(p.form.ChimeiCtl()->BackColor(), rgb(10, 11, 12));
    QCOMPARE(p.form.ChimeiCtl()->ForeColor(), rgb(13, 14, 15));
    QCOMPARE(p.form.ChimeiCtl()->FontMode(), int16_t(3));
    QVERIFY(p.form.ChimeiCtl()->FontBold());
    QCOMPARE(p.form.lblSeiriNum(1)->text(), QStringLiteral("００")); // style 1 counts from 0
    // Only state 1 of the bold box is bold; nothing chosen in the face list is -1.
    o.chimei.bold = 2;
    o.chimei.fontMode = -1;
    SetProp(p.form, p.services.boxes, o, 0);
    QVERIFY(!p.form.ChimeiCtl()->FontBold());
    QCOMPARE(p.form.ChimeiCtl()->FontMode(), int16_t(-1));
    QVERIFY(boxes.errors.isEmpty());
}

void TestBacklight::setPropLabelColourFollowsTheStateDown()
{
    // At ON1 a new ON1 colour shows at once; a new OFF colour does not.
    Panel p;
    Options o;
    SetProp(p.form, p.services.boxes, o, 1);
    QCOMPARE(p.form.seiriNumColor(5), rgb(192, 255, 192));
    // Index 0 belongs to OFF while the state passed is 1, so this change must not be seen yet.
    o.panel.labelColour[0] = rgb(1, 1, 1);
    SetProp(p.form, p.services.boxes, o, 1);
    QCOMPARE(p.form.seiriNumColor(5), rgb(192, 255, 192));
    o.panel.labelColour[1] = rgb(0, 0, 255);
    SetProp(p.form, p.services.boxes, o, 1);
    QCOMPARE(p.form.seiriNumColor(5), rgb(0, 0, 255));
    // A user panel newly chosen for the state that is down shows at once.
    QTemporaryDir dir;
    const QString path = dir.filePath("on1.png");
    QVERIFY(solid({40, 40}, Qt::green).save(path));
    // userPanel returns fresh options with default colours. The colours set above are carried over
    // so that only the choice of picture changes.
    const PanelOptionInfo keepColours = o.panel;
    o.panel = userPanel(1, path);
    o.panel.labelColour = keepColours.labelColour;
    SetProp(p.form, p.services.boxes, o, 1);
    QCOMPARE(p.form.picture().size(), QSize(40, 40));
}

void TestBacklight::setPropHiddenLabelsStillSet()
{
    Panel p;
    // isVisible() is true only if the parents are shown too, so without this the last check could
    // not succeed.
    p.form.show();
    Options o;
    o.panel.labelsOn = 0;
    o.panel.numberingStyle = 1;
    o.panel.zeroPad = 1;
    o.panel.labelColour[2] = rgb(9, 9, 9);
    SetProp(p.form, p.services.boxes, o, 2);
    QVERIFY(!p.form.lblSeiriNum(7)->isVisible());
    // Label 7 reads 06 because style 1 counts from 0 and the numbers are padded. Text and colour
    // are set even while hidden, so they are right once the labels are switched on.
    QCOMPARE(p.form.lblSeiriNum(7)->text(), QStringLiteral("０６"));
    QCOMPARE(p.form.seiriNumColor(7), rgb(9, 9, 9));
    o.panel.labelsOn = 1;
    SetProp(p.form, p.services.boxes, o, 2);
    QVERIFY(p.form.lblSeiriNum(7)->isVisible());
}

void TestBacklight::degitFormatsBothWays()
{
    Panel p;
    DegitFormats cells{};
    // The three remainders repeat together only after 60 cells, so neighbours differ and a shifted
    // index would be noticed.
    for (size_t k = 0; k < cells.size(); ++k)
        cells[k] = {int16_t(k % 3), int16_t(k % 4), int16_t(k % 5)};
    p.form.Degit(9)->setValue(120);
    DigitOptionInfo digit;
    digit.lit = rgb(0, 200, 0);
    SetDegitFormatInfo(p.form, cells, digit);
    QCOMPARE(GetDegitFormatInfo(p.form), cells);
    // The 120 put in before is gone: setting the formats leaves a single space in the cell.
    QCOMPARE(p.form.Degit(9)->Value(), QVariant(QStringLiteral(" ")));
    QCOMPARE(p.form.Degit(70)->DegitForeColor(), rgb(0, 200, 0));
    // The lit colour also goes to the clock digits, although cells holds nothing for them.
    QCOMPARE(p.form.TimeDegit(1)->DegitForeColor(), rgb(0, 200, 0));
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestBacklight)
#include "tst_Backlight.moc"
