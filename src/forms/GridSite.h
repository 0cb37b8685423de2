#pragma once

class QWidget;

// What a view asks of the window that paints it (the grid control's site): switching painting
// off and on, and how many rows fit. The view has no window of its own.
class IGridSite
{
public:
    virtual ~IGridSite() = default;
    // Off: nothing is painted. On: the site and its children are painted once, now.
    virtual void SetRedraw(bool on) = 0;
    virtual bool Redraw() const = 0;
    // Full rows that fit in the site's rows area.
    virtual int VisibleRowCount() const = 0;
    virtual QWidget* SiteWidget() const = 0;
};
