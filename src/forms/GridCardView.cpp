/*
 * Turns a table view into a view of cards by making its columns card rows and switching off the
 * header, editing, column moving and column grouping. Changes to a row's kind, caption visibility
 * or wrapping are notified with the layout flag set.
 */
#include "forms/GridCardView.h"

TGridCardViewRow::TGridCardViewRow(TGridCardView* view) : TGridColumn(view) {}

void TGridCardViewRow::SetKind(TGridCardRowKind v)
{
    m_kind = v;
    notificar(true);
}

void TGridCardViewRow::SetCaptionVisible(bool v)
{
    m_captionVisible = v;
    notificar(true);
}

void TGridCardViewRow::SetWordWrap(bool v)
{
    m_wordWrap = v;
    notificar(true);
}

TGridCardView::TGridCardView(QObject* owner) : TGridTableView(owner)
{
    OptionsView.Header = false;
    OptionsData.Editing = false;
    OptionsCustomize.ColumnMoving = false;
    OptionsCustomize.ColumnGrouping = false;
}

TGridCardView::~TGridCardView() = default;

// CreateRow, Rows and GetRowByFieldName cast without checking, so the columns of this view must be
// of this type.
TGridColumn* TGridCardView::novaColuna() { return new TGridCardViewRow(this); }

TGridCardViewRow* TGridCardView::CreateRow() { return static_cast<TGridCardViewRow*>(CreateColumn()); }

TGridCardViewRow* TGridCardView::Rows(int i) const { return static_cast<TGridCardViewRow*>(Columns(i)); }

TGridCardViewRow* TGridCardView::GetRowByFieldName(const QString& fieldName) const
{
    return static_cast<TGridCardViewRow*>(GetColumnByFieldName(fieldName));
}
