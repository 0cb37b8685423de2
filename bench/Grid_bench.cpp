/*
 * Times binding, painting, scrolling and grouping of the grid control on a million rows against a
 * QTableView and a hand-written hash grouping. One fixture holds the rows three ways: a vector for
 * the Qt model, a dataset loaded from the same vector for the grid, and a list of city names for
 * the hash. Each benchmark builds its own widgets on it, resets them outside the clock and times
 * only the step of interest. main builds the fixture before running anything, then compares the
 * recorded times in pairs by benchmark name and returns the verdict as exit status.
 */
#include "BenchRatios.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

// The grid control against what a screen would otherwise use: a bare QTableView over a plain
// model of std::vector rows, and a hash of the grouping keys. 1,000,000 rows of 10
// mixed columns, offscreen; main() prints the ratios and fails when one is off its target.
namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Several checks below compare the grid's row count with this value, so a binding that loaded
// nothing cannot pass as a fast one.
constexpr int kRows = 1000000;
constexpr int kColumns = 10;
// The names must stay distinct: a duplicate would yield fewer groups than kCidadesCount, and both
// grouping benchmarks would end in an error. They hold accented UTF-8 text, hence fromUtf8 where
// they are read.
const char* const kCidades[] = {"São Paulo", "Rio de Janeiro", "Belo Horizonte", "Curitiba", "Porto Alegre",
                                "Recife", "Salvador", "Fortaleza", "Brasília", "Manaus", "Belém", "Goiânia",
                                "Florianópolis", "Vitória", "Natal", "Maceió", "João Pessoa", "Aracaju",
                                "Campo Grande", "Cuiabá", "Teresina", "São Luís", "Palmas", "Macapá"};
constexpr int kCidadesCount = int(sizeof(kCidades) / sizeof(kCidades[0]));

// Rows are filled by position from a braced list, so the order of these fields must match the
// push_back in fixture().
struct TLinhaPlana
{
    int id;
    QString nome;
    QString cidade;
    QDate data;
    Currency valor;
    int quantidade;
    bool ativo;
    double taxa;
    QString codigo;
    QString observacao;
};

// What a plain model would hold: the same rows in a vector, shown as their values.
class TModeloVetor : public QAbstractTableModel
{
public:
    // Keeps a reference, not a copy: the vector must outlive the model and must not change while a
    // view shows it.
    explicit TModeloVetor(const std::vector<TLinhaPlana>& linhas) : m_linhas(linhas) {}
    // A valid parent means a cell is being asked for children. Answering 0 keeps the model a flat
    // table.
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : int(m_linhas.size()); }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        // Fonts, colours, alignment and the other roles get an empty value, so the view falls back
        // on its defaults and the model adds almost no cost.
        if (role != Qt::DisplayRole)
            return {};
        const TLinhaPlana& l = m_linhas[size_t(i.row())];
        switch (i.column()) {
        case 0: return l.id;
        case 1: return l.nome;
        case 2: return l.cidade;
        case 3: return l.data;
        // Money is turned into text here, with two decimals and a comma, so this formatting is
        // part of the table's paint time.
        case 4: return l.valor.toString(2, u',');
        case 5: return l.quantidade;
        case 6: return l.ativo;
        case 7: return l.taxa;
        case 8: return l.codigo;
        default: return l.observacao;
        }
    }

private:
    const std::vector<TLinhaPlana>& m_linhas;
};

struct TFixture
{
    std::vector<TLinhaPlana> linhas;
    TClientDataSet ds;
    std::vector<QString> cidades; // the grouping keys, in row order
};

