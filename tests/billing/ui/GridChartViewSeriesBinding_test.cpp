// The chart binder over datasets in memory: series and categories in the order they first appear,
// a missing point, no series for an empty name, a later row winning, and the dataset and view
// left as they were when a pass fails; and the drawn chart (series, points, axes) for categories and
// values of several field types.
#include "billing/ui/GridChartView.h"
#include "billing/ui/GridChartViewSeriesBindingHelper.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QChart>
#include <QDate>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Tests how the chart binder turns dataset rows into series, categories and a drawn chart.
// conjunto and conjuntoTipado build in-memory datasets with a series, a category and a value
// column, ligar gives the binder the three field names, and RetrieveData reads the rows and fills
// the view. The names have to be set before RetrieveData, which otherwise leaves the view
// untouched. The tests compare the view's own series and categories as well as the Qt chart drawn
// from them, and check that cursor, controls and update state are restored after a failure.
struct TLinha {
    // No value leaves the cell Null, while an empty string is stored as empty text; the tests use
    // both.
    std::optional<QString> serie;
    QDate categoria;
    double valor;
};

std::unique_ptr<TClientDataSet> conjunto(const std::vector<TLinha>& linhas)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    ds->CreateField(u"DATA"_s, TFieldType::ftDate, 0);
    ds->CreateField(u"SALDO"_s, TFieldType::ftFloat, 0);
    ds->CreateDataSet();
    for (const TLinha& l : linhas) {
        ds->Append();
        if (l.serie)
            ds->FieldByName(u"DESCRICAO"_s).setAsString(*l.serie);
        ds->FieldByName(u"DATA"_s).setAsDate(l.categoria);
        ds->FieldByName(u"SALDO"_s).setAsFloat(l.valor);
        ds->Post();
    }
    return ds;
}

// Sets all three names each time, so a test that wants a different one has to overwrite it after
// this call.
void ligar(TcxGridChartViewSeriesBindingHelper& b)
{
    b.SeriesFieldName = u"DESCRICAO"_s;
    b.CategoryFieldName = u"DATA"_s;
    b.ValueFieldName = u"SALDO"_s;
}

const QDate d1(2026, 3, 1), d2(2026, 3, 2), d3(2026, 3, 3);

} // namespace

