#pragma once
// The ticket-plugin host of the resource library. A plugin is known by its
// path alone; every call passes it again, and the host reads and checks the
// file once per path and file time.
#include "ticket/TicketPlugin.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QComboBox;
class QPainter;
class QWidget;

// What Kavra4_GetPlgInfo reports, 14 signed 32-bit fields.
struct PluginInfo {
    int32_t reserved = 0;      // the plugin's format version
    int32_t width = 0;
    int32_t height = 0;
    int32_t printDate = 0;
    int32_t printTime = 0;
    int32_t printRoute = 0;
    int32_t printStopName = 0;
    int32_t printBarcode = 0;
    int32_t barcodeCount = 0;
    int32_t routeMax = 0;
    int32_t barcodeMode = 0;   // 1 serial, 2 route number and return-trip flag
    int32_t stopFrom = 0;
    int32_t stopTo = 0;
    int32_t corpCount = 0;
    bool operator==(const PluginInfo &) const = default;
};
static_assert(sizeof(PluginInfo) == 56);

// 0 when the path names no valid plugin (the record is then left as it is),
// else 1 with the record filled. A rejected file is reported once on
// standard error as "path:line: reason".
int32_t Kavra4_GetPlgInfo(const QString &path, PluginInfo &info);

// The plugin's remarks into a text box (QPlainTextEdit, QTextEdit or
// QLineEdit), one remark per line. Nothing changes for a bad plugin.
void Kavra4_SetPlgComment(const QString &path, QWidget *textBox);

// The list then holds the plugin's company names in the plugin's order, none
// of them chosen.
void Kavra4_SetCorpAddList(const QString &path, QComboBox *list);

// Draws the ticket into the painter's device at (0, 0). Texts are code page
// 932 bytes; company -1 is none. An empty or bad path draws nothing.
void Kavra4_DrawSeiriken(const QString &path, QPainter *dc, const QByteArray &stopName,
                         const QByteArray &date, const QByteArray &time, int32_t route,
                         int16_t ticketNumber, int16_t stopNumber, int16_t company);

// The checked plugin of a path, or null with the reason (as "line N: ...").
std::shared_ptr<const ticket::TicketPlugin> loadTicketPlugin(const QString &path,
                                                            QString *error = nullptr);

// The record a plugin reports.
PluginInfo pluginInfoOf(const ticket::TicketPlugin &plugin);

