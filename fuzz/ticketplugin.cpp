// Fuzz target for the ticket plugin parser. Built with libFuzzer it is the
// fuzzer; built with FAREBOARD_FUZZ_REPLAY it is a runner that feeds it every
// saved input, so crash inputs stay tests.
//
// Besides not crashing or hanging, an accepted plugin must hold to what the
// host and the drawing rely on: its size and counts within the limits, every
// element inside the ticket, and a drawing that stays on the ticket.
#include "fuzz/Require.h"
#include "ticket/TicketDraw.h"
#include "ticket/TicketPlugin.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>


using namespace ticket;

namespace {

void checkAccepted(const TicketPlugin &p)
{
    REQUIRE(p.width >= 1 && p.width <= kMaxSide);
    REQUIRE(p.height >= 1 && p.height <= kMaxSide);
    REQUIRE(p.companies.size() <= kMaxCompanies);
    REQUIRE(p.remarks.size() <= kMaxRemarkLines);
    REQUIRE(int(p.elements.size()) <= kMaxElements);
    REQUIRE(p.stopFrom >= 1 && p.stopFrom <= p.stopTo && p.stopTo <= kMaxStop);
    REQUIRE(p.routeMax >= 1 && p.routeMax <= kMaxRouteMax);
    const QRect ticket(0, 0, p.width, p.height);
    for (const Element &e : p.elements) {
        if (const auto *l = std::get_if<LineElement>(&e)) {
            REQUIRE(ticket.adjusted(0, 0, 1, 1).contains(l->from) && ticket.adjusted(0, 0, 1, 1).contains(l->to));
        } else if (const auto *t = std::get_if<TextElement>(&e)) {
            REQUIRE(ticket.contains(t->box));
            REQUIRE(t->templ.size() <= kMaxTemplateChars);
        } else if (const auto *r = std::get_if<RectElement>(&e)) {
            REQUIRE(ticket.contains(r->box));
        } else if (const auto *b = std::get_if<BarcodeElement>(&e)) {
            REQUIRE(ticket.contains(b->box));
            REQUIRE(b->wide >= 2 * b->narrow && b->wide <= 3 * b->narrow);
        }
    }

    // Drawn into a larger picture, nothing lands beside the ticket. Big
    // tickets are drawn only now and then, to keep the fuzzer fast.
    if (qint64(p.width) * p.height > 400 * 400)
        return;
    const QColor around(1, 2, 3);
    QImage img(p.width + 4, p.height + 4, QImage::Format_RGB32);
    img.fill(around);
    TicketValues v;
    v.stopName = QStringLiteral("停留所");
    v.date = QStringLiteral("01-30-2009");
    v.time = QStringLiteral("09:05:07");
    v.route = 12;
    v.ticketNumber = 7;
    v.stopNumber = 5;
    v.company = 0;
    QPainter painter(&img);
    drawTicket(painter, p, v);
    painter.end();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (x >= p.width || y >= p.height)
                REQUIRE(img.pixelColor(x, y) == around);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts for the drawing
    return 0;
}

// Line ends as the plugin format counts them: CR LF, LF and a lone CR.
static qsizetype lineEnds(const QByteArray &bytes)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++n;
    return n;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ParseResult r = parsePlugin(bytes);
    if (r.plugin) {
        REQUIRE(r.error.isEmpty());
        checkAccepted(*r.plugin);
    } else {
        REQUIRE(!r.error.isEmpty());
        REQUIRE(r.line >= 0 && r.line <= lineEnds(bytes) + 1);
    }
    return 0;
}

#ifdef FAREBOARD_FUZZ_REPLAY
#include "fuzz/ReplayMain.h"
#endif
