#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class TGridTableView;

// A level of a grid: the view it shows and, below it, the levels of its details. A master
// row of a level with child levels expands to show, under it, the detail view's rows of that
// master (the detail data controller's key fields name the link).
class TGridLevel : public QObject
{
    Q_OBJECT

public:
    explicit TGridLevel(QObject* parent = nullptr);
    ~TGridLevel() override;

    TGridTableView* GridView() const { return m_view; }
    void SetGridView(TGridTableView* view);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v) { m_caption = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }

    TGridLevel* ParentLevel() const { return m_parent; }
    int Count() const { return int(m_children.size()); }
    TGridLevel* Items(int i) const { return m_children[size_t(i)]; }
    TGridLevel* Add();
    bool IsMaster() const;

signals:
    void changed();

private:
    QPointer<TGridTableView> m_view;
    QString m_caption;
    bool m_visible = true;
    TGridLevel* m_parent = nullptr;
    std::vector<TGridLevel*> m_children;
};
