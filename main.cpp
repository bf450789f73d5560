#include "Application.h"
#include "platform/QtTexts.h"
#include "platform/Version.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("fareboard"));
    app.setApplicationVersion(QLatin1String(fareboard::kVersion));
    installQtJapaneseTexts(app);
    // Only the console's confirmed close ends the program.
    app.setQuitOnLastWindowClosed(false);
    Application fareboard;
    fareboard.start();
    return app.exec();
}
