/*
 * Times the clean-up of an imported batch of persons, through TPessoaImportacao and through a
 * hand-written pass with hash tables and one query. The first call to servidor registers the known
 * persons and builds g_linhas, the batch both sides work on. The hand-written benchmark has to run
 * first: it leaves its number of removed rows in g_esperados, and the client benchmark fails
 * unless it removes as many. The client side changes its dataset, so it returns to a save point
 * after each pass, while the manual side only marks rows in a local vector.
 */
#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmVendedor.h"
#include "registers/EstadoDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaImportacao.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

// The clean-up of an imported batch of 20 000 persons (repeated CPFs and CNPJs inside the batch,
// then the ones already registered among 100 000 persons) through TPessoaImportacao and the local
// server, against a hand-written pass over the same values with hash tables and one libpq query.
namespace {

// Must stay a multiple of 10 000, the size of each insert. The first 90 000 persons get a CPF and
// the rest a CNPJ; linhasDoLote relies on the same split.
constexpr int kCadastradas = 100000;
constexpr int kLote = 20000;
constexpr double kMaxRatio = 3.0;

QChar digitoBench(const QString& s, int pesoInicial, bool cnpj)
{
    int soma = 0, peso = pesoInicial;
    for (const QChar c : s) {
        soma += (c.unicode() - u'0') * peso;
        // CPF weights just fall by one down to 2; CNPJ weights go back to 9 after 2, so a start of
        // 5 runs 5, 4, 3, 2, 9, 8 and so on.
        peso = (cnpj && peso == 2) ? 9 : peso - 1;
    }
    const int r = soma % 11;
    // Remainders 0 and 1 give digit 0. For 300000000 the sum is 3 x 10 = 30, the remainder 8 and
    // the digit 3; the next pass sums 33 + 6 = 39, remainder 6, digit 5, which makes 30000000035.
    return QChar(u'0' + (r < 2 ? 0 : 11 - r));
}

// The n-th valid CPF of the bench (nine digits from 300 000 000 on).
QString cpfBench(int n)
{
    QString s = QString::number(300000000 + n);
    s += digitoBench(s, 10, false);
    s += digitoBench(s, 11, false);
    return s;
}

// The n-th valid CNPJ of the bench (eight digits from 70 000 000 on, head office).
QString cnpjBench(int n)
{
    QString s = QString::number(70000000 + n) + u"0001"_s;
    // The second call must see the first digit already appended, and so starts one weight higher.
    // Number 0 gives 70000000000177.
    s += digitoBench(s, 5, true);
    s += digitoBench(s, 6, true);
    return s;
}

// Each batch row fills just one of the two; the empty one tells the person's type.
struct TLinhaBench
{
    QString cpf, cnpj;
};

// The batch: registered CPFs and CNPJs, new ones twice, and new unique CPFs, mixed.
std::vector<TLinhaBench> linhasDoLote()
{
    std::vector<TLinhaBench> linhas;
    linhas.reserve(kLote);
    // The largest index is 2999 x 29 = 86 971, below 90 000, so these are 3 000 different
    // registered CPFs. The CNPJs below reach 999 x 7 = 6 993 of the 10 000 registered.
    for (int i = 0; i < 3000; ++i)
        linhas.push_back({cpfBench(i * 29 % 90000), {}});
    for (int i = 0; i < 1000; ++i)
        linhas.push_back({{}, cnpjBench(i * 7 % 10000)});
    // Numbers from 200 000 on are outside the seeded range, so these rows go only for being
    // repeated: 1 000 here and 500 among the CNPJs below.
    for (int i = 0; i < 1000; ++i)
        for (int vez = 0; vez < 2; ++vez)
            linhas.push_back({cpfBench(200000 + i), {}});
    for (int i = 0; i < 500; ++i)
        for (int vez = 0; vez < 2; ++vez)
            linhas.push_back({{}, cnpjBench(50000 + i)});
    // Fills the batch after the 7 000 rows above with 13 000 unique CPFs. By this design 1 500
    // repeated and 4 000 registered rows are removed, leaving 14 500.
    for (int i = 0; linhas.size() < size_t(kLote); ++i)
        linhas.push_back({cpfBench(300000 + i), {}});
    // A fixed shuffle, so repeated values stand apart.
    for (size_t i = linhas.size() - 1; i > 0; --i)
        std::swap(linhas[i], linhas[(i * 7919 + 13) % (i + 1)]);
    return linhas;
}

std::vector<TLinhaBench> g_linhas;
// Stays 0 if the reference benchmark is filtered out, and the client benchmark then stops with an
// error.
int g_esperados = 0;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_pessoa_importacao.json"_s);
        PGconn* db = server->db();
        TBenchLocalServer::exec(db, "DELETE FROM pessoa WHERE email LIKE 'importacao%@example.com'");
        for (int inicio = 0; inicio < kCadastradas; inicio += 10000) {
            QByteArray sql = "INSERT INTO pessoa (nome, tipo, cpf, cnpj, email) VALUES ";
            for (int i = inicio; i < inicio + 10000; ++i) {
                const bool juridica = i >= 90000;
                if (i > inicio)
                    sql += ',';
                // CNPJ numbers restart at 0 for person 90 000, so they run from 0 to 9 999, the
                // range the batch draws from.
                sql += "('Importada " + QByteArray::number(i) + "', '" + (juridica ? "J" : "F") + "', " +
                       (juridica ? QByteArray("NULL") : "'" + cpfBench(i).toLatin1() + "'") + ", " +
                       (juridica ? "'" + cnpjBench(i - 90000).toLatin1() + "'" : QByteArray("NULL")) +
                       ", 'importacao" + QByteArray::number(i) + "@example.com')";
            }
            TBenchLocalServer::exec(db, sql.constData());
        }
        // Gives the planner fresh statistics on the 100 000 rows just inserted.
        TBenchLocalServer::exec(db, "ANALYZE pessoa");
        server->start();
        g_linhas = linhasDoLote();
        return server;
    }();
    return *s;
}

