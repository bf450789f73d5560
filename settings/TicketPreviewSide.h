#pragma once
// What the options page 整理券プレビュー changes on the console: the size of
// the preview picture and the company list. The console implements it, so
// the options dialog depends on neither the console's window nor its controls.
#include <QString>

class TicketPreviewSide {
public:
    virtual ~TicketPreviewSide() = default;
    // The console's company list Combo1: filled from the plugin at
    // `pluginPath` (none chosen), or emptied.
    virtual void loadCompanies(const QString &pluginPath) = 0;
    virtual void clearCompanies() = 0;
    // Sizes the preview picture picSeirikenPrev, in pixels.
    virtual void setPreviewSize(int width, int height) = 0;
};
