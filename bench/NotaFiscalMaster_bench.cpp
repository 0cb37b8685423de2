// The master franchisee's 2 000 pass-through lines of 200 contracting parties turned into 2 000
// service invoices, saved with the lines' invoice ids in one apply through the view model on the
// tests' local server, against hand-written libpq doing the same reads, inserts and updates in one
// transaction (row by row through prepared statements, as the apply writes them; three multi-row
// statements printed beside), in the same run. Every round invoices new lines.
#include "BenchRatios.h"
#include "CVCTeste.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "imports/CVCExtratoMasterViewModel.h"
#include "imports/CVCUtils.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "invoices/RegistrarInvoices.h"
#include "platform/Field.h"

#include <QGuiApplication>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Each of the 200 takers gets 10 of the 2 000 lines, since inserirLinhas deals them out by k %
// kContratantes. The receipt keeps four digits for the line number, so kLinhas may not go beyond
// 10 000 without changing that width.
constexpr int kLinhas = 2000;
constexpr int kContratantes = 200;
// Limit for the view model against the row-by-row libpq run only; the multi-row ratio is printed
// without one.
constexpr double kRazaoMaxima = 3.0;

// A valid CPF from nine digits.
QByteArray cpfBench(int n)
{
    QByteArray d = QByteArray::number(n).rightJustified(9, '0');
    // Two passes: the first check digit comes from nine digits with weights 10 down to 2, the
    // second from ten digits, the new one included, with weights 11 down to 2.
    for (int tamanho : {9, 10}) {
        int soma = 0;
        for (int i = 0; i < tamanho; ++i)
            soma += (d[i] - '0') * (tamanho + 1 - i);
        // A remainder of 10 becomes 0 through the last % 10. For 731000000 the first sum is 70 +
        // 27 + 8 = 105, and 1050 % 11 gives 5; the second is 77 + 30 + 9 + 10 = 126, and 1260 % 11
        // gives 6, so the CPF is 73100000056.
        d += char('0' + (soma * 10) % 11 % 10);
    }
    return d;
}

// Test fixture used as a plain object: the empty TestBody makes it concrete, and Iniciar and
// Terminar call SetUp and TearDown by hand. Iniciar must run once before inserirLinhas, because it
// fills the list of takers the lines point to.
class TAmbienteMaster : public TImportacaoServidorTeste
{
public:
    void TestBody() override {}
    void Iniciar()
    {
        SetUp();
        RegistrarImports();
        RegistrarInvoices(GetParamManager());
        // The check keeps the parameters from being registered a second time when an earlier
        // registration already brought them in.
        if (!GetParamManager().HasParam(u"EmitirNFsMasterDataEmbarque"_s))
            TCVCUtils::RegistrarParametros(GetParamManager());
        cvcTiposMovimentoTeste();
        // Rows left by an interrupted run go first; otherwise old takers would also match the name
        // filter below and join the list.
        limpar();
        QByteArray valores;
        for (int i = 0; i < kContratantes; ++i)
            valores += QByteArray(i ? "," : "") + "('Bench Master " + QByteArray::number(i) + "', 'F', '" +
                       cpfBench(731000000 + i) + "', 'RUA BENCH', '10', 'CENTRO', '01310100', 'bench@exemplo.com')";
        // The ids are read back by name. The order is textual, so a position in pessoas need not
        // match the number in the name; the lines only need 200 different takers.
        executarDemo("INSERT INTO pessoa (nome, tipo, cpf, endereco, numero, bairro, cep, email) VALUES " + valores);
        for (const QStringList& l : linhasDemo("SELECT pessoa_id FROM pessoa WHERE nome LIKE 'Bench Master %' ORDER BY nome"))
            pessoas << l.first().toUtf8();
    }
    void Terminar()
    {
        // The rows are deleted while the fixture is still up, so this has to stay ahead of
        // TearDown.
        limpar();
        TearDown();
    }
    static void limpar()
    {
        // The order matters: lines go before the invoices and persons they refer to, and items
        // before their invoices, because the items are found through the invoice's receipt number
        // and name.
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9995%' AND tipo_movimento_id = 19; "
                     "DELETE FROM nota_fiscal_item WHERE nota_fiscal_id IN (SELECT nota_fiscal_id FROM nota_fiscal "
                     "WHERE documento LIKE '9995%' AND nome_razao_social LIKE 'Bench Master %'); "
                     "DELETE FROM nota_fiscal WHERE documento LIKE '9995%' AND nome_razao_social LIKE 'Bench Master %'; "
                     "DELETE FROM pessoa WHERE nome LIKE 'Bench Master %'");
    }
    // The round's lines, receipts "9995<round><line>"; their common prefix.
    QByteArray inserirLinhas(int rodada) const
    {
        const QByteArray prefixo = "9995" + QByteArray::number(rodada).rightJustified(3, '0');
        QByteArray valores;
        for (int k = 0; k < kLinhas; ++k)
            valores += QByteArray(k ? "," : "") + "('" + financedemo::EmpresaCentral.toUtf8() + "', '" + prefixo +
                       QByteArray::number(k).rightJustified(4, '0') + "', DATE '2026-03-01' + " +
                       QByteArray::number(k % 28) + ", DATE '2026-04-10', 19, '0', '1', 'PACOTE BENCH', 'NORDESTE', '" +
                       pessoas[k % kContratantes] + "', " + QByteArray::number(100 + k % 50) + ".25, 900, 0, 0)";
        executarDemo("INSERT INTO cvc_extrato (empresa_id, numero_recibo, data_movimentacao, data_embarque, "
                     "tipo_movimento_id, excluido, importado, produto, nome_pacote, contratante_id, saldo, "
                     "total_lancamentos, comissao_calculada, deposito) VALUES " + valores);
        return prefixo;
    }
    // Person ids as text, ready to paste into the SQL; inserirLinhas indexes it without a check
    // and needs at least kContratantes entries.
    QList<QByteArray> pessoas;
};

