/*
 * Takes over the handler slots of the vertical grids found under a window, so that entering a grid
 * focuses its first focusable row and Tab can leave it at either end. The constructor installs the
 * handlers; after that, the grids drive the code. On a key press, the row searches tell whether
 * the focused row is at an edge, and only then does a walk along the focus chain pick the next
 * widget. Apart from the options, nothing is remembered between calls: rows and focus are read
 * afresh from the grid.
 */
#include "forms/ui/VerticalGridHelper.h"

#include "data/RecursiveEnumerator.h"
#include "forms/GridTypes.h"
#include "forms/ui/VerticalGrid.h"

#include <QPainter>

using namespace Qt::StringLiterals;

TVerticalGridHelper::TVerticalGridHelper(QWidget* AOwner, TVerticalGridOptions Options) : QObject(AOwner), FOptions(Options)
{
    GridVerificar(AOwner && AOwner->isWindow(), u"TVerticalGridHelper: o dono precisa ser um formulário"_s);
    for (TVerticalGrid* grid : RecursiveComponentsOf<TVerticalGrid>(AOwner)) {
        // Each slot holds one handler, so an assignment would replace an existing one. A second
        // helper on the same form would trip this check.
        GridVerificar(!grid->OnKeyDown && !grid->OnEnter, u"TVerticalGridHelper: a grade já tem tratadores de teclado e de entrada"_s);
        // The lambda captures this, so the helper must exist whenever the grid calls it.
        grid->OnKeyDown = [this](TVerticalGrid* s, int& k, Qt::KeyboardModifiers m) { GridKeyDown(s, k, m); };
        grid->OnEnter = [this](TVerticalGrid* s) { GridOnEnter(s); };
        if (FOptions.testFlag(vgoSingleCaptionInMultiEditor)) {
            GridVerificar(!grid->OnDrawRowHeader, u"TVerticalGridHelper: a grade já desenha os cabeçalhos das linhas"_s);
            grid->OnDrawRowHeader = [this](TVerticalGrid* s, QPainter& p, const TVerticalGridRowHeaderInfo& h, bool& d) {
                GridDrawRowHeader(s, p, h, d);
            };
            grid->OptionsBehavior.CellHints = false;
        }
    }
}

bool TVerticalGridHelper::LinhaFocavel(const TVerticalGridRow* ARow)
{
    if (!ARow || !ARow->Focusing() || !ARow->Visible())
        return false;
    const TVerticalGridRow* pai = ARow->ParentRow();
    // A top-level row needs only its own flags; a child also needs its direct parent to be an
    // expanded category.
    return !pai || (pai->IsCategory() && pai->Expanded());
}

int TVerticalGridHelper::TotalLinhasFocaveis(const TVerticalGrid* AGrid)
{
    int n = 0;
    for (int i = 0; i < AGrid->RowCount(); ++i)
        n += LinhaFocavel(AGrid->Rows(i));
    return n;
}

TVerticalGridRow* TVerticalGridHelper::GetFirstFocusableRow(const TVerticalGrid* AGrid)
{
    // Parents precede their children in row order, so a focusable category is found before its
    // rows.
    for (int i = 0; i < AGrid->RowCount(); ++i)
        if (LinhaFocavel(AGrid->Rows(i)))
            return AGrid->Rows(i);
    return nullptr;
}

TVerticalGridRow* TVerticalGridHelper::GetLastFocusableRow(const TVerticalGrid* AGrid)
{
    for (int i = AGrid->RowCount() - 1; i >= 0; --i)
        if (LinhaFocavel(AGrid->Rows(i)))
            return AGrid->Rows(i);
    return nullptr;
}

void TVerticalGridHelper::GridOnEnter(TVerticalGrid* Sender)
{
    if (TVerticalGridRow* primeira = GetFirstFocusableRow(Sender))
        Sender->SetFocusedRow(primeira);
}

void TVerticalGridHelper::SairDoGrid(TVerticalGrid* grid, bool proximo)
{
    // Along the form's tab order, past the grid and what is inside it.
    QWidget* w = grid;
    for (int guarda = 0; guarda < 10000; ++guarda) {
        w = proximo ? w->nextInFocusChain() : w->previousInFocusChain();
        // Back at the grid, the chain has gone full circle without a candidate, and focus stays
        // put.
        if (!w || w == grid)
            return;
        if (grid->isAncestorOf(w) || w->window() != grid->window())
            continue;
        // A widget with a focus proxy is skipped, because setFocus would land on the proxy
        // instead.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(grid->window()) && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TVerticalGridHelper::GridKeyDown(TVerticalGrid* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    if ((Key != Qt::Key_Tab && Key != Qt::Key_Backtab) || !Sender->FocusedRow() || !Sender->OptionsBehavior.GoToNextCellOnTab)
        return;
    // Qt usually reports Shift+Tab as Key_Backtab, so either form counts as going back.
    const bool voltar = Shift.testFlag(Qt::ShiftModifier) || Key == Qt::Key_Backtab;
    TVerticalGridRow* focada = Sender->FocusedRow();
    bool sair = TotalLinhasFocaveis(Sender) <= 1;
    if (!sair && voltar)
        sair = focada == GetFirstFocusableRow(Sender);
    if (!sair && !voltar && focada == GetLastFocusableRow(Sender)) {
        // With three cells, Tab at index 0 or 1 stays in the grid; index 2 may leave.
        const bool ultimoEditor = !focada->IsMultiEditor() || Sender->FocusedCellIndex() >= focada->CellCount() - 1;
        const bool expandidaComFilhos = focada->Expanded() && focada->HasChildren();
        sair = ultimoEditor && !expandidaComFilhos;
    }
    if (!sair)
        return;
    SairDoGrid(Sender, !voltar);
    // Without this the grid would also act on the Tab after focus has moved.
    Key = 0;
}

void TVerticalGridHelper::GridDrawRowHeader(TVerticalGrid*, QPainter& ACanvas, const TVerticalGridRowHeaderInfo& AHeader, bool& ADone)
{
    TVerticalGridRow* row = AHeader.Row;
    if (!row || !row->IsMultiEditor() || row->CellCount() == 0)
        return;
    bool temCaption = false;
    for (int i = 0; i < row->CellCount(); ++i)
        temCaption |= !row->Cells(i).Caption.isEmpty();
    if (!temCaption)
        return;
    // The whole caption area in the header colour, the first caption alone in it.
    ACanvas.fillRect(AHeader.HeaderRect, AHeader.HeaderColor);
    ACanvas.setPen(AHeader.TextColor);
    ACanvas.setFont(AHeader.Font);
    // Uniting the first and last rectangles spans the cells between them: x 0 to 49 and 100 to 149
    // give 0 to 149.
    const QRect area = AHeader.CaptionRects.empty() ? AHeader.HeaderRect
                                                    : AHeader.CaptionRects.front().united(AHeader.CaptionRects.back());
    ACanvas.drawText(area.adjusted(3, 0, -3, 0), int(Qt::AlignVCenter | Qt::AlignLeft), u' ' + row->Cells(0).Caption);
    ADone = true;
}
