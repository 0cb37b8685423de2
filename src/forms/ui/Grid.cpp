/*
 * Holds the views and top levels of a grid and tells one site widget which view to paint.
 * ActiveLevel picks the level to show, and its view reaches the site through SetActiveLevel or a
 * level's changed signal. Views and levels leave the lists through their destroyed signals, so the
 * destructor takes them down in a fixed order.
 */
#include "forms/ui/Grid.h"

#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/GridSite.h"

#include <QEvent>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

TGrid::TGrid(QWidget* parent) : QWidget(parent), m_site(new TGridSite(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_site);
    // Focus given to the grid goes to the site, which does the painting and tracks the focused
    // view.
    setFocusProxy(m_site);
    setFocusPolicy(Qt::StrongFocus);
}

TGrid::~TGrid()
{
    // The site lets go of its view before the views die.
    m_site->SetView(nullptr);
    // Deleting a view fires the handler that erases it from m_views, so the loop walks a copy;
    // iterating the member itself would be invalidated.
    const auto views = m_views;
    m_views.clear();
    for (TGridTableView* v : views)
        delete v;
    // The levels are children, deleted after this object's members are gone: their destroyed
    // handlers must not reach m_levels then.
    m_active = nullptr;
    for (TGridLevel* l : std::exchange(m_levels, {})) {
        disconnect(l, nullptr, this, nullptr);
        delete l;
    }
}

void TGrid::adicionarView(TGridTableView* view)
{
    m_views.push_back(view);
    // Covers a view deleted from outside. The pointer is just compared here, not followed.
    connect(view, &QObject::destroyed, this, [this, view] { std::erase(m_views, view); });
}

TGridLevel* TGrid::CreateLevel()
{
    auto* nivel = new TGridLevel(this);
    m_levels.push_back(nivel);
    connect(nivel, &QObject::destroyed, this, [this, nivel] {
        std::erase(m_levels, nivel);
        if (m_active == nivel)
            m_active = nullptr;
    });
    connect(nivel, &TGridLevel::changed, this, [this, nivel] {
        // A level's change reaches the site if that level is the one showing, so changes in the
        // others do not switch the view.
        if (ActiveLevel() == nivel)
            m_site->SetView(nivel->GridView());
    });
    // The first level created becomes the active one without a call to SetActiveLevel.
    if (!m_active)
        m_active = nivel;
    return nivel;
}

TGridLevel* TGrid::ActiveLevel() const
{
    // The chosen level counts while it is visible; otherwise the first visible one in creation
    // order stands in, and m_active is kept for when it shows again.
    if (m_active && m_active->Visible())
        return m_active;
    for (TGridLevel* l : m_levels)
        if (l->Visible())
            return l;
    return nullptr;
}

void TGrid::SetActiveLevel(TGridLevel* level)
{
    m_active = level;
    m_site->SetView(level ? level->GridView() : nullptr);
}

TGridTableView* TGrid::ActiveView() const
{
    TGridLevel* l = ActiveLevel();
    return l ? l->GridView() : nullptr;
}

TGridTableView* TGrid::FocusedView() const { return m_site->FocusedView(); }

void TGrid::SetRedraw(bool on) { m_site->SetRedraw(on); }

void TGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new look of the program reaches every view's look-and-feel slot.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // Shared styles are refreshed before the views are told, so a view that reads them in its
        // handler finds the new ones.
        TDmRepositorioDx::Instance().AtualizarEstilos();
        for (TGridTableView* v : m_views)
            v->LookAndFeelChanged();
    }
}
