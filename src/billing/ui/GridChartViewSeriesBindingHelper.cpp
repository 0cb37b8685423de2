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
        // One pass, by text and by value, so that a long dataset is not searched once a row. A
        // category is the value's text; dates are told apart by their day, which names the same
        // categories without formatting each row's date.
        QHash<QString, TGridChartView::TSerie*> series;
        QHash<QString, int> categorias;
        QHash<qint64, int> categoriasPorDia;
        const bool porDia = categoria.DataType() == TFieldType::ftDate;
        const auto indiceCategoria = [&]() -> int {
            if (porDia)
                if (const QDate dia = categoria.AsDate(); dia.isValid()) {
                    auto it = categoriasPorDia.constFind(dia.toJulianDay());
                    if (it == categoriasPorDia.constEnd())
                        it = categoriasPorDia.insert(dia.toJulianDay(), view.AddCategory(categoria.AsVariant()));
                    return *it;
                }
            const QVariant v = categoria.AsVariant();
            const QString chave = v.toString();
            auto it = categorias.constFind(chave);
            if (it == categorias.constEnd())
                it = categorias.insert(chave, view.AddCategory(v));
            return *it;
        };
        // Money is read as it is kept, without a QVariant per row: the same double AsFloat gives.
        const bool dinheiro = valor.DataType() == TFieldType::ftCurrency;
        const auto lerValor = [dinheiro, &valor] { return dinheiro ? valor.AsCurrency().toDouble() : valor.AsFloat(); };
        // Rows of one series usually come together: the last one found is tried first.
        QString ultimoTexto;
        TGridChartView::TSerie* ultimaSerie = nullptr;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            TGridChartView::TSerie* s = nullptr;
            if (!serie.IsNull()) {
                const QString texto = serie.AsString();
                if (ultimaSerie && texto == ultimoTexto)
                    s = ultimaSerie;
                else if (!texto.isEmpty()) {
                    auto it = series.constFind(texto);
                    if (it == series.constEnd())
                        it = series.insert(texto, &view.CreateSeries(texto));
                    s = *it;
                    ultimoTexto = texto;
                    ultimaSerie = s;
                }
            }
            const int indice = indiceCategoria();
            if (s && !valor.IsNull())
                s->SetValue(indice, lerValor());
        }
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}
