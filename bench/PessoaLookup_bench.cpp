#include "BenchLocalServer.h"
#include "data/QueryDataSet.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QThread>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// The person pickers over 100 000 persons: the lookup client's search of a three-letter name and
// the picker's tick (the search plus the list filled), each against a hand-written libpq query of
// the same rows (for the picker, that query plus a plain item model filled with its three columns).
namespace {

constexpr int kPessoas = 100000;
constexpr double kMaxRatio = 2.5;
// Each tick of the picker against the query and a plain model.
constexpr double kMaxTick = 2.0;
const QString kTermo = u"Ana"_s;

// The statement the lookup client's search amounts to: name or company name containing the text,
// the closest matches first.
constexpr const char* kSqlBusca =
    "SELECT p.pessoa_id, p.nome, p.razao_social, p.tipo, p.codigo, p.cpf, p.cnpj, p.email FROM pessoa p "
    "WHERE ((unaccent(p.nome) ILIKE unaccent('%Ana%')) OR (unaccent(p.razao_social) ILIKE unaccent('%Ana%'))) "
    "ORDER BY unaccent(p.nome) ILIKE unaccent('Ana %') OR NULL, unaccent(p.nome) ILIKE unaccent('% Ana %') OR NULL, "
    "unaccent(p.nome) ILIKE unaccent('Ana%') OR NULL, unaccent(p.nome) ILIKE unaccent('%Ana%') OR NULL, "
    "unaccent(p.razao_social) ILIKE unaccent('Ana %') OR NULL, unaccent(p.razao_social) ILIKE unaccent('% Ana %') OR NULL, "
    "unaccent(p.razao_social) ILIKE unaccent('Ana%') OR NULL, unaccent(p.razao_social) ILIKE unaccent('%Ana%') OR NULL";

int g_linhas = 0;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_pessoa_lookup.json"_s);
        PGconn* db = server->db();
        TBenchLocalServer::exec(db, "SET search_path TO demo, public");
        TBenchLocalServer::exec(db, "DELETE FROM pessoa WHERE email LIKE 'pessoa%@example.com'");
        const QByteArray gerar = "SELECT gerar_pessoas_teste(" + QByteArray::number(kPessoas) + ")";
        TBenchLocalServer::exec(db, gerar.constData());
        TBenchLocalServer::exec(db, "ANALYZE pessoa");
        PGresult* r = PQexec(db, kSqlBusca);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            throw Exception(erro);
        }
        g_linhas = PQntuples(r);
        PQclear(r);
        server->start();
        return server;
    }();
    return *s;
}

TAmostras g_lookupDm, g_lookupLibpq, g_pickerPrimeiro, g_pickerSeguintes, g_pickerLibpq;

void BM_LookupPesquisar(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    std::unique_ptr<TDmPessoaLookupClient> dm(TCustomDM::Criar<TDmPessoaLookupClient>());
    dm->cds->setClientConnection(conn);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        dm->Pesquisar(kTermo, tpTodos);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dm->cds->RecordCount() != g_linhas) {
            state.SkipWithError("pesquisa incompleta");
            return;
        }
        guardarAmostra(g_lookupDm, segundos);
        state.SetIterationTime(segundos);
    }
    state.counters["linhas"] = g_linhas;
}
BENCHMARK(BM_LookupPesquisar)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The rows read cell by cell, as the client reads them.
int lerLinhas(PGresult* r, qint64& bytes)
{
    for (int i = 0; i < PQntuples(r); ++i)
        for (int c = 0; c < PQnfields(r); ++c)
            bytes += PQgetlength(r, i, c);
    return PQntuples(r);
}