TAmbienteMaster* g_ambiente = nullptr;
TAmostras g_viewModel, g_libpq;
// Shared by the three benchmarks and raised before each insert, so no two rounds in a run use the
// same receipts and each one finds only lines without an invoice.
int g_rodada = 0;

bool conferir(const QByteArray& prefixo)
{
    // A line counts only when it points to an invoice carrying its own receipt number and that
    // invoice has an item. A line without invoice or item drops out of the join and a second item
    // adds a row, so either one alone moves the count away from kLinhas.
    return valorDemo("SELECT count(*) FROM cvc_extrato c JOIN nota_fiscal n ON n.nota_fiscal_id = c.nota_fiscal_id AND "
                     "n.documento = c.numero_recibo JOIN nota_fiscal_item i ON i.nota_fiscal_id = n.nota_fiscal_id "
                     "WHERE c.numero_recibo LIKE '" + prefixo + "%'")
               .toInt() == kLinhas;
}

void BM_GerarNFsMaster(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray prefixo = g_ambiente->inserirLinhas(++g_rodada);
        // What the list's "Não gerada" search gives the generation.
        std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
        // The prefix limits the dataset to this round, so the 2 000 lines just inserted are the
        // ones handed to the generation.
        dm->cdsCVCExtrato->AddCondition(u"C.NUMERO_RECIBO LIKE '%1%'"_s.arg(QString::fromLatin1(prefixo)));
        dm->cdsCVCExtrato->AddCondition(dm->NOTA_FISCAL_ID, qcIsNull);
        dm->cdsCVCExtrato->AddCondition(dm->TIPO_MOVIMENTO_ID, qcEqual, 19);
        dm->cdsCVCExtrato->Open();
        // Built on the data module by reference and declared after it, so it is destroyed first.
        // Inserting the lines, opening the dataset and building the view model all stay outside
        // the clock; only GerarNFs is timed.
        TCVCExtratoMasterViewModel vm(*dm);
        const auto t0 = std::chrono::steady_clock::now();
        try {
            vm.GerarNFs();
        } catch (const Exception& e) {
            // SkipWithError does not leave the loop by itself, so the return is needed; the failed
            // round also leaves no sample behind.
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!conferir(prefixo)) {
            state.SkipWithError("as linhas não apontam para uma nota com item cada");
            return;
        }
        // The time is stored twice: the sample feeds the ratio reported by main, and
        // SetIterationTime feeds the library's own table, which UseManualTime makes depend on it.
        // Both take seconds.
        guardarAmostra(g_viewModel, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_GerarNFsMaster)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Quotes a value as an SQL literal by doubling its apostrophes: O'Neil becomes 'O''Neil'. The copy
// is needed because replace changes the array in place.
QByteArray textoSQL(const QByteArray& s) { return '\'' + QByteArray(s).replace('\'', "''") + '\''; }

// The same work by hand: the lines and their takers read, one invoice and one item per line
// inserted and the lines updated, in one transaction; row by row through prepared statements (what
// the apply sends) or in three multi-row statements.
void inserirNotasLibpq(benchmark::State& state, bool PorLinha, TAmostras& Amostras)
{
    // One connection serves the whole call. The search path and the prepared statements belong to
    // its session, so they are set up once, before the clock starts.
    auto db = PgTestCluster::instance().connect();
    const QByteArray empresa = financedemo::EmpresaCentral.toUtf8();
    PgTestCluster::exec(db.get(), "SET search_path TO demo, public");
    if (PorLinha) {
        // $12 appears twice because the total and the net value are both the line's balance; 14
        // parameters therefore fill 15 columns. Their order must match the list given to executar
        // below.
        PQclear(PQprepare(db.get(), "nota",
                          "INSERT INTO nota_fiscal (nota_fiscal_id, pessoa_id, empresa_id, data_emissao, "
                          "nome_razao_social, endereco, endereco_numero, bairro, cep, cpf_cnpj, email, valor_total, "
                          "valor_liquido, valor_total_servico, documento, natureza_operacao, situacao, emissao_manual, "
                          "percentual_aprox_tributos, valor_aprox_tributos) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
                          "$10, $11, $12, $12, $13, $14, 'Prestação de Serviço', 'NE', '0', 0, 0)",
                          0, nullptr));
        PQclear(PQprepare(db.get(), "item",
                          "INSERT INTO nota_fiscal_item (nota_fiscal_id, descricao, valor_total, valor_total_servico) "
                          "VALUES ($1, $2, $3, $4)",
                          0, nullptr));
        PQclear(PQprepare(db.get(), "linha", "UPDATE cvc_extrato SET nota_fiscal_id = $2 WHERE cvc_extrato_id = $1", 0,
                          nullptr));
    }
    const auto executar = [&](const char* nome, const std::vector<QByteArray>& valores) {
        std::vector<const char*> p;
        // PQgetvalue returns an empty string for a null column, so an empty value goes out as NULL
        // again. The pointers stay valid because valores outlives the call.
        for (const QByteArray& v : valores)
            p.push_back(v.isEmpty() ? nullptr : v.constData());
        PGresult* r = PQexecPrepared(db.get(), nome, int(p.size()), p.data(), nullptr, nullptr, 0);
        // Only a command without result rows counts as success, so a RETURNING clause in one of
        // these statements would be taken for a failure.
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    };
    for (auto _ : state) {
        const QByteArray prefixo = g_ambiente->inserirLinhas(++g_rodada);
        const auto t0 = std::chrono::steady_clock::now();
        PgTestCluster::exec(db.get(), "BEGIN");
        // The column order is a contract with v(n) below: 0 is the line id, 1 the receipt, 3 the
        // balance, 4 the total, 6 the person id and 13 the e-mail. A column added in the middle
        // shifts the rest.
        const auto linhas = PgTestCluster::exec(
            db.get(), "SELECT c.cvc_extrato_id, c.numero_recibo, c.data_movimentacao, c.saldo, c.total_lancamentos, "
                      "c.produto, p.pessoa_id, p.nome, p.cpf, p.endereco, p.numero, p.bairro, p.cep, p.email "
                      "FROM cvc_extrato c JOIN pessoa p ON p.pessoa_id = c.contratante_id WHERE c.numero_recibo LIKE '" +
                          prefixo + "%' AND c.nota_fiscal_id IS NULL AND c.tipo_movimento_id = 19 ORDER BY "
                          "c.data_movimentacao");
        QByteArray notas, itens, vinculos;
        bool ok = true;
        for (int i = 0; ok && i < PQntuples(linhas.get()); ++i) {
            const auto v = [&](int c) { return QByteArray(PQgetvalue(linhas.get(), i, c)); };
            // The id is made on the client, so the item and the line can refer to the invoice
            // without asking the server for a generated key.
            const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
            const QByteArray descricao = "Intermediação de " + v(5);
            if (PorLinha) {
                // The && chain keeps the order invoice, item, line and stops at the first failure,
                // which also ends the loop and leads to ROLLBACK. A full round sends 3 x 2 000 = 6
                // 000 statements.
                ok = executar("nota", {id, v(6), empresa, v(2), v(7), v(9), v(10), v(11), v(12), v(8), v(13), v(3), v(4),
                                       v(1)}) &&
                     executar("item", {id, descricao, v(3), v(4)}) && executar("linha", {v(0), id});
                continue;
            }
            const char* sep = i ? "," : "";
            // The parentheses are needed: they build the row text first, since sep and the literal
            // "('" are both char pointers and cannot be added. The balance is written twice, as
            // $12 is in the prepared statement.
            notas += sep + ("('" + id + "', '" + v(6) + "', '" + empresa + "', '" + v(2) + "', " + textoSQL(v(7)) + ", " +
                            textoSQL(v(9)) + ", '" + v(10) + "', " + textoSQL(v(11)) + ", '" + v(12) + "', '" + v(8) +
                            "', " + textoSQL(v(13)) + ", " + v(3) + ", " + v(3) + ", " + v(4) + ", '" + v(1) +
                            "', 'Prestação de Serviço', 'NE', '0', 0, 0)");
            itens += sep + ("('" + id + "', " + textoSQL(descricao) + ", " + v(3) + ", " + v(4) + ")");
            // Pairs of line id and invoice id, which the UPDATE below joins to the lines as a
            // VALUES table.
            vinculos += sep + ("('" + v(0) + "', '" + id + "')");
        }
        if (!PorLinha)
            PgTestCluster::exec(
                db.get(), "INSERT INTO nota_fiscal (nota_fiscal_id, pessoa_id, empresa_id, data_emissao, nome_razao_social, "
                          "endereco, endereco_numero, bairro, cep, cpf_cnpj, email, valor_total, valor_liquido, "
                          "valor_total_servico, documento, natureza_operacao, situacao, emissao_manual, "
                          "percentual_aprox_tributos, valor_aprox_tributos) VALUES " + notas +
                              "; INSERT INTO nota_fiscal_item (nota_fiscal_id, descricao, valor_total, valor_total_servico) "
                              "VALUES " + itens +
                              "; UPDATE cvc_extrato c SET nota_fiscal_id = v.nf FROM (VALUES " + vinculos +
                              ") AS v(id, nf) WHERE c.cvc_extrato_id = v.id");
        // The commit is inside the measured time. Only the row-by-row path can clear ok; for the
        // multi-row path conferir tells whether the round worked.
        PgTestCluster::exec(db.get(), ok ? "COMMIT" : "ROLLBACK");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok || !conferir(prefixo)) {
            state.SkipWithError("libpq: as linhas não apontam para uma nota com item cada");
            return;
        }
        guardarAmostra(Amostras, s);
        state.SetIterationTime(s);
    }
}