TAmostras g_dm, g_libpq;

void BM_LimpezaTPessoaImportacao(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    // The shared places and salespeople the person client reaches read through the same connection.
    registrarServicosBench(*conn);
    // The library may call this function several times while it looks for an iteration count, so
    // classes already registered are skipped.
    for (const QMetaObject* m : {&TDmPaisClient::staticMetaObject, &TDmEstadoClient::staticMetaObject,
                                 &TDmCidadeClient::staticMetaObject, &TDmVendedor::staticMetaObject})
        if (!GetLookup().ClassesRegistradas().contains(m))
            GetLookup().Registrar(*m);
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    for (TQueryDataSet* ds : dm->QueryDataSets())
        ds->setClientConnection(conn);
    dm->BeginImport();
    dm->cdsPessoa->OpenEmpty();
    int n = 0;
    for (const TLinhaBench& l : g_linhas) {
        dm->Novo(l.cnpj.isEmpty() ? tpFisica : tpJuridica);
        dm->NOME->setAsString(u"Lote %1"_s.arg(++n));
        if (!l.cpf.isEmpty())
            dm->CPF->setAsString(l.cpf);
        if (!l.cnpj.isEmpty())
            dm->CNPJ->setAsString(l.cnpj);
        dm->cdsPessoa->Post();
    }
    // Taken after the last Post, so going back to it restores the full batch of 20 000 rows.
    const int pontoLote = dm->cdsPessoa->SavePoint();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Repeated rows go first, as in limpezaManual, so the separate counts as well as their sum
        // follow the same order.
        const int repetidos = TPessoaImportacao::RemoverRegistrosDuplicados(*dm);
        const int cadastradas = TPessoaImportacao::RemoverPessoasJaCadastradas(*dm);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (repetidos + cadastradas != g_esperados || dm->cdsPessoa->RecordCount() != kLote - g_esperados) {
            state.SkipWithError("limpeza diferente da de referência");
            return;
        }
        state.counters["repetidos"] = repetidos;
        state.counters["cadastradas"] = cadastradas;
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
        // Outside the clock. Without it the next pass would find a batch already cleaned and
        // remove nothing.
        dm->cdsPessoa->setSavePoint(pontoLote);
        if (dm->cdsPessoa->RecordCount() != kLote) {
            state.SkipWithError("o lote não voltou");
            return;
        }
    }
    dm->EndImport();
}

