#pragma once

#include <QVariant>

class TGridCard;
class TGridCardView;
class TGridCardViewRow;

// The mouse over card grids: a cursor of its own over one card row, and the value of a field of
// the card under the mouse.
class TGridMouseMoveUtil
{
public:
    TGridMouseMoveUtil() = delete;

    // Cursor while (X, Y) of the viewport is over Row of a card; the default cursor elsewhere.
    static void DefinirCursor(TGridCard* Sender, int X, int Y, Qt::CursorShape Cursor, const TGridCardViewRow* Row);
    // Campo's value in the record of the card at (X, Y); invalid when no card is there.
    static QVariant ValorCampo(const TGridCard* Sender, int X, int Y, const TGridCardView* View,
                               const TGridCardViewRow* Campo);
};
