/*
 * Times three operations of the person data module against libpq statements on the same database:
 * a ranked search, a filtered list and a save. servidor() prepares the rows, the tag and the two
 * SELECT texts on its first call, and the benchmarks rely on what it leaves in the globals. They
 * come in pairs, client first and libpq second, each timing itself by hand and adding its seconds
 * to its own sample set. main() then hands each pair to relatarRazao with the largest ratio
 * allowed, keeps the highest code and deletes the rows.
 */
#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetMatchConditionGenerator.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/DmVendedor.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaPorMarcadorDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"

#include <QCoreApplication>
#include <QDate>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The person register through the local server against hand-written libpq on the same data:
// a full-text search with ranking and the 5 000-row limit over 100 000 persons (the same SQL),
// the persons list's search with a tag and the last-contact filter ("Última venda" more than six
// months ago) over the same persons, and saving one person with user, salesperson, tag, card,
// contact and picture in one apply (the same inserts in one transaction).
namespace {

constexpr int kPessoas = 100000;
// Sent by the client as its limit and written into the libpq text as LIMIT; both searches fail
// unless they bring exactly this many rows. One generated surname in eight is Silva, 12 500 names,
// so the limit does cut the result.
constexpr int kLimite = 5000;
constexpr double kMaxBusca = 2.5;
constexpr double kMaxGravacao = 2.0;
constexpr double kMaxLista = 2.5;
const QString kTermo = u"silva"_s;

// The tag's id as text, set by servidor(). The list's SQL and both save benchmarks use it, so
// servidor() must have run before it is read.
QString g_marcador;
QByteArray g_sqlBusca;
QByteArray g_sqlLista;
// Rows of the list through libpq and through the client. Each stays 0 until its benchmark has run,
// which is how the client's check knows there is no libpq count to compare with yet.
int g_linhasLista = 0, g_linhasListaDm = 0;
// The list's limit date: six months before today.
QDate limiteLista() { return QDate::currentDate().addMonths(-6); }

// The lambda runs on the first call and later calls return the same server. If it throws, the
// static stays unset and the next call starts over, with the deletes at the top clearing what the
// failed attempt inserted.
TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_pessoa.json"_s);
        PGconn* db = server->db();
        // The prefix also covers the persons added by the save benchmarks ("Bench Papeis 1",
        // "Bench Libpq 1"), so rows left by an interrupted run don't add to this one's counts.
        TBenchLocalServer::exec(db, "DELETE FROM pessoa WHERE nome LIKE 'Bench %'");
        TBenchLocalServer::exec(db, "DELETE FROM marcador WHERE nome = 'Bench pessoa'");
        // The first name changes with each row and the surname after every fourth, while the
        // number at the end keeps the names distinct. Row 5 gives indexes 1 + 5 % 4 = 2 and 1 + (5
        // / 4) % 8 = 2, hence "Bench Bruno Souza 5"; row 32 gives 1 and 1, hence "Bench Ana Silva
        // 32".
        TBenchLocalServer::exec(db, "INSERT INTO pessoa (nome, razao_social, tipo, email) "
                                    "SELECT 'Bench ' || (ARRAY['Ana', 'Bruno', 'Carla', 'Diego'])[1 + i % 4] || ' ' || "
                                    "(ARRAY['Silva', 'Souza', 'Oliveira', 'Pereira', 'Lima', 'Costa', 'Ramos', 'Teixeira'])[1 + (i / 4) % 8] "
                                    "|| ' ' || i, NULL, 'F', 'bench' || i || '@example.com' FROM generate_series(1, 100000) i");
        TBenchLocalServer::exec(db, "ANALYZE pessoa");
        // The text-search configuration lives in public, as on the server's search path.
        TBenchLocalServer::exec(db, "SET search_path TO demo, public");
        PGresult* m = PQexec(db, "INSERT INTO marcador (nome) VALUES ('Bench pessoa') RETURNING marcador_id");
        g_marcador = QString::fromLatin1(PQgetvalue(m, 0, 0));
        PQclear(m);
        // One person in ten carries the tag; the last sales spread over the last 400 days.
        const QByteArray marcar = "INSERT INTO pessoa_por_marcador (pessoa_id, marcador_id) SELECT pessoa_id, '" +
                                  g_marcador.toUtf8() + "' FROM pessoa WHERE nome LIKE 'Bench %' AND codigo % 10 = 0";
        TBenchLocalServer::exec(db, marcar.constData());
        // To pass the list's two filters a code must be divisible by 10 (the tag) and by 3 (a sale
        // date), and the date must be old enough. Code 360 has both and a sale 360 days ago, so it
        // stays; code 30 has both but sold 30 days ago, so it drops out.
        TBenchLocalServer::exec(db, "UPDATE pessoa SET data_ultima_venda = current_date - (codigo % 400) "
                                    "WHERE nome LIKE 'Bench %' AND codigo % 3 = 0");
        TBenchLocalServer::exec(db, "ANALYZE pessoa_por_marcador");
        // Taken again because the update has just filled a column the list filters on; the earlier
        // statistics of pessoa date from before those values.
        TBenchLocalServer::exec(db, "ANALYZE pessoa");
        // The provider's statement as the server runs it, with the client's condition and order.
        QFile f(TServerSettings::defaultShareDir() + u"/providers/pessoas.json"_s);
        f.open(QIODevice::ReadOnly);
        // Taking the SELECT from the provider catalogue keeps the libpq side in step: a change to
        // dspPessoa reaches both sides of the comparison without an edit here.
        const auto catalogo = nlohmann::ordered_json::parse(f.readAll().toStdString());
        TQueryDataSetMatchConditionGenerator gerador(kTermo, u"P.FTS_DOCUMENT"_s);
        const QString condicao = gerador.Condicao();
        // The WHERE, ORDER BY and LIMIT are simply appended, so the catalogue statement must end
        // where a WHERE can follow, with no outer condition or order of its own.
        g_sqlBusca = (QString::fromStdString(catalogo["providers"]["dspPessoa"]["sql"].get<std::string>()) + u" WHERE ("_s +
                      condicao + u") ORDER BY "_s + gerador.Ordenacao() + u" LIMIT "_s + QString::number(kLimite))
                         .toUtf8();
        // The list's statement: the text, the tag and the last-contact condition, no row limit (a tag
        // restricts the search).
        g_sqlLista = (QString::fromStdString(catalogo["providers"]["dspPessoa"]["sql"].get<std::string>()) + u" WHERE ("_s +
                      condicao + u") AND (EXISTS (SELECT '1' FROM PESSOA_POR_MARCADOR PM WHERE PM.PESSOA_ID = P.PESSOA_ID "
                                 u"AND PM.MARCADOR_ID IN ('"_s + g_marcador + u"'))) AND (p.data_ultima_venda < DATE '"_s +
                      limiteLista().toString(Qt::ISODate) + u"') ORDER BY "_s + gerador.Ordenacao())
                         .toUtf8();
        // Started last, once the rows, the statistics and the SQL texts are in place.
        server->start();
        return server;
    }();
    return *s;
}

