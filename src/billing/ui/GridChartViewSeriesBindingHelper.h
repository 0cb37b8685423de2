#pragma once

#include <QObject>
#include <QString>

class TDataSet;
class TGridChartView;

// Fills a chart view from a dataset of (series, category, value) rows: one series per distinct
// series text and one category per distinct category value, both in the order they first appear;
// a later row of the same series and category replaces the earlier value. Rows with an empty
// series make no series. Owned by its chart view.
class TcxGridChartViewSeriesBindingHelper : public QObject
{
    Q_OBJECT

public:
    TcxGridChartViewSeriesBindingHelper(TGridChartView* AView, TDataSet* ADataSet);

    QString SeriesFieldName;
    QString CategoryFieldName;
    QString ValueFieldName;

    // Does nothing unless the view, the dataset and the three field names are all set. The
    // dataset's position, its controls and the view's update state are restored, also on failure.
    void RetrieveData();

    TGridChartView* ChartView() const { return FChartView; }
    TDataSet* DataSet() const { return FDataSet; }

private:
    TGridChartView* FChartView = nullptr;
    TDataSet* FDataSet = nullptr;
};
