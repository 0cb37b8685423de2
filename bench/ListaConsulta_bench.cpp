/*
 * Measures how long a full search takes from the request to painted rows, first through the list
 * form and then through a plain dataset and table view. Both sides declare their dataset with
 * prepararDataSet and use the one server and connection held by ambiente(), so they ask for the
 * same data. Each iteration closes the dataset and drains pending events off the clock, then times
 * fetch and paint together. The row count is checked once after the loop, and main compares the
 * two sample lists.
 */
#include "BenchLocalServer.h"

#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/BaseConsultaGrid.h"
#include "forms/ui/Grid.h"
#include "platform/DataSetModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// A "*" search of the list form over the 100,000 rows of "dspListaConsulta" (the whole cycle:
// conditions, fetch, after-search steps, sort, the painted grid) against what a screen would do
// by hand: open the same provider through a bare TQueryDataSet and paint a QTableView over
// TDataSetModel. Offscreen, on the local server; main() prints the ratio.
namespace {

using Clock = std::chrono::steady_clock;

// The row count each side must end up with; it checks the result and does not limit the fetch.
constexpr int kLinhas = 100000;
// Largest list time over manual time: if the manual screen takes 400 ms, the list may take 600 ms.
constexpr double kMaxRatio = 1.5;
TAmostras g_lista;
TAmostras g_manual;

struct TAmbienteLista
{
    // Declared before the connection so that it is destroyed after it, members being destroyed in
    // reverse order.
    std::unique_ptr<TBenchLocalServer> servidor;
    std::unique_ptr<TClientConnectionRest> conexao;
};

TAmbienteLista& ambiente()
{
    static const std::unique_ptr<TAmbienteLista> a = [] {
        auto e = std::make_unique<TAmbienteLista>();
        e->servidor = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_lista.json"_s);
        // The server has to be running before conectar is called on it.
        e->servidor->start();
        e->conexao = e->servidor->conectar();
        return e;
    }();
    return *a;
}

// The provider's fields, as the list's data module declares them.
void prepararDataSet(TQueryDataSet& ds)
{
    // Each entry is a name, a type and a size; the size is 0 for the types that take no text
    // length.
    const std::pair<const char*, std::pair<TFieldType, int>> campos[] = {
        {"LISTA_ID", {TFieldType::ftInteger, 0}},          {"PRODUTO", {TFieldType::ftString, 60}},
        {"CLIENTE", {TFieldType::ftString, 60}},           {"GRUPO", {TFieldType::ftString, 40}},
        {"EMPRESA_ID", {TFieldType::ftString, 36}},        {"EMPRESA_NOME", {TFieldType::ftString, 50}},
        {"CADASTRADO_POR_NOME", {TFieldType::ftString, 50}}, {"CANCELADO", {TFieldType::ftString, 1}},
        {"VALOR", {TFieldType::ftBCD, 0}},                 {"DATA_VIAGEM", {TFieldType::ftDate, 0}},
    };
    for (const auto& [nome, tipo] : campos)
        ds.CreateField(QString::fromLatin1(nome), tipo.first, tipo.second);
    // Works only after the loop above, which creates LISTA_ID.
    ds.setPKField(&ds.FieldByName(u"LISTA_ID"_s));
    ds.setProviderName(u"dspListaConsulta"_s);
    // The empty deleter makes this a non-owning pointer: ambiente() keeps the connection for the
    // whole program, and a dataset going away must not delete it.
    ds.setClientConnection(std::shared_ptr<IClientConnection>(ambiente().conexao.get(), [](IClientConnection*) {}));
}

// The list of the benchmark: every row with "*", no question, nothing kept between runs.
class TFormListaBench : public TFormBaseConsultaGrid
{
public:
    TFormListaBench()
    {
        // Fields, provider and connection come first, since OpenEmpty and SetDataSet below work on
        // the prepared dataset.
        prepararDataSet(Dados);
        SetStoreGrid(false);
        GrupoPesquisarEm->show();
        SetFiltroPadraoOnShow(false);
        Dados.OpenEmpty();
        SetDataSet(&Dados);
        setWindowState(Qt::WindowNoState);
        // Same size as the table view in the other benchmark, so both paint a comparable area.
        resize(1000, 700);
    }
    bool LimitarRegistros() override { return true; }
    TQueryDataSet Dados;
};

void BM_ListaConsultaPesquisaTodos(benchmark::State& state)
{
    TFormListaBench form;
    form.show();
    QApplication::processEvents();
    form.EditPesquisar->setText(u"*"_s);
    for (auto _ : state) {
        // Closing here makes each iteration fetch again, and the events this causes are handled
        // before the clock starts.
        form.Dados.Close();
        QApplication::processEvents();
        const auto inicio = Clock::now();
        form.ActionPesquisarExecute();
        // repaint() paints at once; update() would only queue the painting, which would then fall
        // outside the measured time.
        form.Grid->repaint();
        const double s = std::chrono::duration<double>(Clock::now() - inicio).count();
        state.SetIterationTime(s);
        guardarAmostra(g_lista, s);
    }
    // Counts rows in the grid's controller, not in the dataset, so rows that were fetched but
    // never reached the grid would also show up as an error.
    if (form.GridView->DataController()->RowCount() != kLinhas)
        state.SkipWithError("a lista não trouxe todas as linhas");
}
BENCHMARK(BM_ListaConsultaPesquisaTodos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QueryDataSetTableView(benchmark::State& state)
{
    TQueryDataSet ds;
    prepararDataSet(ds);
    QTableView tabela;
    tabela.resize(1000, 700);
    tabela.show();
    QApplication::processEvents();
    for (auto _ : state) {
        tabela.setModel(nullptr);
        ds.Close();
        QApplication::processEvents();
        const auto inicio = Clock::now();
        ds.Open();
        // Building the model is part of the timed work, as the manual screen needs it too. It
        // lives for one iteration only.
        TDataSetModel modelo(&ds);
        tabela.setModel(&modelo);
        tabela.repaint();
        const double s = std::chrono::duration<double>(Clock::now() - inicio).count();
        state.SetIterationTime(s);
        guardarAmostra(g_manual, s);
        // The view does not own its model, so it lets go of it before modelo is destroyed at the
        // end of the iteration.
        tabela.setModel(nullptr);
    }
    if (ds.RecordCount() != kLinhas)
        state.SkipWithError("o dataset não trouxe todas as linhas");
}
BENCHMARK(BM_QueryDataSetTableView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, because Qt picks its platform plugin then.
    // A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a QApplication, hence the template argument.
    return rodarBenchmarks<QApplication>(argc, argv, [] { ambiente(); }, [] {
        return relatarRazao(u"Pesquisa \"*\" de %1 linhas até a grade pintada"_s.arg(kLinhas), "lista", g_lista,
                            "TQueryDataSet + QTableView", g_manual, kMaxRatio, 0);
    });
}
