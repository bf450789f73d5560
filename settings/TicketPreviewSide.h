#pragma once
// What the options page 整理券プレビュー changes on the console: the size of
// the preview picture and the company list. The console hands itself in as
// this, so the options dialog does not depend on the console's window.
class QComboBox;

class TicketPreviewSide {
public:
    virtual ~TicketPreviewSide() = default;
    // The console's company list Combo1.
    virtual QComboBox *companyList() = 0;
    // Sizes the preview picture picSeirikenPrev, in pixels.
    virtual void setPreviewSize(int width, int height) = 0;
};
