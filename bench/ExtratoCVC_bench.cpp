// A CVC statement of 5 000 lines over 2 000 receipts (2 000 new sales, their 2 000 contracting
// parties, 20 salespersons) imported by TDmExtratoCVC on the tests' local server, against
// hand-written libpq inserts of the same rows, persons and sales in one transaction, in the same
// run. Every round imports new receipts, so each one registers the same amount.
#include "BenchLocalServer.h"
#include "BenchRatios.h"
#include "CVCTeste.h"

#include "data/LookupData.h"
#include "data/ParamItem.h"
#include "data/QueryDataSet.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "platform/Field.h"
#include "sales/VendaConsts.h"

#include <QGuiApplication>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRecibos = 2000;
constexpr int kLinhas = 5000;
// Salespersons are dealt out by receipt number, so they take the codes 88001 to 88020.
constexpr int kVendedores = 20;
// Limit on the import's time relative to the inserts, handed to relatarRazao in main.
constexpr double kRazaoMaxima = 3.0;

// The 47 column names stand in the same order as the values of the row template in extratoBench. A
// column added, dropped or moved here has to change there too, or the values end up under other
// names.
const char* const kCabecalhoCVC =
    "DT_LANCAMENTO;DT_CANCELAMENTO;NR_RECIBO;DT_RESERVA;CD_TIPO_MOVIMENTO;CD_TIPO_VENDA;CD_EXTRATO;VL_LANCAMENTO;VL_TAXA;"
    "VL_DESCONTO;VL_ABATIMENTO;VL_COMIS_CALCULADA;VL_COMIS_RETIDA;VL_DEPOSITO;VL_OPFAX;VL_SALDO;DS_PRODUTO;DT_EMBARQUE;"
    "DT_RETORNO;CD_PESSOA_VENDEDOR;CD_PESSOA_INTERMEDIARIO;CD_PESSOA_CONTRATANTE;ID_CNPJ;CD_CPF_CNPJ;CD_CPF_CNPJ_FILIAL;"
    "CD_CPF_CNPJ_DIGITO;NM_CONTRATANTE;NM_ENDERECO;NR_ENDERECO;DS_COMPLEMENTO;NM_BAIRRO;NM_CIDADE;UF;CD_CEP;EMAIL;"
    "NR_TELEFONE;NR_DDD;NR_DDI;DS_ROTEIRO;TP_ENDERECO;IE;ID_SEXO;RG;DT_NASCIMENTO;CD_PRODUTO;VENDEDOR_TROCADO;"
    "VL_COMIS_INTERMEDIARIO";

// One movement of the round's statement: line k of receipt k % 2 000; the first line of each
// receipt registers its sale, the others (no reservation date; a reversal of a receipt without
// sale) are only kept.
struct TMovimentoBench
{
    // Amounts and codes are held as text because both benchmarks paste them straight into a line,
    // one into the CSV and the other into SQL.
    QString recibo, tipo, reserva, valor, deposito, vendedor, contratante, cpf, nome;
};

// Both benchmarks draw their data from here, which keeps the rows equal. For round 1 and k = 2003,
// r is 3: receipt 88010003, type 12 because k is odd and past the first 2000, value 503.50,
// deposit 0 because 3 divides r, salesperson 88004, contracting party 102003 and CPF 500002003.
TMovimentoBench movimentoBench(int rodada, int k)
{
    const int r = k % kRecibos;
    TMovimentoBench m;
    // Two digits of round and four of receipt keep the numbers apart by prefix, which the check in
    // BM_ImportarExtrato relies on. The widths are minimums: a round above 99 would add a digit,
    // and the prefix of round 10 would then also match receipts of round 100.
    m.recibo = u"88%1%2"_s.arg(rodada, 2, 10, QLatin1Char('0')).arg(r, 4, 10, QLatin1Char('0'));
    const bool venda = k < kRecibos;
    m.tipo = venda ? u"1"_s : (k % 2 ? u"12"_s : u"0"_s);
    m.valor = u"%1.50"_s.arg(500 + r % 700);
    // Two receipts in three carry a deposit, so the remainder to pay is the value less 100.00 for
    // those and the full value for the others.
    m.deposito = r % 3 ? u"100.00"_s : u"0"_s;
    m.vendedor = QString::number(88001 + r % kVendedores);
    // Each round takes its own block of kRecibos codes, and r stays below kRecibos, so no
    // contracting party or CPF comes back in a later round. Round 1 uses 102000 to 103999 and
    // round 2 starts at 104000.
    m.contratante = QString::number(100000 + rodada * kRecibos + r);
    m.cpf = QString::number(500000000 + rodada * kRecibos + r);
    m.nome = u"CLIENTE BENCH %1 %2"_s.arg(rodada).arg(r);
    return m;
}

