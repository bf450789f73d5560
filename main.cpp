#include "Application.h"
#include "CommandLine.h"
#include "platform/Fonts.h"
#include "platform/QtTexts.h"
#include "platform/Version.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Before the window system: --help and a mistyped option need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    if (line.action != CommandLine::Action::Run) {
        std::fputs(line.text.toLocal8Bit().constData(), line.action == CommandLine::Action::Error ? stderr : stdout);
        return line.exitStatus();
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("fareboard"));
    app.setApplicationVersion(QLatin1String(fareboard::kVersion));
    installQtJapaneseTexts(app);
    app.setFont(programFont(QApplication::font()));
    // Only the console's confirmed close ends the program.
    app.setQuitOnLastWindowClosed(false);
    Application fareboard;
    // Every event loop ends, nested ones too (a synchronous sound's wait), and
    // main() returns: the windows, the sound device and the caches are torn
    // down as usual, so leak checkers see a normal end.
    QObject::connect(&fareboard, &Application::finished, &app,
                     [&fareboard] { QCoreApplication::exit(fareboard.exitStatus()); });
    fareboard.start(line);
    return app.exec();
}