// Kept apart from g_libpq so the multi-row times never enter the ratio that is held to the limit.
TAmostras g_libpqMultiLinhas;
void BM_InsertsLibpq(benchmark::State& state) { inserirNotasLibpq(state, true, g_libpq); }
BENCHMARK(BM_InsertsLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
void BM_InsertsLibpqMultiLinhas(benchmark::State& state) { inserirNotasLibpq(state, false, g_libpqMultiLinhas); }
BENCHMARK(BM_InsertsLibpqMultiLinhas)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return rodarComAmbiente<TAmbienteMaster, QGuiApplication>(argc, argv, g_ambiente, [] {
        const QString oQue = u"Notas fiscais de %1 linhas master de %2 contratantes"_s.arg(kLinhas).arg(kContratantes);
        // For the record: three multi-row statements, which the apply does not send.
        const TRazao multi = TRazao::de(g_viewModel, g_libpqMultiLinhas);
        // A negative ratio prints nothing. The medians are in seconds, hence the factor 1000.
        if (multi.valor >= 0)
            std::printf("%s: libpq multi-linhas %.1f ms, razão %.2f (quartis %.2f-%.2f), sem limite\n", qPrintable(oQue),
                        g_libpqMultiLinhas.mediana() * 1000, multi.valor, multi.baixo, multi.alto);
        return relatarRazao(oQue, "view model", g_viewModel, "libpq por linha", g_libpq, kRazaoMaxima, 0);
    });
}