QStringList extratoBench(int rodada)
{
    // The header is the first element, so the list holds kLinhas + 1 strings.
    QStringList linhas{QString::fromLatin1(kCabecalhoCVC)};
    for (int k = 0; k < kLinhas; ++k) {
        const TMovimentoBench m = movimentoBench(rodada, k);
        // The nine values go in by one call of arg, which replaces the markers in a single pass,
        // so a percent sign inside a value would not be taken for a marker. The CPF is split as in
        // the header: nine digits in %8, the branch as 0 and the check digits 11 in a column of
        // their own.
        linhas << u"10/03/2026;;%1;;%2;1;E%3;%4;0;0;0;10.00;0;%5;0;0;PACOTE BENCH;10/04/2026;17/04/2026;%6;;%7;F;%8;0;"
                  u"11;%9;RUA BENCH;1;;CENTRO;SAO PAULO;SP;1310100;bench@exemplo.com;99998888;11;55;ROTEIRO;RUA;;F;1;"
                  u"01/01/1980;88801;N;0"_s.arg(m.recibo, m.tipo, QString::number(rodada), m.valor, m.deposito,
                                                m.vendedor, m.contratante, m.cpf, m.nome);
    }
    return linhas;
}

// Borrows the tests' fixture outside a test: the body is empty, and Iniciar and Terminar call
// SetUp and TearDown themselves. It also keeps the ids of demo rows that the hand-written inserts
// need for their references.
class TAmbienteCVC : public TImportacaoServidorTeste
{
public:
    void TestBody() override {}
    // SetUp comes first because the queries below need the server. The product is read before the
    // supply, whose query is filtered by that product's id.
    void Iniciar()
    {
        SetUp();
        RegistrarImports();
        cvcTiposMovimentoTeste();
        GetParamManager().ParamByName(u"CVC_Agencia"_s).SetValueByCompany(financedemo::EmpresaCentral, true);
        // BM_InsertsLibpq writes this same person id as the supplier, so both sides book against
        // one party.
        GetParamManager().ParamByName(u"PessoaCVC"_s).SetValueByCompany(financedemo::EmpresaCentral,
                                                                         u"00aa557c-87a5-4b76-ba6a-36db40252006"_s);
        vendedor = valorDemo("SELECT vendedor_id FROM vendedor LIMIT 1").toUtf8();
        produto = valorDemo("SELECT id FROM produto WHERE id = '580df238-2838-44ae-8e32-895c3ef8d33e'").toUtf8();
        fornecimento = valorDemo("SELECT fornecimento_id FROM fornecimento WHERE produto_id = '" + produto +
                                 "' LIMIT 1").toUtf8();
    }
    // The setting is put back before TearDown, while the environment it was made in still stands.
    void Terminar()
    {
        GetParamManager().ParamByName(u"CVC_Agencia"_s).SetValueByCompany(financedemo::EmpresaCentral, false);
        TearDown();
    }
    QByteArray vendedor, produto, fornecimento;
};

// BM_InsertsLibpq dereferences this without a check, so it has to point to a started environment
// before the benchmarks run.
TAmbienteCVC* g_ambiente = nullptr;
TAmostras g_importacao, g_libpq;
// Shared by both benchmarks, so every round gets a number of its own. The inserts add 50 to it:
// after an import as round 1 they run as round 52, with other receipts, persons and file name.
int g_rodada = 0;
int g_vendas = 0;

