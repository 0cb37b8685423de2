/*
 * Generates tasks for the bench user, then times the task list's data module and a plain libpq
 * query over the same rows. The setup in servidor() comes first: it stores the user's id, the
 * statement text and the expected row count in globals that both benchmarks read. The module's
 * benchmark then leaves its count of unseen tasks, which the libpq one must reproduce, so their
 * registration order matters. The query text and condicoesDaLista state one filter in two forms
 * and have to change together.
 */
#include "BenchLocalServer.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "registers/TarefaDataClient.h"
#include "registers/ui/TarefaUtils.h"

#include <QApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// The task list's search of "Minhas Tarefas" not concluded over 50 000 tasks: the task data module
// opened with the list's conditions, every row's style taken and the unseen rows counted, against a
// hand-written libpq query of the same rows whose cells are read, coloured by the same rule and
// counted.
namespace {

constexpr int kTarefas = 50000;
constexpr double kMaxRatio = 2.5;
const QString kCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString kPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;

// Filled in by servidor(); the conditions and the statement are meaningless before its first call.
QString g_usuario;
QByteArray g_sql;
int g_linhas = 0;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_tarefa.json"_s);
        PGconn* db = server->db();
        // Lets the unqualified table names here and in g_sql resolve to the demo schema. It holds
        // for this connection, which BM_ListaLibpq uses again.
        TBenchLocalServer::exec(db, "SET search_path TO demo, public");
        PGresult* u = PQexec(db, "SELECT usuario_id FROM usuario WHERE login = 'bench'");
        g_usuario = QString::fromLatin1(PQgetvalue(u, 0, 0)).trimmed();
        PQclear(u);
        const QByteArray id = g_usuario.toLatin1();
        // Removes all tasks the bench user is responsible for, not just generated ones, so that a
        // repeated run starts from the same row count.
        TBenchLocalServer::exec(db, QByteArray("DELETE FROM tarefa WHERE responsavel_id = '" + id + "'").constData());
        // Due from a month ago to a month ahead, a third not seen, some of no company.
        const QByteArray gerar =
            "INSERT INTO tarefa (tarefa_id, categoria, titulo, responsavel_id, vencimento, cadastrado_por, aberta, empresa_id) "
            "SELECT gen_random_uuid()::text, (ARRAY['Atendimento','Cobrança','Documentação','Pós-venda'])[1 + i % 4], "
            "'Tarefa de teste ' || i, '" + id + "', localtimestamp + ((i % 86400) - 43200) * interval '1 minute', '" + id +
            "', CASE WHEN i % 3 = 0 THEN '0' ELSE '1' END, "
            "CASE WHEN i % 5 = 0 THEN NULL WHEN i % 2 = 0 THEN '" + kCentral.toLatin1() + "' ELSE '" + kPraia.toLatin1() + "' END "
            "FROM generate_series(1, " + QByteArray::number(kTarefas) + ") i";
        TBenchLocalServer::exec(db, gerar.constData());
        TBenchLocalServer::exec(db, "ANALYZE tarefa");
        // BM_ListaLibpq reads this select list by position: 8 is vencimento, 11 concluida_em and
        // 12 aberta. A column added before them shifts those indexes.
        g_sql = "SELECT t.tarefa_id, t.numero, t.categoria, t.titulo, r.nome::varchar(50) AS responsavel_nome, "
                "pe.nome::varchar(50) AS pessoa_nome, pe.cpf AS pessoa_cpf, t.responsavel_id, t.vencimento, t.cadastrado_por, "
                "t.cadastrado_em, t.concluida_em, t.aberta, t.pessoa_id, t.empresa_id, e.nome::varchar(50) AS empresa_nome, "
                "t.excluido, pe.email::varchar(200) AS pessoa_email, pe.telefone_celular, pe.telefone, pe.telefone_comercial, "
                "t.campos_adicionais FROM tarefa t LEFT JOIN pessoa r ON r.pessoa_id = t.responsavel_id "
                "LEFT JOIN pessoa pe ON pe.pessoa_id = t.pessoa_id LEFT JOIN empresa e ON e.empresa_id = t.empresa_id "
                "WHERE t.responsavel_id = '" + id + "' AND t.excluido = false AND t.concluida_em IS NULL "
                "AND (t.empresa_id IS NULL OR t.empresa_id IN ('" + kCentral.toLatin1() + "', '" + kPraia.toLatin1() + "')) "
                "ORDER BY t.vencimento, t.numero";
        // Run once untimed to learn the row count that both benchmarks must reach.
        PGresult* r = PQexec(db, g_sql.constData());
        g_linhas = PQntuples(r);
        PQclear(r);
        server->start();
        return server;
    }();
    return *s;
}

TAmostras g_lista, g_libpq;
int g_naoVistas = 0;

