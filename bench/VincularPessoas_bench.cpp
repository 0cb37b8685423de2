#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "imports/VendaVO.h"
#include "imports/VincularPessoas.h"

#include <QHash>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace Importacao;

// The person matching of an outside sale of 200 products with 5 passengers each against 20 000
// registered persons and 20 000 links of the integration (CarregarPessoas and VincularPassageiros,
// the passenger dialog answered at once), through TVincularPessoas and the local server, against
// the same three queries by hand through libpq into hash tables.
namespace {

constexpr int kPessoas = 20000;
constexpr int kProdutos = 200;
constexpr int kPassageirosPorProduto = 5;
constexpr double kMaxRatio = 3.0;
const QByteArray kIntegracao = QByteArrayLiteral("00000000-0000-4000-8000-0000000b1142");
const QByteArray kAereo = QByteArrayLiteral("39476d8f-d375-4daa-94ea-4136da2be63a");

QChar digitoBench(const QString& s, int pesoInicial)
{
    int soma = 0, peso = pesoInicial;
    for (const QChar c : s)
        soma += (c.unicode() - u'0') * peso--;
    const int r = soma * 10 % 11;
    return QChar(u'0' + (r == 10 ? 0 : r));
}

// The n-th valid CPF of the bench (nine digits from 400 000 000 on).
QString cpfBench(int n)
{
    QString s = QString::number(400000000 + n);
    s += digitoBench(s, 10);
    s += digitoBench(s, 11);
    return s;
}

QString pessoaBench(int n) { return u"00000000-0000-4000-a000-%1"_s.arg(n, 12, 10, QLatin1Char('0')); }

// Passenger k of the sale: outside id "PAX-<i>" linked to person i; every other one also gives
// the CPF of that person, so both lookups point to the same person and nothing is rewritten.
int pessoaDoPassageiro(int k) { return k * 17 % kPessoas; }

std::unique_ptr<TVendaVO> vendaBench()
{
    auto vo = std::make_unique<TVendaVO>();
    vo->IntegracaoID = QString::fromLatin1(kIntegracao);
    vo->PessoaIntegracao = {QString(), TTipoIntegracao::tpBuscador};
    int k = 0;
    for (int p = 0; p < kProdutos; ++p) {
        TProdutoOutro& produto = vo->AdicionarProduto<TProdutoOutro>();
        for (int i = 0; i < kPassageirosPorProduto; ++i, ++k) {
            const int pessoa = pessoaDoPassageiro(k);
            TPassageiroProduto& pax = produto.AdicionarPassageiro(u"Passageiro %1"_s.arg(pessoa), u"PAX-%1"_s.arg(pessoa));
            if (k % 2 == 0)
                pax.CPF = cpfBench(pessoa);
        }
    }
    return vo;
}

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_vincular_pessoas.json"_s);
        PGconn* db = server->db();
        const QByteArray integracao =
            "INSERT INTO integracao (integracao_id, nome) VALUES ('" + kIntegracao + "', 'Bench') ON CONFLICT DO NOTHING";
        TBenchLocalServer::exec(db, integracao.constData());
        for (int inicio = 0; inicio < kPessoas; inicio += 5000) {
            QByteArray pessoas = "INSERT INTO pessoa (pessoa_id, nome, tipo, cpf) VALUES ";
            QByteArray links = "INSERT INTO pessoa_integracao (pessoa_id, integracao_id, integracao_pessoa_id) VALUES ";
            for (int i = inicio; i < inicio + 5000; ++i) {
                if (i > inicio) {
                    pessoas += ',';
                    links += ',';
                }
                pessoas += "('" + pessoaBench(i).toLatin1() + "', 'Passageiro " + QByteArray::number(i) + "', 'F', '" +
                           cpfBench(i).toLatin1() + "')";
                links += "('" + pessoaBench(i).toLatin1() + "', '" + kIntegracao + "', 'PAX-" + QByteArray::number(i) + "')";
            }
            pessoas += " ON CONFLICT DO NOTHING";
            links += " ON CONFLICT DO NOTHING";
            TBenchLocalServer::exec(db, pessoas.constData());
            TBenchLocalServer::exec(db, links.constData());
        }
        TBenchLocalServer::exec(db, "ANALYZE pessoa");
        TBenchLocalServer::exec(db, "ANALYZE pessoa_integracao");
        server->start();
        return server;
    }();
    return *s;
}