void BM_LookupLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PGresult* r = PQexec(db, kSqlBusca);
        qint64 bytes = 0;
        const int linhas = lerLinhas(r, bytes);
        PQclear(r);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(bytes);
        if (linhas != g_linhas) {
            state.SkipWithError("pesquisa incompleta");
            return;
        }
        guardarAmostra(g_lookupLibpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_LookupLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The picker in a shown window, its combo focused and the name typed, as the timer finds it.
struct TJanelaPicker
{
    explicit TJanelaPicker(const std::shared_ptr<TClientConnectionRest>& conn)
    {
        janela.resize(420, 60);
        combo = new TLookupComboBox(&janela);
        combo->setGeometry(10, 10, 400, 28);
        conf = new TConfiguradorComboPesquisaPessoa(combo);
        conf->PessoasLookup()->cds->setClientConnection(conn);
        janela.show();
        janela.activateWindow();
        for (int i = 0; i < 200 && !janela.isActiveWindow(); ++i) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        combo->setFocus();
        QApplication::processEvents();
    }
    // The name typed; after the first tick the drop-down stays open and holds the focus, as
    // while the user goes on typing.
    bool digitar()
    {
        if (!combo->lineEdit())
            return false;
        combo->lineEdit()->setText(kTermo);
        QApplication::processEvents();
        return true;
    }
    // The person rows of the list.
    int linhas() const
    {
        int n = 0;
        for (int i = 0; i < combo->count(); ++i)
            n += combo->KeyAt(i).isNull() ? 0 : 1;
        return n;
    }
    QWidget janela;
    TLookupComboBox* combo;
    TConfiguradorComboPesquisaPessoa* conf;
};

// One tick: the search run and the list filled, or false (with the benchmark skipped) when the
// list misses rows.
bool tick(benchmark::State& state, TJanelaPicker& t, TAmostras& amostras)
{
    if (!t.digitar()) {
        state.SkipWithError("o combo não aceita digitação");
        return false;
    }
    const auto t0 = std::chrono::steady_clock::now();
    t.conf->Pesquisar();
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (t.linhas() != g_linhas) {
        state.SkipWithError("lista incompleta");
        return false;
    }
    guardarAmostra(amostras, segundos);
    state.SetIterationTime(segundos);
    return true;
}

// The first tick of a fresh picker, its drop-down still closed.
void BM_PickerPrimeiroTick(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    for (auto _ : state) {
        TJanelaPicker t(conn);
        if (!tick(state, t, g_pickerPrimeiro))
            return;
    }
}
BENCHMARK(BM_PickerPrimeiroTick)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Every later tick: the drop-down of the tick before is open while the list is filled again.
void BM_PickerTicksSeguintes(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    TJanelaPicker t(conn);
    TAmostras primeiro;
    if (!tick(state, t, primeiro))
        return;
    for (auto _ : state)
        if (!tick(state, t, g_pickerSeguintes))
            return;
}
BENCHMARK(BM_PickerTicksSeguintes)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_PickerLibpqModelo(benchmark::State& state)
{
    PGconn* db = servidor().db();
    QStandardItemModel modelo;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The list of the tick before replaces the old one, as in the picker.
        modelo.clear();
        modelo.setColumnCount(3);
        PGresult* r = PQexec(db, kSqlBusca);
        const int linhas = PQntuples(r);
        for (int i = 0; i < linhas; ++i) {
            // NOME, CODIGO, RAZAO_SOCIAL: the picker's columns.
            QList<QStandardItem*> itens{new QStandardItem(QString::fromUtf8(PQgetvalue(r, i, 1))),
                                        new QStandardItem(QString::fromLatin1(PQgetvalue(r, i, 4))),
                                        new QStandardItem(QString::fromUtf8(PQgetvalue(r, i, 2)))};
            itens[0]->setData(QString::fromLatin1(PQgetvalue(r, i, 0)), Qt::UserRole);
            modelo.appendRow(itens);
        }
        PQclear(r);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (linhas != g_linhas || modelo.rowCount() != g_linhas) {
            state.SkipWithError("lista incompleta");
            return;
        }
        guardarAmostra(g_pickerLibpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_PickerLibpqModelo)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int r = rodarBenchmarks<QApplication>(argc, argv, [] { servidor(); }, [] {
        std::printf("\"%s\" em %d pessoas: %d linhas\n", qPrintable(kTermo), kPessoas, g_linhas);
        int codigo = relatarRazao(u"Pesquisa de um nome de três letras"_s, "TDmPessoaLookupClient", g_lookupDm, "libpq",
                                  g_lookupLibpq, kMaxRatio, 0);
        codigo = std::max(codigo, relatarRazao(u"Primeiro tick do seletor até a lista preenchida"_s,
                                               "TConfiguradorComboPesquisaPessoa", g_pickerPrimeiro,
                                               "libpq + QStandardItemModel", g_pickerLibpq, kMaxTick, 0));
        codigo = std::max(codigo, relatarRazao(u"Ticks seguintes, com a lista aberta"_s, "TConfiguradorComboPesquisaPessoa",
                                               g_pickerSeguintes, "libpq + QStandardItemModel", g_pickerLibpq, kMaxTick, 0));
        if (!g_pickerSeguintes.empty() && g_pickerLibpq > 0)
            std::printf("O tick seguinte mais lento: %.1f ms, %.2f vezes a mediana da base\n",
                        g_pickerSeguintes.quantil(1) * 1000, g_pickerSeguintes.quantil(1) / g_pickerLibpq);
        return codigo;
    });
    return r;
}
