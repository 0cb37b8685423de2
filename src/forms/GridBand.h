#pragma once

#include <QObject>
#include <QString>
#include <vector>

class TGridBandedColumn;
class TGridBandedTableView;

// A band of a banded view: a caption over a group of columns, shown side by side with the
// other bands. Its width is the sum of its visible columns.
class TGridBand : public QObject
{
    Q_OBJECT

public:
    explicit TGridBand(TGridBandedTableView* view);
    ~TGridBand() override;

    TGridBandedTableView* GridView() const { return m_view; }
    int Index() const;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);

    // The columns placed in this band, in their order within it.
    std::vector<TGridBandedColumn*> Columns() const;
    int ColumnCount() const { return int(Columns().size()); }
    int Width() const;

private:
    friend class TGridBandedTableView;
    TGridBandedTableView* m_view;
    QString m_caption;
    bool m_visible = true;
};