void BM_ImportarExtrato(benchmark::State& state)
{
    for (auto _ : state) {
        const int rodada = ++g_rodada;
        // The statement's text and the data module are made before the clock starts, so the time
        // covers the import alone.
        const QStringList extrato = extratoBench(rodada);
        std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
        QStringList log;
        dm->setLog(&log);
        const auto t0 = std::chrono::steady_clock::now();
        dm->setImportando(true);
        dm->ImportarExtrato(extrato, u"Extrato_bench_%1.txt"_s.arg(rodada), nullptr);
        dm->setImportando(false);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // count(DISTINCT) skips nulls, so the lines kept without a sale add nothing and 5000 lines
        // have to give exactly 2000. The round is padded to two digits as in movimentoBench: round
        // 1 looks for 8801%.
        g_vendas = valorDemo("SELECT count(DISTINCT venda_id) FROM cvc_extrato WHERE numero_recibo LIKE '88" +
                             QByteArray::number(rodada).rightJustified(2, '0') + "%'")
                       .toInt();
        // A message in the log counts as a failure even if the sales are all there. Returning
        // before guardarAmostra keeps the time of a failed import out of the ratio.
        if (g_vendas != kRecibos || !log.isEmpty()) {
            state.SkipWithError("a importação não registrou uma venda por recibo");
            return;
        }
        guardarAmostra(g_importacao, s);
        state.SetIterationTime(s);
    }
    state.counters["vendas"] = g_vendas;
}
// Manual time makes the library use the value given to SetIterationTime, which leaves out the
// preparation and the check. One iteration is fixed because each one adds another 2000 sales to
// the database.
BENCHMARK(BM_ImportarExtrato)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Doubles inner quotes, so D'AVILA becomes 'D''AVILA'. The other values are pasted without it,
// being digits, ids and fixed words.
QByteArray textoSQL(const QString& s) { return '\'' + s.toUtf8().replace('\'', "''") + '\''; }
// Ids are made on the client, so a row can name its parent in the same batch without reading a key
// back.
QByteArray novoId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(); }