// The list's conditions for "Minhas Tarefas", situation "Não Concluída", both companies.
void condicoesDaLista(TDmTarefaClient& t)
{
    TQueryDataSet& ds = *t.cdsTarefa;
    ds.Close();
    ds.ClearConditions();
    ds.AddCondition(t.RESPONSAVEL_ID, qcEqual, g_usuario);
    ds.AddCondition(t.EXCLUIDO, qcEqual, false);
    ds.StartGroupConditions();
    ds.AddCondition(t.CONCLUIDA_EM, qcIsNull);
    ds.EndGroupConditions();
    // Builds "no company, or one of the two". Without the null branch the 10 000 tasks of no
    // company would drop out and the row count would no longer match g_linhas.
    ds.StartGroupConditions();
    ds.DefaultOperator = qoOR;
    ds.AddCondition(t.EMPRESA_ID, qcIsNull);
    ds.AddCondition(t.EMPRESA_ID, QStringList{kCentral, kPraia});
    // The operator belongs to the dataset, which is reused on each iteration, so it goes back to
    // AND or the next round's first conditions would be joined by OR.
    ds.DefaultOperator = qoAND;
    ds.EndGroupConditions();
}

void BM_ListaTarefas(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    std::unique_ptr<TDmTarefaClient> dm(TCustomDM::Criar<TDmTarefaClient>());
    for (TQueryDataSet* ds : dm->QueryDataSets())
        ds->setClientConnection(conn);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        condicoesDaLista(*dm);
        dm->cdsTarefa->Open();
        int estilos = 0;
        // The callback gets no row argument: ForEach moves the dataset, and the fields read the
        // record it stands on.
        TDataSetHelper::ForEach(*dm->cdsTarefa, [&] {
            estilos += TTarefaUtils::ObterEstilo(dm->ABERTA->Value(), dm->VENCIMENTO->Value(), dm->CONCLUIDA_EM->Value()) ? 1 : 0;
        });
        const int naoVistas = TDataSetHelper::ContarPorValor(*dm->cdsTarefa, *dm->ABERTA, u"0"_s);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The style count is used nowhere else; this keeps the compiler from dropping the work
        // behind it.
        benchmark::DoNotOptimize(estilos);
        if (dm->cdsTarefa->RecordCount() != g_linhas) {
            state.SkipWithError("pesquisa incompleta");
            return;
        }
        // Stored after the row count has been checked, as the value the libpq benchmark is held
        // to.
        g_naoVistas = naoVistas;
        guardarAmostra(g_lista, segundos);
        state.SetIterationTime(segundos);
    }
    state.counters["linhas"] = g_linhas;
}
BENCHMARK(BM_ListaTarefas)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// "yyyy-mm-dd hh:mi:ss[.ffffff]" read by hand, the cheapest a hand-written client would do.
int tarefaDigitos(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Works by fixed offsets: in "2024-03-15 09:05:00" the month starts at 5, the day at 8, the hour
// at 11, the minute at 14 and the second at 17. Fractions of a second are dropped.
QDateTime lerTimestamp(const char* t)
{
    return QDateTime(QDate(tarefaDigitos(t, 4), tarefaDigitos(t + 5, 2), tarefaDigitos(t + 8, 2)),
                     QTime(tarefaDigitos(t + 11, 2), tarefaDigitos(t + 14, 2), tarefaDigitos(t + 17, 2)));
}

void BM_ListaLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PGresult* r = PQexec(db, g_sql.constData());
        qint64 bytes = 0;
        int estilos = 0, naoVistas = 0;
        const int linhas = PQntuples(r);
        for (int i = 0; i < linhas; ++i) {
            // Asks for the length of each cell, so that columns the style rule does not need are
            // visited too.
            for (int c = 0; c < PQnfields(r); ++c)
                bytes += PQgetlength(r, i, c);
            const QString aberta = QString::fromLatin1(PQgetvalue(r, i, 12));
            // A null comes back from libpq as an empty string, which lerTimestamp cannot read, so
            // it is tested first. The statement keeps only tasks with a null concluida_em, so the
            // style rule gets an empty QVariant here.
            const QVariant conclusao = PQgetisnull(r, i, 11) ? QVariant() : QVariant(lerTimestamp(PQgetvalue(r, i, 11)));
            estilos += TTarefaUtils::ObterEstilo(aberta, lerTimestamp(PQgetvalue(r, i, 8)), conclusao) ? 1 : 0;
            naoVistas += aberta == u"0"_s ? 1 : 0;
        }
        PQclear(r);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(estilos);
        // A failed query has zero tuples and ends here as well.
        if (linhas != g_linhas || naoVistas != g_naoVistas) {
            state.SkipWithError("pesquisa incompleta");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_ListaLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // Must happen before the QApplication exists, as the platform plugin is chosen when it is
    // created. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return rodarBenchmarks<QApplication>(argc, argv, [] { servidor(); }, [] {
        return relatarRazao(u"Lista de tarefas (%1 linhas, %2 não vistas)"_s.arg(g_linhas).arg(g_naoVistas),
                            "TDmTarefaClient", g_lista, "libpq", g_libpq, kMaxRatio, 1);
    });
}
