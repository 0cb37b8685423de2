#include "billing/ui/GridChartViewSeriesBindingHelper.h"

#include "billing/ui/GridChartView.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QHash>

TcxGridChartViewSeriesBindingHelper::TcxGridChartViewSeriesBindingHelper(TGridChartView* AView, TDataSet* ADataSet)
    : QObject(AView), FChartView(AView), FDataSet(ADataSet)
{
}

void TcxGridChartViewSeriesBindingHelper::RetrieveData()
{
    if (!FChartView || !FDataSet || SeriesFieldName.isEmpty() || CategoryFieldName.isEmpty() || ValueFieldName.isEmpty())
        return;
    TGridChartView& view = *FChartView;
    TDataSet& ds = *FDataSet;
    view.BeginUpdate();
    const TBookmark posicao = ds.GetBookmark();
    ds.DisableControls();
    const auto restaurar = [&] {
        if (ds.BookmarkValid(posicao))
            ds.GotoBookmark(posicao);
        ds.EnableControls();
        view.EndUpdate();
    };
    try {
        view.ClearSeries();
        view.ClearDataGroups();
        const TField& serie = ds.FieldByName(SeriesFieldName);
        const TField& categoria = ds.FieldByName(CategoryFieldName);
        const TField& valor = ds.FieldByName(ValueFieldName);
        // By text and by value, so that a long dataset is not searched once a row.
        QHash<QString, TGridChartView::TSerie*> series;
        QHash<QString, int> categorias;
        const auto chaveCategoria = [&categoria] { return categoria.AsVariant().toString(); };
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (const QString texto = serie.AsString(); !serie.IsNull() && !texto.isEmpty()) {
                if (!series.contains(texto))
                    series.insert(texto, &view.CreateSeries(texto));
            }
            const QString chave = chaveCategoria();
            if (!categorias.contains(chave))
                categorias.insert(chave, view.AddCategory(categoria.AsVariant()));
        }
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (serie.IsNull() || valor.IsNull() || serie.AsString().isEmpty())
                continue;
            TGridChartView::TSerie* s = series.value(serie.AsString());
            const auto indice = categorias.constFind(chaveCategoria());
            if (s && indice != categorias.constEnd())
                s->SetValue(*indice, valor.AsFloat());
        }
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}
