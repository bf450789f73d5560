#pragma once
// The property lines of a ticket plugin on the options page 整理券プレビュー
// (List1): six lines, ten when the ticket prints barcodes.
#include "reslib/TicketHost.h"

#include <QStringList>

QStringList pluginPropertyLines(const PluginInfo &info);
