// The console's colour-only roles as they are seen on the console's dark face:
// text colour, greyed text while disabled, and the filled or see-through
// background, whatever draws them (a style sheet or a palette).
#include "console/ConsoleStyle.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <set>

namespace {

const QRgb kFace = qRgb(0x20, 0x40, 0x60); // a parent colour no role uses

// The colours of the label's pixels on the grabbed parent.
std::set<QRgb> coloursOf(const char *role, const QString &text, bool enabled)
{
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(kFace));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    parent.resize(120, 60);
    auto *label = new QLabel(text, &parent);
    label->setFont(ConsoleStyle::pGothic(14.25));
    label->setGeometry(10, 10, 100, 40);
    ConsoleStyle::setRole(label, role);
    label->setEnabled(enabled);
    const QImage img = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> out;
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 110; ++x)
            out.insert(img.pixel(x, y) | 0xFF000000u);
    return out;
}

} // namespace

class tst_ConsoleStyle : public QObject {
    Q_OBJECT
private slots:
    void colourRoles_data()
    {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QRgb>("background"); // the corner of the label
        QTest::addColumn<QRgb>("ink");        // the text's full colour
        QTest::newRow("caption") << QByteArray(ConsoleStyle::kCaption) << true << kFace << qRgb(255, 255, 255);
        QTest::newRow("caption disabled") << QByteArray(ConsoleStyle::kCaption) << false << kFace << qRgb(0x70, 0x70, 0x70);
        QTest::newRow("field") << QByteArray(ConsoleStyle::kField) << true << kFace << qRgb(255, 128, 0);
        QTest::newRow("field disabled") << QByteArray(ConsoleStyle::kField) << false << kFace << qRgb(0x70, 0x70, 0x70);
        QTest::newRow("hyphen") << QByteArray(ConsoleStyle::kHyphen) << true << qRgb(0, 0, 0) << qRgb(255, 128, 0);
        QTest::newRow("hyphen disabled") << QByteArray(ConsoleStyle::kHyphen) << false << qRgb(0, 0, 0) << qRgb(0x70, 0x70, 0x70);
    }
    void colourRoles()
    {
        QFETCH(QByteArray, role);
        QFETCH(bool, enabled);
        QFETCH(QRgb, background);
        QFETCH(QRgb, ink);
        // A full-width block: its middle is drawn in the text colour alone.
        const std::set<QRgb> colours = coloursOf(role.constData(), QStringLiteral("■■■■"), enabled);
        QVERIFY2(colours.count(background | 0xFF000000u), "background");
        QVERIFY2(colours.count(ink | 0xFF000000u), "text colour");
    }

    void barIsFilledBlack()
    {
        const std::set<QRgb> colours = coloursOf(ConsoleStyle::kBar, QString(), true);
        QCOMPARE(colours, (std::set<QRgb>{qRgb(0, 0, 0) | 0xFF000000u}));
    }
};

QTEST_MAIN(tst_ConsoleStyle)
#include "tst_ConsoleStyle.moc"
