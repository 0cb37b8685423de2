/*
 * Draws line series over shared categories with Qt Charts. Series and categories are kept as plain
 * data, and redesenhar discards the drawn lines and builds lines and axes again from that data.
 * The diagram, width and clearing methods redraw at once unless an update is open. CreateSeries,
 * AddCategory and SetValue only change the data, so a caller brackets them with BeginUpdate and
 * EndUpdate to have them shown.
 */
#include "billing/ui/GridChartView.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

void TGridChartView::TSerie::SetValue(int Indice, double Valor)
{
    if (Indice < 0)
        return;
    // Growing fills the gap with empty optionals: setting index 3 on an empty series gives size 4,
    // and 0 to 2 still have no value.
    if (size_t(Indice) >= Valores.size())
        Valores.resize(size_t(Indice) + 1);
    Valores[size_t(Indice)] = Valor;
}

std::optional<double> TGridChartView::TSerie::Value(int Indice) const
{
    // A series is only as long as its highest index set, so a category past its end reads as
    // having no value.
    if (Indice < 0 || size_t(Indice) >= Valores.size())
        return std::nullopt;
    return Valores[size_t(Indice)];
}

TGridChartView::TGridChartView(QWidget* parent) : QWidget(parent)
{
    FChart = new QChart();
    FChart->legend()->setAlignment(Qt::AlignBottom);
    FView = new QChartView(FChart, this);
    FView->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
}

TGridChartView::~TGridChartView() = default;

void TGridChartView::BeginUpdate() { ++FAtualizando; }

void TGridChartView::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, which keeps the counter from going negative.
    if (FAtualizando == 0)
        return;
    if (--FAtualizando == 0)
        redesenhar();
}

void TGridChartView::SetDiagrama(TDiagrama Value)
{
    FDiagrama = Value;
    if (!IsUpdating())
        redesenhar();
}

void TGridChartView::SetLarguraLinha(int Value)
{
    FLarguraLinha = Value;
    if (!IsUpdating())
        redesenhar();
}

void TGridChartView::SetTitulo(const QString& Value)
{
    FTitulo = Value;
    FChart->setTitle(Value);
}

void TGridChartView::ClearSeries()
{
    FSeries.clear();
    if (!IsUpdating())
        redesenhar();
}

// The deque keeps this reference valid while more series are added at the end; ClearSeries ends
// it. The text is not checked for duplicates, and FindSeries returns the first match.
TGridChartView::TSerie& TGridChartView::CreateSeries(const QString& DisplayText)
{
    FSeries.push_back(TSerie{DisplayText, {}});
    return FSeries.back();
}

TGridChartView::TSerie* TGridChartView::FindSeries(const QString& DisplayText)
{
    for (TSerie& s : FSeries)
        if (s.DisplayText == DisplayText)
            return &s;
    return nullptr;
}

void TGridChartView::ClearDataGroups()
{
    FCategorias.clear();
    if (!IsUpdating())
        redesenhar();
}

// The returned position is the index that TSerie::SetValue expects. Equal values are added again,
// so the caller keeps them distinct.
int TGridChartView::AddCategory(const QVariant& Valor)
{
    FCategorias.append(Valor);
    return int(FCategorias.size()) - 1;
}

void TGridChartView::redesenhar()
{
    ++FDesenhos;
    FChart->removeAllSeries();
    for (QAbstractAxis* eixo : FChart->axes())
        FChart->removeAxis(eixo);
    // Leaving here shows an empty chart, and it also guarantees that xs.front() and xs.back()
    // exist below.
    if (FSeries.empty() || FCategorias.isEmpty())
        return;
    // Dates lie on a time axis; any other category by its position.
    const bool porData = std::all_of(FCategorias.cbegin(), FCategorias.cend(), [](const QVariant& v) {
        // A single category of another type puts the whole chart on positions 0, 1, 2 and so on.
        return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
    });
    std::vector<double> xs(size_t(FCategorias.size()));
    for (qsizetype i = 0; i < FCategorias.size(); ++i)
        xs[size_t(i)] = porData ? double(QDateTime(FCategorias[i].toDate(), QTime(0, 0)).toMSecsSinceEpoch()) : double(i);
    // The limits start crossed, so the first point sets both; still crossed after the loop means
    // that no point was drawn.
    double minY = std::numeric_limits<double>::max(), maxY = std::numeric_limits<double>::lowest();
    QList<QLineSeries*> linhas;
    for (const TSerie& s : FSeries) {
        auto* linha = new QLineSeries();
        linha->setName(s.DisplayText);
        QList<QPointF> pontos;
        pontos.reserve(qsizetype(s.Valores.size()));
        // Values beyond the last category have no x and are left out.
        for (size_t i = 0; i < s.Valores.size() && i < xs.size(); ++i)
            if (s.Valores[i]) {
                pontos.append(QPointF(xs[i], *s.Valores[i]));
                minY = std::min(minY, *s.Valores[i]);
                maxY = std::max(maxY, *s.Valores[i]);
            }
        linha->replace(pontos);
        // Added first: the chart's theme gives each series its colour, the width is ours.
        FChart->addSeries(linha);
        QPen pen = linha->pen();
        pen.setWidth(FDiagrama == TDiagrama::Linha ? FLarguraLinha : 1);
        linha->setPen(pen);
        linhas.append(linha);
    }
    QAbstractAxis* eixoX = nullptr;
    if (porData) {
        auto* eixo = new QDateTimeAxis();
        eixo->setFormat(u"dd/MM"_s);
        eixo->setRange(QDateTime::fromMSecsSinceEpoch(qint64(xs.front())), QDateTime::fromMSecsSinceEpoch(qint64(xs.back())));
        eixoX = eixo;
    } else {
        auto* eixo = new QValueAxis();
        // One category would give the range 0 to 0, so the upper end is at least 1; five
        // categories give 0 to 4.
        eixo->setRange(0, std::max<double>(1, double(xs.size() - 1)));
        eixo->setLabelFormat(u"%d"_s);
        eixoX = eixo;
    }
    auto* eixoY = new QValueAxis();
    if (minY > maxY)
        minY = maxY = 0;
    // A flat line needs some height: all values at 50 give 49 to 51, and no points at all give -1
    // to 1.
    if (minY == maxY) {
        minY -= 1;
        maxY += 1;
    }
    eixoY->setRange(minY, maxY);
    eixoY->applyNiceNumbers();
    eixoY->setLabelFormat(u"%.0f"_s);
    // The axes must belong to the chart before the series are attached to them.
    FChart->addAxis(eixoX, Qt::AlignBottom);
    FChart->addAxis(eixoY, Qt::AlignLeft);
    for (QLineSeries* l : linhas) {
        l->attachAxis(eixoX);
        l->attachAxis(eixoY);
    }
}