// The same work by hand: the last row of each repeated value kept, one query for the documents
// left, the rows found marked.
int limpezaManual(PGconn* db, const std::vector<TLinhaBench>& linhas)
{
    std::vector<char> removida(linhas.size(), 0);
    int removidas = 0;
    // Counts each value, then counts down in a second pass: a row goes while later ones with its
    // value remain. For a value in rows 3 and 8 the count is 2; row 3 brings it to 1 and is
    // removed, row 8 brings it to 0 and stays.
    auto repetidos = [&](QString TLinhaBench::*campo) {
        QHash<QString, int> restantes;
        for (size_t i = 0; i < linhas.size(); ++i)
            if (!removida[i] && !(linhas[i].*campo).isEmpty())
                ++restantes[linhas[i].*campo];
        for (size_t i = 0; i < linhas.size(); ++i)
            if (!removida[i] && !(linhas[i].*campo).isEmpty() && --restantes[linhas[i].*campo] > 0) {
                removida[i] = 1;
                ++removidas;
            }
    };
    repetidos(&TLinhaBench::cpf);
    repetidos(&TLinhaBench::cnpj);

    QByteArray cpfs, cnpjs;
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (removida[i])
            continue;
        // A row left goes into one list only, by its CPF if it has one. The batch leaves values in
        // both lists, which the query needs, as IN () is not valid SQL.
        QByteArray& lista = linhas[i].cpf.isEmpty() ? cnpjs : cpfs;
        const QString& valor = linhas[i].cpf.isEmpty() ? linhas[i].cnpj : linhas[i].cpf;
        if (valor.isEmpty())
            continue;
        if (!lista.isEmpty())
            lista += ',';
        lista += '\'' + valor.toLatin1() + '\'';
    }
    const QByteArray sql = "SELECT p.pessoa_id, p.nome, p.razao_social, p.tipo, p.codigo, p.cpf, p.cnpj, p.email FROM pessoa p "
                           "WHERE p.cpf IN (" + cpfs + ") OR p.cnpj IN (" + cnpjs + ")";
    PGresult* r = PQexec(db, sql.constData());
    QSet<QString> cpfsCadastrados, cnpjsCadastrados;
    for (int i = 0; i < PQntuples(r); ++i) {
        // Columns 5 and 6 are p.cpf and p.cnpj in the select list above; changing that list means
        // changing these indexes.
        if (!PQgetisnull(r, i, 5))
            cpfsCadastrados.insert(QString::fromLatin1(PQgetvalue(r, i, 5)));
        if (!PQgetisnull(r, i, 6))
            cnpjsCadastrados.insert(QString::fromLatin1(PQgetvalue(r, i, 6)));
    }
    PQclear(r);
    for (size_t i = 0; i < linhas.size(); ++i)
        if (!removida[i] && ((!linhas[i].cpf.isEmpty() && cpfsCadastrados.contains(linhas[i].cpf)) ||
                             (!linhas[i].cnpj.isEmpty() && cnpjsCadastrados.contains(linhas[i].cnpj)))) {
            removida[i] = 1;
            ++removidas;
        }
    return removidas;
}

void BM_LimpezaHashLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int removidas = limpezaManual(db, g_linhas);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Every pass works on the same rows and stores the same count, so the last one can stand
        // for all.
        g_esperados = removidas;
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
        state.counters["removidas"] = removidas;
    }
}

// The reference first: it gives the count the client must reach.
BENCHMARK(BM_LimpezaHashLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
// Must stay registered after the reference, because benchmarks run in the order they are
// registered.
BENCHMARK(BM_LimpezaTPessoaImportacao)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        // Built when the report runs, after the benchmarks, so the number of removed rows is
        // already known.
        const QString oQue = QString::asprintf("Limpeza de um lote de %d pessoas contra %d cadastradas (%d removidas)",
            kLote, kCadastradas, g_esperados);
        return relatarRazao(oQue, "TPessoaImportacao", g_dm, "hash e libpq", g_libpq, kMaxRatio, 1);
    });
}
