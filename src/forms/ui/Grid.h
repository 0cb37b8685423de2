#pragma once

#include <QWidget>
#include <vector>

class TGridLevel;
class TGridSite;
class TGridTableView;

// The grid control (stand-in for the platform's vendor grid): levels of views over datasets,
// painted by one site. A form creates the grid, its views (owned by the grid), and points a
// level at each view; the first visible level shows, its child levels as details of its rows.
class TGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TGrid(QWidget* parent = nullptr);
    ~TGrid() override;

    // A view of the grid (table or banded), owned by it.
    template <class TView> TView* CreateView()
    {
        auto* v = new TView(this);
        adicionarView(v);
        return v;
    }
    int ViewCount() const { return int(m_views.size()); }
    TGridTableView* Views(int i) const { return m_views[size_t(i)]; }

    // Top levels (a grid normally has one).
    int LevelCount() const { return int(m_levels.size()); }
    TGridLevel* Levels(int i) const { return m_levels[size_t(i)]; }
    TGridLevel* CreateLevel();
    TGridLevel* ActiveLevel() const;
    void SetActiveLevel(TGridLevel* level);
    // The view of the active level (the one the user sees).
    TGridTableView* ActiveView() const;
    // The view the keyboard works on: the active view, or the pattern view of the detail rows
    // the user is in.
    TGridTableView* FocusedView() const;

    TGridSite* Site() const { return m_site; }
    // Painting off and on (on paints the grid and its children once).
    void SetRedraw(bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    void adicionarView(TGridTableView* view);
    std::vector<TGridTableView*> m_views;
    std::vector<TGridLevel*> m_levels;
    TGridLevel* m_active = nullptr;
    TGridSite* m_site;
};
