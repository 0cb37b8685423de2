/*
 * Builds a tree of grid levels and ties each to a table view, keeping the pointers on both sides
 * in step.
 */
#include "forms/GridLevel.h"

#include "forms/GridTableView.h"

TGridLevel::TGridLevel(QObject* parent) : QObject(parent) {}

TGridLevel::~TGridLevel()
{
    // The view may have been given to another level since; its link is cleared only if it still
    // points here.
    if (m_view && m_view->m_level == this)
        m_view->m_level = nullptr;
}

void TGridLevel::SetGridView(TGridTableView* view)
{
    if (m_view && m_view->m_level == this)
        m_view->m_level = nullptr;
    m_view = view;
    if (view)
        view->m_level = this;
    emit changed();
}

TGridLevel* TGridLevel::Add()
{
    auto* nivel = new TGridLevel(this);
    nivel->m_parent = this;
    m_children.push_back(nivel);
    // A child deleted on its own leaves the list, so IsMaster does not follow a dangling pointer.
    connect(nivel, &QObject::destroyed, this, [this, nivel] { std::erase(m_children, nivel); });
    emit changed();
    return nivel;
}

bool TGridLevel::IsMaster() const
{
    for (TGridLevel* l : m_children)
        if (l->Visible() && l->GridView())
            return true;
    return false;
}
