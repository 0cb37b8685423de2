#pragma once

#include <QFlags>
#include <QObject>

class QPainter;
class QWidget;
class TVerticalGrid;
class TVerticalGridRow;
struct TVerticalGridRowHeaderInfo;

enum TVerticalGridOption { vgoSingleCaptionInMultiEditor = 1 };
Q_DECLARE_FLAGS(TVerticalGridOptions, TVerticalGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVerticalGridOptions)

// Makes the vertical grids of a form behave like a sequence of input fields: entering a grid
// focuses its first focusable row, and Tab on the last editor (Shift+Tab on the first) leaves the
// grid for the form's next (previous) control. Optionally multi-editor rows show one caption.
class TVerticalGridHelper : public QObject
{
    Q_OBJECT

public:
    // AOwner: the form; every vertical grid inside it, at any depth, is served.
    TVerticalGridHelper(QWidget* AOwner, TVerticalGridOptions Options = {});

    TVerticalGridOptions Options() const { return FOptions; }

    // A row takes the focus when its options allow, it is visible, and a parent it has is an
    // expanded category (a row under any other parent never does).
    static bool LinhaFocavel(const TVerticalGridRow* ARow);
    static int TotalLinhasFocaveis(const TVerticalGrid* AGrid);
    static TVerticalGridRow* GetFirstFocusableRow(const TVerticalGrid* AGrid);
    static TVerticalGridRow* GetLastFocusableRow(const TVerticalGrid* AGrid);

    void GridKeyDown(TVerticalGrid* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void GridOnEnter(TVerticalGrid* Sender);
    void GridDrawRowHeader(TVerticalGrid* Sender, QPainter& ACanvas, const TVerticalGridRowHeaderInfo& AHeader, bool& ADone);

private:
    // The form's next (previous) control after the grid that takes the focus by Tab.
    static void SairDoGrid(TVerticalGrid* grid, bool proximo);
    TVerticalGridOptions FOptions;
};
