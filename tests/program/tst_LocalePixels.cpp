// The windows look the same whatever the user's locale: the console, the
// panel and the options dialog drawn by the whole program under C.UTF-8 and
// under ja_JP.UTF-8 are the same pixels. The font system names faces after
// the locale's language, so each locale is a process of its own: the test
// runs itself with --draw FOLDER under each and compares what they wrote.
#include "TestOutput.h"
#include "TestServices.h"
#include "Application.h"
#include "program/ProgramAccess.h"
#include "console/frmCtl.h"
#include "panel/Form1.h"
#include "settings/frmOption.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList kWindows{u"console"_s, u"panel"_s, u"options"_s};

// The child: start the program on empty settings and write each window.
int drawWindows(const QString &folder)
{
    TestServices services;
    Application app(services.services);
    ProgramAccess::useFiles(app, QDir(folder).filePath(u"fareboard.in4"_s),
                            QDir(folder).filePath(u"fareboard.conf"_s));
    app.start();
    const QList<QWidget *> windows{&app.console(), &app.panel(), &app.optionsDialog()};
    for (QWidget *w : windows) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return 2;
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QImage image(windows[i]->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        windows[i]->render(&image);
        if (!image.save(QDir(folder).filePath(kWindows[i] + u".png"_s)))
            return 1;
    }
    return 0;
}

} // namespace

class TestLocalePixels : public QObject {
    Q_OBJECT
private slots:
    void sameWindowsInEveryLocale();
};

void TestLocalePixels::sameWindowsInEveryLocale()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList locales{u"C.UTF-8"_s, u"ja_JP.UTF-8"_s};
    for (const QString &locale : locales) {
        const QString folder = dir.filePath(locale);
        QVERIFY(QDir().mkpath(folder));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LANG"_s, locale);
        env.insert(u"LC_ALL"_s, locale);
        env.insert(u"HOME"_s, folder);
        env.insert(u"XDG_CONFIG_HOME"_s, folder + u"/config"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(folder);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {u"--draw"_s, folder});
        QVERIFY2(child.waitForFinished(120000), qPrintable(locale));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
    const QString keep = testOutputDir();
    for (const QString &window : kWindows) {
        const QImage c(dir.filePath(locales[0] + u'/' + window + u".png"_s));
        const QImage ja(dir.filePath(locales[1] + u'/' + window + u".png"_s));
        QVERIFY(!c.isNull());
        c.save(keep + u"/locale-"_s + window + u"-C.png"_s);
        ja.save(keep + u"/locale-"_s + window + u"-ja.png"_s);
        QCOMPARE(ja.size(), c.size());
        QVERIFY2(ja == c, qPrintable(window + u" differs under ja_JP.UTF-8 (see locale-* in "_s + keep + u")"_s));
    }
}

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--draw") {
        QApplication::setAttribute(Qt::AA_Use96Dpi, true); // as the tests' own start does
        QApplication app(argc, argv);
        return drawWindows(QString::fromLocal8Bit(argv[2]));
    }
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    TestLocalePixels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LocalePixels.moc"
