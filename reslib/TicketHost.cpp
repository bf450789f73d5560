/*
 * Loads ticket plugins by path and serves their data to the record, remarks, company list and
 * drawing calls. Those four all go through loadTicketPlugin, which keeps parsed files and failures
 * in one process-wide table. The table has no lock, so calls have to come from one thread. Plugins
 * are handed out as shared, constant objects that outlive their table entry.
 */
#include "reslib/TicketHost.h"

#include "platform/Cp932.h"
#include "platform/RegularFile.h"
#include "ticket/TicketDraw.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cstdio>

namespace {

struct CacheEntry {
    QDateTime modified;
    qint64 size = -1;
    std::shared_ptr<const ticket::TicketPlugin> plugin;
    QString error;
};

QHash<QString, CacheEntry> &cache()
{
    static QHash<QString, CacheEntry> c;
    return c;
}

} // namespace

// Failures are kept like successes, so a bad file is read and reported once until its time or size
// changes or the table is emptied.
std::shared_ptr<const ticket::TicketPlugin> loadTicketPlugin(const QString &path, QString *error)
{
    // A success writes an empty text, which clears an old message in the caller's string.
    auto give = [error](const CacheEntry &e) {
        if (error)
            *error = e.error;
        return e.plugin;
    };
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no plugin file");
        return {};
    }
    // Every stop draws the ticket: the file is parsed again only when it changed.
    const QFileInfo fi(path);
    const QDateTime modified = fi.lastModified();
    // A missing file gets -1, which an existing empty file of size 0 cannot match.
    const qint64 size = fi.exists() ? fi.size() : -1;
    auto it = cache().constFind(path);
    if (it != cache().constEnd() && it->modified == modified && it->size == size)
        return give(*it);

    // The time and size were taken before the read: if the file is rewritten meanwhile, the entry
    // holds the old ones and the next call parses again.
    CacheEntry e;
    e.modified = modified;
    e.size = size;
    const FileRead read = readRegularFile(path, ticket::kMaxFileBytes);
    if (read.status != FileRead::Status::Ok) {
        e.error = read.problem();
    } else {
        ticket::ParseResult r = ticket::parsePlugin(read.bytes);
        if (r.plugin)
            e.plugin = std::make_shared<const ticket::TicketPlugin>(std::move(*r.plugin));
        else
            e.error = r.message();
    }
    if (!e.plugin) {
        // For the person writing the plugin: where it went wrong.
        const QString where = e.error.startsWith(QStringLiteral("line "))
            ? path + u':' + e.error.mid(5)
            : path + QStringLiteral(": ") + e.error;
        std::fprintf(stderr, "%s\n", where.toLocal8Bit().constData());
    }
    // The check comes before the insert, so the table holds at most 33 entries. Plugins still in
    // use survive the clearing through their shared pointers.
    if (cache().size() > 32)
        cache().clear();
    cache().insert(path, e);
    return give(e);
}

PluginInfo pluginInfoOf(const ticket::TicketPlugin &p)
{
    PluginInfo info;
    info.reserved = ticket::kFormatVersion;
    info.width = p.width;
    info.height = p.height;
    info.printDate = p.printsDate() ? 1 : 0;
    info.printTime = p.printsTime() ? 1 : 0;
    info.printRoute = p.printsRoute() ? 1 : 0;
    info.printStopName = p.printsStopName() ? 1 : 0;
    info.barcodeCount = p.barcodeCount();
    info.printBarcode = info.barcodeCount > 0 ? 1 : 0;
    info.routeMax = p.routeMax;
    info.barcodeMode = p.barcodeMode == ticket::BarcodeMode::Serial ? 1 : 2;
    info.stopFrom = p.stopFrom;
    info.stopTo = p.stopTo;
    info.corpCount = int32_t(p.companies.size());
    return info;
}

int32_t Kavra4_GetPlgInfo(const QString &path, PluginInfo &info)
{
    const auto plugin = loadTicketPlugin(path);
    if (!plugin)
        return 0;
    info = pluginInfoOf(*plugin);
    return 1;
}

void Kavra4_SetPlgComment(const QString &path, QWidget *textBox)
{
    const auto plugin = loadTicketPlugin(path);
    if (!plugin || !textBox)
        return;
    // The two multi-line editors are unrelated Qt classes, so each needs its own cast; a line edit
    // gets the remarks joined by spaces.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(textBox))
        plain->setPlainText(plugin->remarks.join(u'\n'));
    else if (auto *rich = qobject_cast<QTextEdit *>(textBox))
        rich->setPlainText(plugin->remarks.join(u'\n'));
    else if (auto *line = qobject_cast<QLineEdit *>(textBox))
        line->setText(plugin->remarks.join(u' '));
}

void Kavra4_SetCorpAddList(const QString &path, QComboBox *list)
{
    const auto plugin = loadTicketPlugin(path);
    if (!plugin || !list)
        return;
    list->clear();
    list->addItems(plugin->companies);
    // Filling an empty combo box makes Qt select the first item, so this comes after addItems.
    list->setCurrentIndex(-1); // none chosen until the operator picks one
}

void Kavra4_DrawSeiriken(const QString &path, QPainter *dc, const QByteArray &stopName,
                         const QByteArray &date, const QByteArray &time, int32_t route,
                         int16_t ticketNumber, int16_t stopNumber, int16_t company)
{
    if (!dc)
        return;
    const auto plugin = loadTicketPlugin(path);
    if (!plugin)
        return;
    ticket::TicketValues v;
    v.stopName = cp932::decode(stopName);
    v.date = cp932::decode(date);
    v.time = cp932::decode(time);
    v.route = route;
    v.ticketNumber = ticketNumber;
    v.stopNumber = stopNumber;
    v.company = company;
    ticket::drawTicket(*dc, *plugin, v);
}