// Removes by name prefix, which takes in the generated persons and those saved by both save
// benchmarks. A new benchmark that adds persons must keep the "Bench " prefix to be cleaned up
// here.
void limpar()
{
    TBenchLocalServer::exec(servidor().db(), "DELETE FROM pessoa WHERE nome LIKE 'Bench %'");
    TBenchLocalServer::exec(servidor().db(), "DELETE FROM marcador WHERE nome = 'Bench pessoa'");
}

// One sample set per benchmark, read in pairs by main(). A round that fails its check returns
// before adding its time, so the ratios rest on complete rounds.
TAmostras g_buscaDm, g_buscaLibpq, g_gravaDm, g_gravaLibpq, g_listaDm, g_listaLibpq;

// The connection and the data module are made once, outside the loop, so a round costs the query,
// the transfer and the loading of the rows, not the setup.
void BM_BuscaTextoPessoas(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->cdsPessoa->setClientConnection(conn);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Closing and clearing belong to the timed part, as they do for a user who searches again.
        // Without the clearing, the match condition of the round before would still be there when
        // the new one is added.
        dm->cdsPessoa->Close();
        dm->cdsPessoa->ClearConditions();
        dm->cdsPessoa->setLimit(kLimite);
        dm->cdsPessoa->AddMatchCondition(kTermo);
        dm->cdsPessoa->Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dm->cdsPessoa->RecordCount() != kLimite) {
            state.SkipWithError("busca incompleta");
            return;
        }
        guardarAmostra(g_buscaDm, segundos);
        // With UseManualTime the library goes by this value instead of its own clock, so a round
        // that reaches the end of the body must set it. The row check above stays out of the time.
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_BuscaTextoPessoas)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_BuscaTextoLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Sends the text prepared by servidor() on the server object's direct connection, past the
        // HTTP client, and reads the whole result inside the timed part.
        const int linhas = lerResultadoCompleto(db, g_sqlBusca);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (linhas != kLimite) {
            state.SkipWithError("busca incompleta");
            return;
        }
        guardarAmostra(g_buscaLibpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_BuscaTextoLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Must keep the same three conditions and order as g_sqlLista. If one side gains or loses a
// condition, the row counts part and main() reports it.
void BM_ListaMarcadorUltimoContato(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->cdsPessoa->setClientConnection(conn);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The conditions in the order the persons list adds them.
        TQueryDataSet& ds = *dm->cdsPessoa;
        ds.Close();
        ds.ClearConditions();
        // Undoes any row limit, since g_sqlLista carries none; a limit on this side would make the
        // counts differ.
        ds.setLimit(-1);
        ds.AddMatchCondition(kTermo);
        TDmPessoaPorMarcador::AdicionarCondicoes(u"P.PESSOA_ID"_s, &ds, {g_marcador});
        ds.AddCondition(dm->DATA_ULTIMA_VENDA, qcLess, limiteLista());
        ds.Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // This benchmark is registered before its libpq twin, so in a normal run g_linhasLista is
        // still 0 here and the check only rejects an empty list. The counts are then compared in
        // main().
        if (ds.RecordCount() == 0 || (g_linhasLista > 0 && ds.RecordCount() != g_linhasLista)) {
            state.SkipWithError("lista diferente da do libpq");
            return;
        }
        g_linhasListaDm = ds.RecordCount();
        guardarAmostra(g_listaDm, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_ListaMarcadorUltimoContato)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_ListaMarcadorUltimoContatoLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int linhas = lerResultadoCompleto(db, g_sqlLista);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (linhas == 0) {
            state.SkipWithError("lista vazia");
            return;
        }
        // The reference count. No expected number is known beforehand, so an empty result is the
        // one thing this side can reject.
        g_linhasLista = linhas;
        guardarAmostra(g_listaLibpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_ListaMarcadorUltimoContatoLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Each round fills a new data module and sends the person and its details with one ApplyUpdates.
// Building the module and giving its datasets the connection happen before the clock starts;
// filling the fields is timed.
void BM_GravarPessoaComPapeis(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    registrarUsuarioBench(*conn);
    int n = 0;
    for (auto _ : state) {
        std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(conn);
        const auto t0 = std::chrono::steady_clock::now();
        dm->Novo(tpFisica);
        // The counter is raised first, so the names run from "Bench Papeis 1", and the prefix lets
        // limpar() find them.
        dm->NOME->setAsString(u"Bench Papeis %1"_s.arg(++n));
        dm->cdsPessoa->Post();
        dm->FUsuario->cdsUsuario->OpenEmpty();
        dm->FUsuario->cdsUsuario->Append();
        // A UUID without braces has 36 characters; the first 30 still give each round its own
        // login. The libpq side cuts its login the same way.
        dm->FUsuario->LOGIN->setAsString(QUuid::createUuid().toString(QUuid::WithoutBraces).left(30));
        dm->FUsuario->SENHA->setAsString(u"Bench-senha-1"_s);
        dm->FUsuario->cdsUsuario->Post();
        dm->CadastrarComoVendedor();
        dm->FMarcadores->cds->OpenEmpty();
        dm->FMarcadores->Adicionar(g_marcador, u"Bench pessoa"_s);
        dm->FCartaoCredito->cdsCartaoCredito->OpenEmpty();
        dm->FCartaoCredito->cdsCartaoCredito->Append();
        dm->FCartaoCredito->NOME->setAsString(u"BENCH"_s);
        dm->FCartaoCredito->NUMERO->setAsString(u"4111111111111111"_s);
        dm->FCartaoCredito->VALIDADE->setAsDate(QDate(2031, 12, 31));
        dm->FCartaoCredito->OPERADORA->setAsString(u"Visa"_s);
        dm->FCartaoCredito->cdsCartaoCredito->Post();
        dm->cdsContatos->OpenEmpty();
        dm->cdsContatos->Append();
        dm->CONTATO_NOME->setAsString(u"Bench contato"_s);
        dm->cdsContatos->Post();
        dm->cdsImagem->OpenEmpty();
        dm->cdsImagem->Append();
        // 2048 bytes of 'x', which is 0x78: the same picture the libpq side builds by decoding
        // '78' repeated 2048 times. Change both together.
        dm->IMAGEM->setAsBytes(QByteArray(2048, 'x'));
        dm->cdsImagem->Post();
        // The Post calls above only close the edited records; this call sends them. Anything but 0
        // counts as a refusal and ends the benchmark without a sample.
        if (dm->cdsPessoa->ApplyUpdates(0) != 0) {
            state.SkipWithError("gravação recusada");
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_gravaDm, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_GravarPessoaComPapeis)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Writes by hand the rows of one person and its roles. The UUID and the name are made before the
// clock starts, and one id serves as the key of the person, the log entry, the user and the
// salesperson, which ties them together without reading a key back.
void BM_GravarPessoaLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    const QByteArray chave = servidor().localServer().settings().cardKey;
    int n = 0;
    for (auto _ : state) {
        const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
        const QByteArray nome = "Bench Libpq " + QByteArray::number(++n);
        const auto t0 = std::chrono::steady_clock::now();
        try {
            TBenchLocalServer::exec(db, "BEGIN");
            // The third argument, true, makes the setting last until the end of the transaction.
            // It therefore has to come after BEGIN and be repeated in each round.
            TBenchLocalServer::execParams(db, "SELECT set_config('zinvo.chave_cartao', $1, true)", {chave});
            // $1 fills two columns here; the casts give it one declared type for both uses.
            TBenchLocalServer::execParams(db, "INSERT INTO pessoa (pessoa_id, nome, tipo, cobrar_taxa_boleto, usuario_id) VALUES ($1::text, $2, 'F', '0', $1::text)",
                       {id, nome});
            TBenchLocalServer::execParams(db, "INSERT INTO log (log_id, log_acao, descricao, origem) VALUES ($1, 'Inserção', $2, 'pessoa')",
                       {id, "Nome: \"" + nome + "\""});
            TBenchLocalServer::execParams(db, "INSERT INTO usuario (usuario_id, login, senha, ativo) VALUES ($1, $2, 'Bench-senha-1', '0')",
                       {id, QUuid::createUuid().toString(QUuid::WithoutBraces).left(30).toLatin1()});
            TBenchLocalServer::execParams(db, "INSERT INTO vendedor (vendedor_id, ativo) VALUES ($1, true)", {id});
            TBenchLocalServer::execParams(db, "INSERT INTO pessoa_por_marcador (pessoa_id, marcador_id) VALUES ($1, $2)", {id, g_marcador.toLatin1()});
            TBenchLocalServer::execParams(db, "INSERT INTO cartao_credito (nome, numero, validade, operadora, pessoa_id) "
                           "VALUES ('BENCH', '4111111111111111', '2031-12-31', 'Visa', $1)",
                       {id});
            TBenchLocalServer::execParams(db, "INSERT INTO pessoa_contato (pessoa_id, nome, contato) VALUES ($1, 'Bench contato', '1')", {id});
            TBenchLocalServer::execParams(db, "INSERT INTO pessoa_imagem (pessoa_id, imagem) VALUES ($1, decode(repeat('78', 2048), 'hex'))", {id});
            TBenchLocalServer::exec(db, "COMMIT");
        } catch (const Exception& e) {
            // The connection is shared with the other benchmarks and with limpar(), and a failed
            // transaction left open would make their statements fail too. PQexec is called
            // directly so that a failing ROLLBACK doesn't throw out of the handler.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_gravaLibpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_GravarPessoaLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        int codigo = 0;
        // Reports one pair and keeps the worst code so far, so a later pair within its limit can't
        // hide an earlier one that wasn't.
        auto razao = [&](const char* o_que, const TAmostras& dm, const TAmostras& libpq, double maximo) {
            codigo = std::max(codigo, relatarRazao(QString::fromUtf8(o_que), "TDmPessoaClient", dm, "libpq", libpq, maximo, 0));
        };
        razao("Busca por texto com ordenação em 100 000 pessoas (limite 5 000)", g_buscaDm, g_buscaLibpq, kMaxBusca);
        // With different row counts the two sides did different work and their ratio means little.
        // The code becomes 2, and std::max in the next calls can't lower it.
        if (g_linhasListaDm != g_linhasLista) {
            std::printf("Lista: %d pessoas pelo servidor, %d pelo libpq\n", g_linhasListaDm, g_linhasLista);
            codigo = 2;
        }
        razao("Lista com marcador e última venda há mais de 6 meses em 100 000 pessoas", g_listaDm, g_listaLibpq, kMaxLista);
        razao("Gravação de uma pessoa com usuário, vendedor, marcador, cartão, contato e imagem", g_gravaDm, g_gravaLibpq,
              kMaxGravacao);
        return codigo;
    });
    // Cleaning up comes after the report, and its failure is dropped so that the exit code stays
    // that of the benchmarks. limpar() goes through servidor(), which can itself throw if the
    // server was never built.
    try {
        limpar();
    } catch (const Exception&) {
    }
    return r;
}
