// The references of bench_startup: a bare Qt window, or the same with one line
// of Japanese in a label (what any window pays for the font set-up, a Japanese
// face and its first glyphs). Links only Qt Widgets.
//   startup_reference bare|text
#include "bench/FirstPaint.h"

#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char **argv)
{
    const QByteArray which = argc > 1 ? QByteArray(argv[1]) : QByteArray("bare");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(788, 366);
    if (which == "text") {
        auto *line = new QLabel(QStringLiteral("整理券番号　運賃は　まで"), &window);
        QFont f;
        f.setFamilies({QStringLiteral("IPAPGothic")});
        f.setPointSize(15);
        line->setFont(f);
        line->setGeometry(10, 10, 400, 30);
    }
    startup::FirstPaint watch(&window);
    window.show();
    watch.waitForIt();
    return 0;
}