TFixture& fixture()
{
    // The lambda runs once, on the first call. The object is reached through a pointer and never
    // deleted, so it stays valid for every benchmark until the process ends.
    static TFixture* f = [] {
        auto* fx = new TFixture;
        fx->linhas.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // The unsigned product wraps at 32 bits and the shift leaves 24, so h lies between 0
            // and 16,777,215 and its remainders are never negative. For i = 1, h is 10,368,889,
            // which gives "Cliente 568889", city 1 (Rio de Janeiro) and 3688.89.
            const int h = int((unsigned(i) * 2654435761u) >> 8);
            fx->linhas.push_back({i + 1, u"Cliente %1"_s.arg(h % 700000), QString::fromUtf8(kCidades[h % kCidadesCount]),
                                  QDate(2020, 1, 1).addDays(h % 2000), Currency::fromCents(qint64(h % 10000000)),
                                  h % 50, h % 3 != 0, (h % 1000) / 7.0, u"C-%1"_s.arg(h % 99991),
                                  u"Observação %1"_s.arg(h % 31)});
        }
        std::vector<TPacketField> campos;
        // Appends to campos, so the order of the calls below is the column order of the packet.
        auto campo = [&](const char* nome, TFieldType t, int tamanho = 0) {
            TPacketField pf;
            pf.name = QString::fromLatin1(nome);
            pf.dataType = t;
            pf.size = tamanho;
            campos.push_back(pf);
        };
        campo("ID", TFieldType::ftInteger);
        campo("NOME", TFieldType::ftString, 60);
        campo("CIDADE", TFieldType::ftString, 40);
        campo("DATA", TFieldType::ftDate);
        campo("VALOR", TFieldType::ftBCD);
        campo("QUANTIDADE", TFieldType::ftInteger);
        campo("ATIVO", TFieldType::ftBoolean);
        campo("TAXA", TFieldType::ftFloat);
        campo("CODIGO", TFieldType::ftString, 20);
        campo("OBSERVACAO", TFieldType::ftString, 60);
        QByteArray pacote;
        TDataPacketWriter w(pacote);
        w.writeHeader(campos);
        // Values are written without names, so these ten calls must keep the order of the campo
        // calls above.
        for (const TLinhaPlana& l : fx->linhas) {
            w.writeInt(l.id);
            w.writeText(l.nome);
            w.writeText(l.cidade);
            w.writeDate(l.data);
            w.writeCurrency(l.valor);
            w.writeInt(l.quantidade);
            w.writeBool(l.ativo);
            w.writeDouble(l.taxa);
            w.writeText(l.codigo);
            w.writeText(l.observacao);
        }
        w.finish();
        fx->ds.setData(pacote);
        // Copied out so that the hash benchmark reads nothing but its keys; position i in this
        // list is row i of the dataset.
        for (const TLinhaPlana& l : fx->linhas)
            fx->cidades.push_back(l.cidade);
        return fx;
    }();
    return *f;
}

// A shown grid with a column per field, not yet bound.
struct TGridTeste
{
    TGridTeste()
    {
        // The same size as the QTableView in TTabelaTeste, so that both sides paint a comparable
        // area.
        grid.resize(1000, 700);
        view = grid.CreateView<TGridTableView>();
        grid.CreateLevel()->SetGridView(view);
        const char* campos[] = {"ID", "NOME", "CIDADE", "DATA", "VALOR", "QUANTIDADE", "ATIVO", "TAXA", "CODIGO", "OBSERVACAO"};
        for (const char* c : campos) {
            TGridColumn* col = view->CreateColumn();
            col->SetFieldName(QString::fromLatin1(c));
            col->SetCaption(QString::fromLatin1(c));
            col->SetWidth(95);
        }
        grid.show();
        // Handles the events caused by showing the window now, so that they do not fall into the
        // first timed iteration.
        QApplication::processEvents();
    }
    TGrid grid;
    TGridTableView* view;
};

// The model is only remembered here; each benchmark attaches it itself, since attaching is part of
// what some of them time.
struct TTabelaTeste
{
    explicit TTabelaTeste(TModeloVetor& m) : modelo(m)
    {
        tabela.resize(1000, 700);
        tabela.show();
        QApplication::processEvents();
    }
    TModeloVetor& modelo;
    QTableView tabela;
};

