/*
 * Keeps a vertical grid's rows as a tree: a row sits in its parent's child list or, without a
 * parent, in the grid's root list. Creation, destruction and moves are reported to the grid. The
 * setters defined here end with its atualizar, so callers need not refresh.
 */
#include "forms/ui/VerticalGridRow.h"

#include "forms/EditItem.h"
#include "forms/ui/VerticalGrid.h"
#include <algorithm>

TVerticalGridRow::TVerticalGridRow(TVerticalGrid* grid, TVerticalGridRowKind kind, TVerticalGridRow* parentRow)
    : QObject(parentRow ? static_cast<QObject*>(parentRow) : static_cast<QObject*>(grid)), m_grid(grid), m_kind(kind),
      m_parent(parentRow)
{
    if (m_parent)
        m_parent->m_children.push_back(this);
    m_grid->linhaCriada(this);
}

TVerticalGridRow::~TVerticalGridRow()
{
    // Children go first, each telling the grid.
    const auto filhos = m_children;
    // Emptied first, so that a child's own std::erase on this list finds nothing while the copy is
    // walked.
    m_children.clear();
    for (TVerticalGridRow* f : filhos)
        delete f;
    if (m_parent)
        std::erase(m_parent->m_children, this);
    if (m_grid)
        m_grid->linhaDestruida(this);
}

int TVerticalGridRow::Level() const
{
    int n = 0;
    for (const TVerticalGridRow* p = m_parent; p; p = p->m_parent)
        ++n;
    return n;
}

QString TVerticalGridRow::Caption() const
{
    if (m_kind == vrEditor && !m_cells.empty())
        return m_cells.front().Caption;
    return m_caption;
}

void TVerticalGridRow::SetCaption(const QString& v)
{
    m_caption = v;
    if (m_kind == vrEditor && !m_cells.empty())
        m_cells.front().Caption = v;
    m_grid->atualizar();
}

void TVerticalGridRow::SetVisible(bool v)
{
    m_visible = v;
    m_grid->atualizar();
}

void TVerticalGridRow::SetExpanded(bool v)
{
    m_expanded = v;
    m_grid->atualizar();
}

void TVerticalGridRow::SetHeight(int v)
{
    m_height = v;
    m_grid->atualizar();
}

TVerticalGridRow::TCelula& TVerticalGridRow::AddCell(const QString& caption, const QString& fieldName, TEditItem* properties)
{
    TCelula c;
    c.Caption = caption;
    c.FieldName = fieldName;
    c.Properties = properties;
    m_cells.push_back(c);
    m_grid->atualizar();
    // The reference holds only until the next AddCell, which may reallocate m_cells.
    return m_cells.back();
}

void TVerticalGridRow::SetIndex(int Index)
{
    std::vector<TVerticalGridRow*>& irmas = m_parent ? m_parent->m_children : m_grid->m_raizes;
    std::erase(irmas, this);
    // The clamp uses the size after removal: with A, B, C, SetIndex(1) on A gives B, A, C, and
    // SetIndex(9) puts it last.
    irmas.insert(irmas.begin() + std::clamp(Index, 0, int(irmas.size())), this);
    m_grid->reconstruirOrdem();
    m_grid->atualizar();
}
