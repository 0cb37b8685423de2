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

double g_lookupDm = 0, g_lookupLibpq = 0, g_pickerTick = 0, g_pickerLibpq = 0;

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
        guardarMelhor(g_lookupDm, segundos);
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
        guardarMelhor(g_lookupLibpq, segundos);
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

void BM_PickerPesquisar(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    TJanelaPicker t(conn);
    for (auto _ : state) {
        if (!t.digitar()) {
            state.SkipWithError("o combo não aceita digitação");
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        t.conf->Pesquisar();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (t.linhas() != g_linhas) {
            state.SkipWithError("lista incompleta");
            return;
        }
        guardarMelhor(g_pickerTick, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_PickerPesquisar)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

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
        guardarMelhor(g_pickerLibpq, segundos);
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
        int codigo = 0;
        auto razao = [&](const char* o_que, const char* nossa, double dm, double libpq) {
            if (dm <= 0 || libpq <= 0)
                return;
            const double x = dm / libpq;
            std::printf("%s: %s %.1f ms, libpq %.1f ms, razão %.2f (máximo %.1f): %s\n", o_que, nossa, dm * 1000, libpq * 1000,
                        x, kMaxRatio, x <= kMaxRatio ? "ok" : "ACIMA DO LIMITE");
            if (x > kMaxRatio)
                codigo = 2;
        };
        std::printf("\"%s\" em %d pessoas: %d linhas\n", qPrintable(kTermo), kPessoas, g_linhas);
        razao("Pesquisa de um nome de três letras", "TDmPessoaLookupClient", g_lookupDm, g_lookupLibpq);
        razao("Pesquisa do seletor até a lista preenchida", "TConfiguradorComboPesquisaPessoa", g_pickerTick,
              g_pickerLibpq);
        return codigo;
    });
    return r;
}