TAmostras g_vincular, g_libpq;
int g_vinculados = 0;

int vinculados(const TVendaVO& vo)
{
    int n = 0;
    for (const auto& p : vo.Produtos)
        for (const auto& pax : p->Passageiros)
            n += pax->PessoaID.isEmpty() ? 0 : 1;
    return n;
}

// By hand: the links of the outside ids, the persons of the CPFs and the air ticket's suppliers,
// each one query into a hash table, then the same matching.
int vincularManual(PGconn* db, TVendaVO& vo)
{
    QByteArray ids, cpfs;
    for (const auto& p : vo.Produtos)
        for (const auto& pax : p->Passageiros) {
            ids += (ids.isEmpty() ? "'" : ",'") + pax->Identificador.toLatin1() + '\'';
            if (!pax->CPF.isEmpty())
                cpfs += (cpfs.isEmpty() ? "'" : ",'") + pax->CPF.toLatin1() + '\'';
        }
    const auto mapa = [db](const QByteArray& sql) {
        QHash<QString, QString> m;
        PGresult* r = PQexec(db, sql.constData());
        for (int i = 0; i < PQntuples(r); ++i)
            m.insert(QString::fromLatin1(PQgetvalue(r, i, 0)), QString::fromLatin1(PQgetvalue(r, i, 1)));
        PQclear(r);
        return m;
    };
    const QHash<QString, QString> links = mapa("SELECT integracao_pessoa_id, pessoa_id FROM pessoa_integracao WHERE "
                                               "integracao_id = '" + kIntegracao + "' AND integracao_pessoa_id IN (" + ids + ")");
    const QHash<QString, QString> porCPF = mapa("SELECT cpf, pessoa_id FROM pessoa WHERE cpf IN (" + cpfs + ")");
    const QHash<QString, QString> cias = mapa("SELECT codigo_cia_aerea, fornecedor_id FROM fornecimento WHERE produto_id = '" +
                                              kAereo + "' AND codigo_cia_aerea IS NOT NULL");
    Q_UNUSED(cias);
    int n = 0;
    for (const auto& p : vo.Produtos)
        for (const auto& pax : p->Passageiros) {
            pax->PessoaID = pax->CPF.isEmpty() ? QString() : porCPF.value(pax->CPF);
            if (pax->PessoaID.isEmpty())
                pax->PessoaID = links.value(pax->Identificador);
            n += pax->PessoaID.isEmpty() ? 0 : 1;
        }
    return n;
}

// Both ways in turn within each iteration, so that they meet the same load of a shared machine;
// the reference goes first and gives the count the client must reach.
void BM_TVincularPessoas(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    registrarServicosBench(*conn);
    PGconn* db = servidor().db();
    TEventosVincularPessoas eventos{[](const QString&) { return TPessoaSelecao{}; },
                                    [](TDmPassageiroVenda&) { return true; }};
    for (auto _ : state) {
        auto referencia = vendaBench();
        const double base = segundosDe([&] { g_vinculados = vincularManual(db, *referencia); });
        auto vo = vendaBench();
        bool ok = false;
        const double segundos = segundosDe([&] {
            TVincularPessoas v(*vo, eventos);
            v.CarregarPessoas();
            ok = v.VincularPassageiros();
        });
        if (!ok || vinculados(*vo) != g_vinculados) {
            state.SkipWithError("vínculos diferentes dos de referência");
            return;
        }
        guardarAmostra(g_libpq, base);
        guardarAmostra(g_vincular, segundos);
        state.SetIterationTime(segundos);
        state.counters["vinculados"] = g_vinculados;
    }
}

BENCHMARK(BM_TVincularPessoas)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue = QString::asprintf("Vínculo das pessoas de %d produtos x %d passageiros contra %d pessoas e %d "
                                               "vínculos (%d vinculados)",
                                               kProdutos, kPassageirosPorProduto, kPessoas, kPessoas, g_vinculados);
        return relatarRazao(oQue, "TVincularPessoas", g_vincular, "hash e libpq", g_libpq, kMaxRatio, 1);
    });
}