void BM_GridSetDataSetAndPaint(benchmark::State& state)
{
    TFixture& fx = fixture();
    TGridTeste g;
    for (auto _ : state) {
        // Unbinding and draining the events happen before the clock starts, so each iteration
        // binds from the same empty state.
        g.view->DataController()->SetDataSet(nullptr);
        QApplication::processEvents();
        const auto inicio = Clock::now();
        g.view->DataController()->SetDataSet(&fx.ds);
        // repaint() paints before it returns, whereas update() would only schedule a paint and
        // leave it outside the measured time.
        g.grid.repaint();
        state.SetIterationTime(seconds(inicio));
    }
    // Ungrouped, the view must count one row per record.
    if (g.view->DataController()->RowCount() != kRows)
        state.SkipWithError("rows");
}
BENCHMARK(BM_GridSetDataSetAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TableViewSetModelAndPaint(benchmark::State& state)
{
    TFixture& fx = fixture();
    // Declared before the table, so it is destroyed after the view that uses it.
    TModeloVetor modelo(fx.linhas);
    TTabelaTeste t(modelo);
    for (auto _ : state) {
        t.tabela.setModel(nullptr);
        QApplication::processEvents();
        const auto inicio = Clock::now();
        t.tabela.setModel(&modelo);
        t.tabela.repaint();
        state.SetIterationTime(seconds(inicio));
    }
}
BENCHMARK(BM_TableViewSetModelAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The first paint after binding, alone: what binding leaves for the paint shows here.
void BM_GridFirstPaint(benchmark::State& state)
{
    TFixture& fx = fixture();
    TGridTeste g;
    for (auto _ : state) {
        g.view->DataController()->SetDataSet(nullptr);
        QApplication::processEvents();
        // Binding comes before the clock here, unlike in BM_GridSetDataSetAndPaint. No events are
        // processed in between, so the timed repaint comes directly after it.
        g.view->DataController()->SetDataSet(&fx.ds);
        const auto inicio = Clock::now();
        g.grid.repaint();
        state.SetIterationTime(seconds(inicio));
    }
    if (g.view->DataController()->RowCount() != kRows)
        state.SkipWithError("rows");
}
BENCHMARK(BM_GridFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TableViewFirstPaint(benchmark::State& state)
{
    TFixture& fx = fixture();
    TModeloVetor modelo(fx.linhas);
    TTabelaTeste t(modelo);
    for (auto _ : state) {
        t.tabela.setModel(nullptr);
        QApplication::processEvents();
        t.tabela.setModel(&modelo);
        const auto inicio = Clock::now();
        t.tabela.repaint();
        state.SetIterationTime(seconds(inicio));
    }
}
BENCHMARK(BM_TableViewFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GridScrollPage(benchmark::State& state)
{
    TFixture& fx = fixture();
    TGridTeste g;
    g.view->DataController()->SetDataSet(&fx.ds);
    g.grid.repaint();
    // Read after binding and a first paint, when the view has rows and a laid-out area to count
    // from.
    const int pagina = g.view->VisibleRowCount();
    int topo = 0;
    for (auto _ : state) {
        // The remainder keeps the top row below kRows - pagina, so a full page always follows it.
        // With a page of 30 the tops run 30, 60, 90 and reach 6000 after 200 iterations, without
        // wrapping.
        topo = (topo + pagina) % (kRows - pagina);
        const auto inicio = Clock::now();
        g.view->SetTopRowIndex(topo);
        g.grid.repaint();
        state.SetIterationTime(seconds(inicio));
    }
}
BENCHMARK(BM_GridScrollPage)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_TableViewScrollPage(benchmark::State& state)
{
    TFixture& fx = fixture();
    TModeloVetor modelo(fx.linhas);
    TTabelaTeste t(modelo);
    t.tabela.setModel(&modelo);
    t.tabela.repaint();
    QScrollBar* barra = t.tabela.verticalScrollBar();
    // The bar's page step and value are used as row counts, which holds while the table scrolls by
    // item rather than by pixel.
    const int pagina = barra->pageStep();
    int topo = 0;
    for (auto _ : state) {
        topo = (topo + pagina) % (kRows - pagina);
        const auto inicio = Clock::now();
        barra->setValue(topo);
        t.tabela.repaint();
        state.SetIterationTime(seconds(inicio));
    }
}
BENCHMARK(BM_TableViewScrollPage)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_GridGroupByText(benchmark::State& state)
{
    TFixture& fx = fixture();
    // This view belongs to no grid and is never painted, so only the data work of grouping is
    // measured.
    TGridTableView view;
    TGridColumn* cidade = view.CreateColumn();
    cidade->SetFieldName(u"CIDADE"_s);
    view.DataController()->SetDataSet(&fx.ds);
    for (auto _ : state) {
        cidade->SetGroupIndex(-1);
        // Asking for the count before the clock starts makes the view settle the ungrouping first,
        // should it have put that off; the call after SetGroupIndex(0) does the same for the
        // grouping, inside the timed part.
        view.DataController()->RowCount();
        const auto inicio = Clock::now();
        cidade->SetGroupIndex(0);
        benchmark::DoNotOptimize(view.DataController()->RowCount());
        state.SetIterationTime(seconds(inicio));
    }
    // The count is 24 rather than a million because the groups are collapsed, leaving one visible
    // row for each city.
    if (view.DataController()->RowCount() != kCidadesCount)
        state.SkipWithError("groups");
}
BENCHMARK(BM_GridGroupByText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// By hand: each row's index appended to its key's group in a hash of the 24 keys, the groups
// then put in the order of their keys.
void BM_HashGroupKeys(benchmark::State& state)
{
    TFixture& fx = fixture();
    size_t grupos = 0;
    for (auto _ : state) {
        const auto inicio = Clock::now();
        std::unordered_map<QString, std::vector<uint32_t>> porChave;
        for (uint32_t i = 0; i < uint32_t(fx.cidades.size()); ++i)
            porChave[fx.cidades[i]].push_back(i);
        // Holds pointers to the map's own entries, so sorting moves no index lists. They stay
        // valid because the map is not changed afterwards. The const in the key type must match
        // the map's element type.
        std::vector<const std::pair<const QString, std::vector<uint32_t>>*> ordem;
        for (const auto& g : porChave)
            ordem.push_back(&g);
        std::sort(ordem.begin(), ordem.end(), [](auto* a, auto* b) { return a->first < b->first; });
        // Taken before the map goes out of scope, so freeing the groups is not counted.
        state.SetIterationTime(seconds(inicio));
        // Copied out because ordem dies with the iteration, while the check on the group count
        // comes after the loop.
        grupos = ordem.size();
        benchmark::DoNotOptimize(ordem.data());
    }
    if (grupos != size_t(kCidadesCount))
        state.SkipWithError("groups");
}
BENCHMARK(BM_HashGroupKeys)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which chooses its platform plugin when constructed. A
    // platform named in the environment takes precedence.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Called here so the million rows exist before the first benchmark starts; the benchmarks then
    // receive the finished object.
    fixture();
    RecordingReporter relatorio;
    if (!runBenchmarks(argc, argv, relatorio))
        return 1;
    // The grid's result is named first and its rival second in each pair. The strings repeat the
    // iteration counts from the BENCHMARK lines, so the two must be changed together.
    const Target metas[] = {
        {"set dataset + paint / QTableView", relatorio.ratio("BM_GridSetDataSetAndPaint/iterations:10/manual_time",
                                                             "BM_TableViewSetModelAndPaint/iterations:10/manual_time"), 2, "x"},
        {"scroll one page / QTableView", relatorio.ratio("BM_GridScrollPage/iterations:200/manual_time",
                                                         "BM_TableViewScrollPage/iterations:200/manual_time"), 2, "x"},
        {"first paint alone / QTableView", relatorio.ratio("BM_GridFirstPaint/iterations:10/manual_time",
                                                           "BM_TableViewFirstPaint/iterations:10/manual_time"), 2, "x"},
        {"group by text / hash of the keys", relatorio.ratio("BM_GridGroupByText/iterations:5/manual_time",
                                                             "BM_HashGroupKeys/iterations:5/manual_time"), 2, "x"},
    };
    const bool todas = printTargets(metas, "ratio (1M rows x 10 columns)");
    return todas ? 0 : 1;
}
