/*
 * Answers mouse positions over a card grid through the grid's hit test, keeping no state between
 * calls.
 */
#include "shell/ui/GridMouseMoveUtils.h"

#include "forms/GridCardView.h"
#include "forms/GridDataController.h"
#include "forms/ui/GridCard.h"

void TGridMouseMoveUtil::DefinirCursor(TGridCard* Sender, int X, int Y, Qt::CursorShape Cursor,
                                       const TGridCardViewRow* Row)
{
    const TGridCard::THitTest h = Sender->HitTest(QPoint(X, Y));
    if (h.HitCode == TGridCard::htCard && h.Row == Row)
        Sender->viewport()->setCursor(Cursor);
    else
        Sender->viewport()->unsetCursor();
}

QVariant TGridMouseMoveUtil::ValorCampo(const TGridCard* Sender, int X, int Y, const TGridCardView* View,
                                        const TGridCardViewRow* Campo)
{
    const TGridCard::THitTest h = Sender->HitTest(QPoint(X, Y));
    // A hit on any part of a card that reports htCard will do: the value returned is Campo's,
    // whichever row is under the mouse.
    if (h.HitCode != TGridCard::htCard || h.RecordIndex < 0)
        return {};
    return View->DataController()->Value(h.RecordIndex, Campo);
}
