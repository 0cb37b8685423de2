/*
 * Reads a dataset into plain category and value lists and redraws a Qt chart from them. The
 * constructor fixes the chart type, field names and series and makes the view, but nothing is
 * plotted until Atualizar is called. Atualizar starts from empty lists, reads the rows, drops the
 * old series and axes, and builds either pies or grouped columns. FCategorias and each list in
 * FValores share the row index, which the pies rely on to pair a slice with its name.
 */
#include "commissions/ui/GraficoVendas.h"

#include "data/DataSetHelper.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QTabWidget>
#include <QValueAxis>

using namespace Qt::StringLiterals;

TGraficoVendas::TGraficoVendas(TTipo Tipo, QString CampoCategoria, QString TituloCategoria, std::vector<TSerie> Series)
    : FTipo(Tipo), FCampoCategoria(std::move(CampoCategoria)), FTituloCategoria(std::move(TituloCategoria)),
      FSeries(std::move(Series))
{
    // Made without a parent, so whoever embeds the view takes it over, as a tab of Abas does.
    FView = new QChartView(new QChart);
    FView->setRenderHint(QPainter::Antialiasing);
    FView->chart()->legend()->setAlignment(Qt::AlignRight);
}

void TGraficoVendas::Atualizar(TDataSet* DataSet)
{
    FCategorias.clear();
    // One empty list per series even when no row is read, so the drawing loops can index
    // FValores[s] without a check.
    FValores.assign(FSeries.size(), {});
    if (DataSet && DataSet->Active()) {
        TField* categoria = DataSet->FindField(FCampoCategoria);
        std::vector<TField*> campos;
        for (const TSerie& s : FSeries)
            campos.push_back(DataSet->FindField(s.Campo));
        TDataSetHelper::ForEach(*DataSet, [&] {
            FCategorias << (categoria ? categoria->AsString() : QString());
            // A field that was not found adds 0.0 instead of being skipped, which keeps the value
            // lists as long as FCategorias.
            for (size_t i = 0; i < campos.size(); ++i)
                // Drawing only: the amount itself stays a Currency in the grid.
                FValores[i].push_back(campos[i] ? campos[i]->AsCurrency().toDouble() : 0.0);
        });
    }
    QChart* chart = FView->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* eixo : chart->axes())
        chart->removeAxis(eixo);
    if (FTipo == gvPizza) {
        // One pie per series, side by side.
        const qreal largura = 1.0 / qreal(std::max<size_t>(FSeries.size(), 1));
        for (size_t s = 0; s < FSeries.size(); ++s) {
            auto* pizza = new QPieSeries;
            pizza->setName(FSeries[s].Titulo);
            // Two series give a width of 0.5, centres at 0.25 and 0.75 and a pie size of 0.45. A
            // single pie is centred at 0.5 and its size is capped at 0.8.
            pizza->setHorizontalPosition(largura * (qreal(s) + 0.5));
            pizza->setPieSize(std::min(0.8, largura * 0.9));
            // Zero and negative amounts get no slice, though they stay in FCategorias and
            // FValores.
            for (int i = 0; i < FCategorias.size(); ++i)
                if (FValores[s][size_t(i)] > 0)
                    pizza->append(FCategorias[i], FValores[s][size_t(i)]);
            chart->addSeries(pizza);
        }
        chart->setTitle(FSeries.size() == 1 ? FSeries.front().Titulo : FTituloCategoria);
        return;
    }
    auto* colunas = new QBarSeries;
    for (size_t s = 0; s < FSeries.size(); ++s) {
        auto* conjunto = new QBarSet(FSeries[s].Titulo);
        for (double v : FValores[s])
            conjunto->append(v);
        colunas->append(conjunto);
    }
    chart->addSeries(colunas);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(FCategorias);
    eixoX->setTitleText(FTituloCategoria);
    chart->addAxis(eixoX, Qt::AlignBottom);
    colunas->attachAxis(eixoX);
    auto* eixoY = new QValueAxis;
    eixoY->setLabelFormat(u"%.0f"_s);
    eixoY->setMin(0);
    chart->addAxis(eixoY, Qt::AlignLeft);
    colunas->attachAxis(eixoY);
    // Rounds the axis limits to even steps, so it comes after the axis is attached and knows the
    // range of the columns.
    eixoY->applyNiceNumbers();
    chart->setTitle(QString());
}

QTabWidget* TGraficoVendas::Abas(QWidget* Dono, QWidget* Dados, const std::vector<std::pair<QString, QWidget*>>& Graficos)
{
    auto* abas = new QTabWidget(Dono);
    abas->setObjectName(u"PageControlGraficos"_s);
    abas->addTab(Dados, u"Dados"_s);
    for (const auto& [titulo, grafico] : Graficos)
        abas->addTab(grafico, titulo);
    return abas;
}