// The same persons, sales, lines, payments, rows and file name by hand, multi-row inserts in one
// transaction.
void BM_InsertsLibpq(benchmark::State& state)
{
    // The connection is opened ahead of the loop and so is not timed.
    auto db = PgTestCluster::instance().connect();
    const TAmbienteCVC& a = *g_ambiente;
    const QByteArray empresa = financedemo::EmpresaCentral.toLatin1();
    const QByteArray cvc = "00aa557c-87a5-4b76-ba6a-36db40252006";
    for (auto _ : state) {
        const int rodada = 50 + ++g_rodada;
        // The clock also covers composing the SQL text, including the calls to movimentoBench.
        const auto t0 = std::chrono::steady_clock::now();
        QByteArray pessoas, vendas, linhas, pagamentos, itens, extrato;
        QHash<QString, std::pair<QByteArray, QByteArray>> vendaDoRecibo;
        // Puts a comma before each row except the first, so each buffer is a ready VALUES list.
        const auto juntar = [](QByteArray& destino, const QByteArray& linha) {
            if (!destino.isEmpty())
                destino += ',';
            destino += linha;
        };
        for (int k = 0; k < kLinhas; ++k) {
            const TMovimentoBench m = movimentoBench(rodada, k);
            QByteArray vendaId, linhaId;
            if (k < kRecibos) {
                const QByteArray pessoa = novoId();
                vendaId = novoId();
                linhaId = novoId();
                const QByteArray pagamento = novoId();
                // Columns the statement gives in pieces are written joined: CPF and check digits,
                // street type and name, area code and phone. The postal code 1310100 gets its
                // leading zero back.
                juntar(pessoas, "('" + pessoa + "', " + textoSQL(m.nome) + ", 'F', '" + m.cpf.toLatin1() + "11', " +
                                    m.contratante.toLatin1() + ", 'RUA RUA BENCH', '1', 'CENTRO', '01310100', "
                                    "'bench@exemplo.com', 'F', '1', '11 99998888', '" + a.vendedor + "')");
                juntar(vendas, "('" + vendaId + "', '" + a.vendedor + "', '" + pessoa + "', '" + empresa +
                                   "', '2026-03-10', 'A')");
                const QByteArray valor = m.valor.toLatin1();
                juntar(linhas, "('" + linhaId + "', '" + vendaId + "', '" + a.produto + "', '2026-04-10', '2026-04-17', '" +
                                   m.recibo.toLatin1() + "', '" + a.fornecimento + "', '" + cvc + "', " + valor +
                                   ", 10, 'CV', '0', 'ROTEIRO')");
                // The parse results are dereferenced unchecked, which holds because movimentoBench
                // writes plain decimals. Receipt 1 gives 501.50 - 100.00 = 401.50.
                const QByteArray resto = (*Currency::parse(m.valor) - *Currency::parse(m.deposito)).toString(2).toLatin1();
                juntar(pagamentos, "('" + pagamento + "', '" + cvc + "', 'Direto na CVC', " + resto + ", '" +
                                       QByteArray(FormaPagamentoVendaID::OutrosFornecedor) + "', 'F')");
                juntar(itens, "('" + linhaId + "', '" + pessoa + "', '" + empresa + "', 'C', 'FAT', " + resto + ", '" +
                                  pagamento + "')");
                // The supplier's item mirrors the client's, with the same payment and the opposite
                // sign. The minus is glued to the text, so the remainder must stay positive: a
                // second minus would start an SQL comment. The lowest value is 500.50 and the
                // highest deposit 100.00, so it does not fall below 400.50.
                juntar(itens, "('" + linhaId + "', '" + cvc + "', '" + empresa + "', 'F', 'FAT', -" + resto + ", '" +
                                  pagamento + "')");
                vendaDoRecibo.insert(m.recibo, {vendaId, linhaId});
            } else if (m.tipo == u"0"_s)
                vendaId = QByteArray();
            const auto vinculo = vendaDoRecibo.value(m.recibo);
            const bool comVenda = k < kRecibos;
            // Every line gets a row here, but the sale's ids go only into the first line of a
            // receipt. The others get an unquoted NULL, as the empty ids would otherwise be
            // written as empty strings.
            juntar(extrato, "('" + empresa + "', '" + m.recibo.toLatin1() + "', '2026-03-10', " + m.tipo.toLatin1() + ", 1, '" +
                                a.vendedor + "', " + m.valor.toLatin1() + ", 10, " + m.deposito.toLatin1() +
                                ", 'E1', 'PACOTE BENCH', 'ROTEIRO', '2026-04-10', '2026-04-17', " +
                                (comVenda ? "'" + vinculo.first + "', '" + vinculo.second + "'" : QByteArray("NULL, NULL")) +
                                ", '1')");
        }
        // The tables go in order of reference: persons before the sales they pay, sales before
        // their lines, lines and payments before the items naming both. The whole batch goes in
        // one call, and the commit is part of the measured time.
        const QByteArray sql =
            "SET search_path TO demo, public; BEGIN; "
            "INSERT INTO pessoa (pessoa_id, nome, tipo, cpf, codigo_cvc, endereco, numero, bairro, cep, email, sexo, rg, "
            "telefone, vendedor_id) VALUES " + pessoas + "; "
            "INSERT INTO vendas (id, vendedor_id, pagante_id, empresa_id, data_venda, situacao) VALUES " + vendas + "; "
            "INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, data_inicio, data_fim, documento, "
            "fornecimento_id, fornecedor_id, valor_unitario, valor_comissao, tipo, passageiros, nome_pacote) VALUES " +
            linhas + "; "
            "INSERT INTO financeiro_item_pagamento (financeiro_item_pagamento_id, pessoa_id, detalhes, valor, "
            "forma_pagamento_id, cliente_fornecedor) VALUES " + pagamentos + "; "
            "INSERT INTO financeiro_item (vendas_produtos_id, pessoa_id, empresa_id, cliente_fornecedor, tipo, valor, "
            "financeiro_item_pagamento_id) VALUES " + itens + "; "
            "INSERT INTO cvc_extrato (empresa_id, numero_recibo, data_movimentacao, tipo_movimento_id, tipo_venda_id, "
            "vendedor_id, total_lancamentos, comissao_calculada, deposito, codigo_extrato, produto, nome_pacote, "
            "data_embarque, data_retorno, venda_id, vendas_produtos_id, importado) VALUES " + extrato + "; "
            "INSERT INTO cvc_arquivo VALUES ('Extrato_bench_" + QByteArray::number(rodada) + ".txt'); COMMIT";
        PgTestCluster::exec(db.get(), sql);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_libpq, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_InsertsLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The last function compares the samples the two benchmarks stored, and its result becomes the
    // exit code through rodarComAmbiente.
    return rodarComAmbiente<TAmbienteCVC, QGuiApplication>(argc, argv, g_ambiente, [] {
        return relatarRazao(u"Extrato CVC de %1 linhas e %2 recibos"_s.arg(kLinhas).arg(kRecibos), "importação", g_importacao,
                            "inserts libpq", g_libpq, kRazaoMaxima, 0);
    });
}