TEST(ChartBinder, SeriesEPontosPelaOrdemDeAparicao)
{
    using P = std::optional<double>;
    // In the first case d2 appears before d1, so the categories stay d2, d1, d3 and are not sorted
    // by date. Itaú then has 10 and 7 and no point on d3; Caixa has no point on d2, then 5 and 6.
    const struct {
        const char* caso;
        std::vector<TLinha> linhas;
        QStringList series;
        QList<QVariant> categorias;
        std::vector<std::vector<P>> valores; // per series, per category
    } casos[] = {
        {"first appearance order",
         {{u"Itaú"_s, d2, 10}, {u"Caixa"_s, d1, 5}, {u"Itaú"_s, d1, 7}, {u"Caixa"_s, d3, 6}},
         {u"Itaú"_s, u"Caixa"_s},
         {d2, d1, d3},
         {{10, 7, std::nullopt}, {std::nullopt, 5, 6}}},
        {"a day without a row has no point",
         {{u"Itaú"_s, d1, 1}, {u"Caixa"_s, d2, 2}},
         {u"Itaú"_s, u"Caixa"_s},
         {d1, d2},
         {{1, std::nullopt}, {std::nullopt, 2}}},
        {"an empty or null name makes no series but its day counts",
         {{u""_s, d1, 4}, {std::nullopt, d2, 3}, {u"Itaú"_s, d3, 8}},
         {u"Itaú"_s},
         {d1, d2, d3},
         {{std::nullopt, std::nullopt, 8}}},
        {"a later row of the same pair wins",
         {{u"Itaú"_s, d1, 1}, {u"Itaú"_s, d1, -2.5}},
         {u"Itaú"_s},
         {d1},
         {{-2.5}}},
        {"no rows", {}, {}, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Declared before the view, so the dataset is destroyed after it and remains valid for as
        // long as the view exists.
        auto ds = conjunto(c.linhas);
        TGridChartView view;
        // What a previous search left is replaced.
        view.CreateSeries(u"antiga"_s).SetValue(0, 1);
        view.AddCategory(QDate(2000, 1, 1));
        auto* b = new TcxGridChartViewSeriesBindingHelper(&view, ds.get());
        ligar(*b);
        b->RetrieveData();
        QStringList series;
        for (int i = 0; i < view.SeriesCount(); ++i)
            series << view.Series(i).DisplayText;
        EXPECT_EQ(series, c.series);
        EXPECT_EQ(view.Categories(), c.categorias);
        // A wrong series count is only reported above and does not stop the test, so the loop is
        // also bounded by the expected table to avoid reading past its end.
        for (int s = 0; s < view.SeriesCount() && size_t(s) < c.valores.size(); ++s)
            for (int k = 0; k < view.CategoryCount(); ++k)
                EXPECT_EQ(view.Series(s).Value(k), c.valores[size_t(s)][size_t(k)]) << "series " << s << " category " << k;
        EXPECT_FALSE(view.IsUpdating());
    }
}

TEST(ChartBinder, SoComVisaoConjuntoETresCampos)
{
    auto ds = conjunto({{u"Itaú"_s, d1, 1}});
    // Each case takes away exactly one of the five things the binder needs. The pass must then end
    // quietly, without an exception and without clearing the series already there.
    const struct { const char* caso; bool comVisao, comConjunto; QString serie, categoria, valor; } casos[] = {
        {"no view", false, true, u"DESCRICAO"_s, u"DATA"_s, u"SALDO"_s},
        {"no dataset", true, false, u"DESCRICAO"_s, u"DATA"_s, u"SALDO"_s},
        {"no series field", true, true, QString(), u"DATA"_s, u"SALDO"_s},
        {"no category field", true, true, u"DESCRICAO"_s, QString(), u"SALDO"_s},
        {"no value field", true, true, u"DESCRICAO"_s, u"DATA"_s, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TGridChartView view;
        view.CreateSeries(u"intocada"_s);
        TcxGridChartViewSeriesBindingHelper b(c.comVisao ? &view : nullptr, c.comConjunto ? ds.get() : nullptr);
        // The helper lives on the stack, so it is detached from any parent that would otherwise
        // delete it too.
        b.setParent(nullptr);
        b.SeriesFieldName = c.serie;
        b.CategoryFieldName = c.categoria;
        b.ValueFieldName = c.valor;
        EXPECT_NO_THROW(b.RetrieveData());
        ASSERT_EQ(view.SeriesCount(), 1);
        EXPECT_EQ(view.Series(0).DisplayText, u"intocada"_s);
    }
}

TEST(ChartBinder, FalhaDevolvePosicaoControlesEAtualizacao)
{
    auto ds = conjunto({{u"Itaú"_s, d1, 1}, {u"Caixa"_s, d2, 2}, {u"BB"_s, d3, 3}});
    // Row 2 of 3 is neither the first row nor the last, so a cursor that was merely rewound or
    // left at the end of a pass would be noticed.
    ds->First();
    ds->Next();
    TGridChartView view;
    // Baseline for the redraw counter, since the view may already have drawn before the binder
    // runs.
    const int desenhos = view.Desenhos();
    TcxGridChartViewSeriesBindingHelper b(&view, ds.get());
    b.setParent(nullptr);
    // A missing field fails before the passes, a text that is no number inside the second.
    for (const QString& valor : {u"NAO_EXISTE"_s, u"DESCRICAO"_s}) {
        SCOPED_TRACE(valor.toStdString());
        ligar(b);
        // DESCRICAO exists but holds names such as "Itaú", so the failure comes only when a value
        // is read as a number, with the update and the cursor movement already under way.
        b.ValueFieldName = valor;
        EXPECT_ANY_THROW(b.RetrieveData());
        EXPECT_EQ(ds->RecNo(), 2) << "back on the row it was";
        EXPECT_FALSE(ds->ControlsDisabled());
        EXPECT_FALSE(view.IsUpdating());
    }
    // Two failed passes add exactly one redraw each. A missing end of update would leave the count
    // lower, a doubled one higher.
    EXPECT_EQ(view.Desenhos(), desenhos + 2) << "each update ended once";

    // The same helper and view are used again, which shows that the two failures left nothing
    // behind that blocks a normal pass.
    ligar(b);
    b.RetrieveData();
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(view.SeriesCount(), 3);
    EXPECT_EQ(view.Chart()->series().size(), 3) << "drawn";
}

namespace {

// Rows as values of the given field types (an invalid QVariant leaves the cell Null).
std::unique_ptr<TClientDataSet> conjuntoTipado(TFieldType tipoCategoria, TFieldType tipoValor,
                                               const std::vector<std::array<QVariant, 3>>& linhas)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    // Only a text column needs a length; the other field types take size 0.
    ds->CreateField(u"DATA"_s, tipoCategoria, tipoCategoria == TFieldType::ftString ? 20 : 0);
    ds->CreateField(u"SALDO"_s, tipoValor, 0);
    ds->CreateDataSet();
    for (const auto& l : linhas) {
        ds->Append();
        // The array follows the order in which the fields were created: series, category, value.
        for (int i = 0; i < 3; ++i)
            if (l[size_t(i)].isValid())
                ds->Fields(i)->setAsVariant(l[size_t(i)]);
        ds->Post();
    }
    return ds;
}

// Local midnight in milliseconds since the epoch, the scale on which a date axis places its
// points.
double msDia(QDate d) { return double(QDateTime(d, QTime(0, 0)).toMSecsSinceEpoch()); }

// Takes cents, so 12345 becomes 123.45 and -50 becomes -0.50.
QVariant reais(int64_t centavos) { return QVariant::fromValue(Currency::fromCents(centavos)); }

} // namespace

TEST(ChartBinder, GraficoDesenhadoPorTipoDeCampo)
{
    const QVariant nulo;
    const struct {
        const char* caso;
        TFieldType categoria, valor;
        std::vector<std::array<QVariant, 3>> linhas;
        QStringList series;
        // In the money case Itaú's 123.45 on d1 is replaced by the later 2.00 and its Null on d2
        // gives no point, which leaves two points. Points follow category order, not row order: in
        // the second case Caixa's d1 row comes first, yet its point at position 2 is listed after
        // the Null day at position 1.
        std::vector<QList<QPointF>> pontos; // per series, in category order
        // True only when every category is a real date. One Null day is enough to switch the whole
        // axis to positions 0, 1, 2.
        bool eixoDeDatas;
        // The x limits span the categories, even those without a point. In the whole-number case
        // the row without a series name draws nothing, but its category 30 still extends the axis
        // to 2. In the text case Null and empty share position 2, so the axis ends there too.
        double xMin, xMax, yMin, yMax;      // the values the axes must reach
    } casos[] = {
        {"money by day, accounts interleaved, a Null value and a repeated day",
         TFieldType::ftDate, TFieldType::ftCurrency,
         {{u"Itaú"_s, d1, reais(12345)}, {u"Caixa"_s, d1, reais(-50)}, {u"Itaú"_s, d2, nulo},
          {u"Caixa"_s, d2, reais(1)}, {u"Itaú"_s, d3, reais(99999)}, {u"Itaú"_s, d1, reais(200)}},
         {u"Itaú"_s, u"Caixa"_s},
         {{{msDia(d1), 2.0}, {msDia(d3), 999.99}}, {{msDia(d1), -0.5}, {msDia(d2), 0.01}}},
         true, msDia(d1), msDia(d3), -0.5, 999.99},
        {"a Null day is a category of its own, drawn by position",
         TFieldType::ftDate, TFieldType::ftCurrency,
         {{u"Itaú"_s, d2, reais(100)}, {u"Itaú"_s, nulo, reais(300)}, {u"Caixa"_s, d1, reais(200)},
          {u"Caixa"_s, nulo, reais(400)}},
         {u"Itaú"_s, u"Caixa"_s},
         {{{0, 1.0}, {1, 3.0}}, {{1, 4.0}, {2, 2.0}}},
         false, 0, 2, 1, 4},
        {"text categories, a Null one with the empty one",
         TFieldType::ftString, TFieldType::ftFloat,
         {{u"A"_s, u"Jan"_s, 1.5}, {u"B"_s, u"Fev"_s, 2.0}, {u"A"_s, u"Fev"_s, 3.0}, {u"A"_s, u""_s, 4.0},
          {u"B"_s, nulo, 5.0}, {u"B"_s, u"Jan"_s, -1.0}},
         {u"A"_s, u"B"_s},
         {{{0, 1.5}, {1, 3.0}, {2, 4.0}}, {{0, -1.0}, {1, 2.0}, {2, 5.0}}},
         false, 0, 2, -1, 5},
        {"whole-number categories and values",
         TFieldType::ftInteger, TFieldType::ftInteger,
         {{u"A"_s, 10, 7}, {u"A"_s, 20, 8}, {u"B"_s, 10, 9}, {nulo, 30, 1}},
         {u"A"_s, u"B"_s},
         {{{0, 7.0}, {1, 8.0}}, {{0, 9.0}}},
         false, 0, 2, 7, 9},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        auto ds = conjuntoTipado(c.categoria, c.valor, c.linhas);
        TGridChartView view;
        // Diagram kind and line width are set before the binder runs, and the checks on the drawn
        // series rely on both.
        view.SetDiagrama(TGridChartView::TDiagrama::Linha);
        view.SetLarguraLinha(3);
        auto* b = new TcxGridChartViewSeriesBindingHelper(&view, ds.get());
        ligar(*b);
        b->RetrieveData();
        const QList<QAbstractSeries*> desenhadas = view.Chart()->series();
        // Has to stop the test on a mismatch, because the loop uses the same index for the
        // expected names and points.
        ASSERT_EQ(desenhadas.size(), c.series.size());
        for (qsizetype i = 0; i < desenhadas.size(); ++i) {
            // The cast gives null for any other kind of series, so the assertion after it also
            // checks that the line diagram was used.
            auto* linha = qobject_cast<QLineSeries*>(desenhadas[i]);
            ASSERT_NE(linha, nullptr);
            EXPECT_EQ(linha->name(), c.series[i]);
            EXPECT_EQ(linha->points(), c.pontos[size_t(i)]) << "series " << i;
            EXPECT_EQ(linha->pen().width(), 3);
            // One horizontal and one vertical axis; a series without them would not be scaled with
            // the others.
            EXPECT_EQ(linha->attachedAxes().size(), 2);
        }
        const QList<QAbstractAxis*> x = view.Chart()->axes(Qt::Horizontal);
        const QList<QAbstractAxis*> y = view.Chart()->axes(Qt::Vertical);
        ASSERT_EQ(x.size(), 1);
        ASSERT_EQ(y.size(), 1);
        // The axis class is part of the expectation: real dates need a date-time axis, positions a
        // plain value axis.
        if (c.eixoDeDatas) {
            auto* eixo = qobject_cast<QDateTimeAxis*>(x[0]);
            ASSERT_NE(eixo, nullptr);
            EXPECT_EQ(double(eixo->min().toMSecsSinceEpoch()), c.xMin);
            EXPECT_EQ(double(eixo->max().toMSecsSinceEpoch()), c.xMax);
        } else {
            auto* eixo = qobject_cast<QValueAxis*>(x[0]);
            ASSERT_NE(eixo, nullptr);
            EXPECT_EQ(eixo->min(), c.xMin);
            EXPECT_EQ(eixo->max(), c.xMax);
        }
        auto* eixoY = qobject_cast<QValueAxis*>(y[0]);
        ASSERT_NE(eixoY, nullptr);
        // The x limits must match exactly, but the value axis may reach beyond the data, so these
        // two checks are one-sided.
        EXPECT_LE(eixoY->min(), c.yMin);
        EXPECT_GE(eixoY->max(), c.yMax);
    }
}
