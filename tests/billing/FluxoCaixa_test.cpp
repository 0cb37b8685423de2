// The cash flow on the local server: the parameters the client sends, the figures the server
// computes for the session's user (never for the id the client names), and the days adding up to
// the movements and open entries of the demo data.
#include "BillingServerTest.h"

#include "billing/FluxoCaixaDataClient.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Tests here compare what the server returns with sums read straight from the demo schema by SQL,
// so the expected figures don't come from the datasets under test. A test that narrows what the
// demo user sees adds one row to the shared schema, and TearDown takes it out so that the next
// test starts unrestricted.
class FluxoCaixaServidor : public TBillingServerTest
{
protected:
    void TearDown() override
    {
        // Runs after tests that added no link too, since a DELETE matching no row is no error. It
        // comes before the base class's own teardown.
        if (!IsSkipped())
            executarDemo("DELETE FROM usuario_por_grupo WHERE usuario_por_grupo_id = '" + QByteArray(VinculoRestrito) + "'");
        TBillingServerTest::TearDown();
    }

    // A fixed id lets TearDown delete exactly the row that restringirAoGrupoFinanceiro inserts,
    // and makes a repeated insert fall under ON CONFLICT DO NOTHING.
    static constexpr const char* VinculoRestrito = "aa11bb22-cc33-4d44-8e55-f66a77b8f107";

    // The demo user sees only the accounts of the finance group in the head office.
    static void restringirAoGrupoFinanceiro()
    {
        executarDemo("INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES ('" +
                     QByteArray(VinculoRestrito) + "', '" + LocalTestServer::instance().demoUserId().toUtf8() + "', '" +
                     GrupoFinanceiro.toUtf8() + "', '" + EmpresaCentral.toUtf8() + "') ON CONFLICT DO NOTHING");
    }

    // The conditions go in first because they fill the parameters that the three openings send.
    // The same module may be passed again with another period or flag, as the yearly test does.
    static void abrir(TDmFluxoCaixa& dm, const QDate& inicio, const QDate& fim, bool liquidado)
    {
        dm.AdicionarCondicoes(inicio, fim, liquidado);
        dm.cdsFluxoCaixa->Open();
        dm.cdsFluxoPorConta->Open();
        dm.cdsDetalhe->Open();
    }

    // Every figure of the three datasets, to compare two openings.
    static QStringList figuras(TDmFluxoCaixa& dm)
    {
        // One string per row, with its fields joined by '|', in the order the datasets and their
        // rows come. Two lists are equal only when row count, row order and each displayed value
        // agree.
        QStringList r;
        for (TQueryDataSet* ds : {dm.cdsFluxoCaixa, dm.cdsFluxoPorConta, dm.cdsDetalhe})
            TDataSetHelper::ForEach(*ds, [&] {
                QStringList linha;
                for (int i = 0; i < ds->FieldCount(); ++i)
                    linha << ds->Fields(i)->AsString();
                r << linha.join(u'|');
            });
        return r;
    }

    // The query is wrapped as a scalar subquery, so it must give a single value. A sum over no
    // rows is NULL in SQL; coalesce turns it into 0, which keeps the parse result safe to
    // dereference.
    static Currency somaDemo(const QByteArray& sql) { return *Currency::parse(valorDemo("SELECT coalesce((" + sql + "), 0)")); }
};

} // namespace

TEST_F(FluxoCaixaServidor, LiquidadoChegaAosTresConjuntos)
{
    TDmFluxoCaixa dm;
    // The flag is expected as the text "1" or "0", not as a boolean.
    const struct { bool liquidado; const char16_t* texto; } casos[] = {{true, u"1"}, {false, u"0"}};
    // The same module serves both rounds, so the second also shows that a new flag replaces the
    // earlier one.
    for (const auto& c : casos) {
        dm.AdicionarCondicoes(QDate(2026, 1, 1), QDate(2026, 1, 31), c.liquidado);
        // The detail dataset names its parameters without the P prefix and calls the user
        // USUARIO_ID, hence a table of names instead of one fixed set.
        const struct { TQueryDataSet* ds; const char16_t *empresa, *liquidado, *inicio, *usuario; } conjuntos[] = {
            {dm.cdsFluxoCaixa, u"PEMPRESA", u"PLIQUIDADO", u"PDATA_INICIO", u"PUSUARIO"},
            {dm.cdsFluxoPorConta, u"PEMPRESA", u"PLIQUIDADO", u"PDATA_INICIO", u"PUSUARIO"},
            {dm.cdsDetalhe, u"EMPRESA_ID", u"LIQUIDADO", u"DATA_INICIO", u"USUARIO_ID"},
        };
        for (const auto& k : conjuntos) {
            SCOPED_TRACE(k.ds->ProviderName().toStdString());
            TParams& p = k.ds->Params();
            EXPECT_EQ(p.ParamByName(QString::fromUtf16(k.liquidado)).Value.toString(), QString::fromUtf16(c.texto));
            EXPECT_EQ(p.ParamByName(QString::fromUtf16(k.empresa)).Value.toString(), EmpresaCentral);
            EXPECT_EQ(p.ParamByName(QString::fromUtf16(k.inicio)).Value.toDate(), QDate(2026, 1, 1));
            EXPECT_EQ(p.ParamByName(QString::fromUtf16(k.usuario)).Value.toString(), LocalTestServer::instance().demoUserId());
            // Setting the conditions must not run the query: callers may still change parameters
            // before opening, as the next test does.
            EXPECT_FALSE(k.ds->Active());
        }
    }
}

TEST_F(FluxoCaixaServidor, OutroUsuarioNoParametroNaoMudaNada)
{
    // The restriction comes before the first opening, so the reference figures are already the
    // narrowed ones and a wider view would show up as a difference.
    restringirAoGrupoFinanceiro();
    const QDate hoje = QDate::currentDate();
    TDmFluxoCaixa dm;
    // With the flag false the open entries come in too, and the 30 days ahead take in those not
    // yet due.
    abrir(dm, hoje.addDays(-90), hoje.addDays(30), false);
    const QStringList proprias = figuras(dm);
    // Without rows the loop below would check nothing and still pass.
    ASSERT_GT(dm.cdsDetalhe->RecordCount(), 0);
    // Only the accounts of the group (the head office's Banco do Brasil; the card and the cash are
    // not listed), and the open entries without an account.
    TDataSetHelper::ForEach(*dm.cdsDetalhe, [&] {
        const QString conta = dm.cdsDetalheCONTA_ID->AsString();
        EXPECT_TRUE(conta.isEmpty() || conta == ContaBBMatriz) << conta.toStdString();
    });

    // A real member of another group, so the first id tried is one the database knows.
    const QString outro = valorDemo("SELECT usuario_id FROM usuario_por_grupo WHERE grupo_usuario_id = "
                                    "'b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d01' LIMIT 1");
    ASSERT_FALSE(outro.isEmpty());
    // Three kinds of id: another existing user, a text that would widen the filter if it were
    // pasted into the SQL, and a null string.
    for (const QString& id : {outro, u"' OR '1'='1"_s, QString()}) {
        SCOPED_TRACE(id.toStdString());
        // This call writes the session user's id into the parameters again, so the foreign id has
        // to be set after it and before the openings.
        dm.AdicionarCondicoes(hoje.addDays(-90), hoje.addDays(30), false);
        dm.cdsFluxoCaixa->Params().ParamByName(u"PUSUARIO"_s).Value = id;
        dm.cdsFluxoPorConta->Params().ParamByName(u"PUSUARIO"_s).Value = id;
        dm.cdsDetalhe->Params().ParamByName(u"USUARIO_ID"_s).Value = id;
        dm.cdsFluxoCaixa->Open();
        dm.cdsFluxoPorConta->Open();
        dm.cdsDetalhe->Open();
        EXPECT_EQ(figuras(dm), proprias);
    }
}

TEST_F(FluxoCaixaServidor, DiasSomamOsMovimentosDoAno)
{
    const QDate hoje = QDate::currentDate();
    // 364 days back plus today makes 365 days, the row count expected below, since both ends
    // belong to the period.
    const QDate inicio = hoje.addDays(-364);
    const QByteArray de = inicio.toString(Qt::ISODate).toUtf8(), ate = hoje.toString(Qt::ISODate).toUtf8();
    const QByteArray contasEmpresa = "SELECT conta_id FROM conta_por_empresa WHERE empresa_id = '" + EmpresaCentral.toUtf8() + "'";
    // The LEFT JOIN keeps movements that have no entry behind them; an inner join would drop them
    // from the expected sums. Movements of cancelled entries are left out.
    const QByteArray movimentos = "FROM conta_movimento cm LEFT JOIN financeiro f ON f.financeiro_id = cm.financeiro_id "
                                  "WHERE cm.conta_id IN (" + contasEmpresa + ") AND (cm.financeiro_id IS NULL OR f.cancelado = '0') ";
    const QByteArray abertos = "FROM financeiro f WHERE f.empresa_id = '" + EmpresaCentral.toUtf8() +
                               "' AND f.cancelado = '0' AND f.liquidacao IS NULL AND f.vencimento BETWEEN '" + de + "' AND '" + ate + "'";
    // The balance before the first day: the accounts' opening balances plus the movements dated
    // earlier. The running balance below starts from it.
    const Currency antes = somaDemo("SELECT sum(saldo_inicial) FROM conta WHERE conta_id IN (" + contasEmpresa + ")") +
                           somaDemo("SELECT sum(cm.valor) " + movimentos + "AND cm.data < '" + de + "'");
    const Currency noAno = somaDemo("SELECT sum(cm.valor) " + movimentos + "AND cm.data BETWEEN '" + de + "' AND '" + ate + "'");
    const Currency credito = somaDemo("SELECT sum(cm.valor) " + movimentos + "AND cm.valor > 0 AND cm.data BETWEEN '" + de +
                                      "' AND '" + ate + "'");
    // What is still to be settled of each open entry: its signed final value less what has already
    // moved. A credit of 100 with a movement of 40 counts 60; a debit of 100 with a movement of
    // -40 counts -100 + 40 = -60.
    const Currency abertoNoAno =
        somaDemo("SELECT sum(CASE WHEN f.movimento = 'C' THEN f.valor_final ELSE -f.valor_final END - coalesce((SELECT "
                 "sum(m.valor) FROM conta_movimento m WHERE m.financeiro_id = f.financeiro_id), 0)) " + abertos);
    // A year summing to zero would let the comparisons below pass with empty figures.
    ASSERT_NE(noAno, Currency());

    TDmFluxoCaixa dm;
    abrir(dm, inicio, hoje, true);
    EXPECT_EQ(dm.cdsFluxoCaixa->RecordCount(), 365) << "one row a day";
    Currency creditos, debitos, saldo = antes;
    QMap<QDate, Currency> porDia;
    // The balance is accumulated in row order, so this also requires the days to come in ascending
    // order. Starting from 100, a day with credit 30 and debit 10 must show 120, and the next day
    // goes on from there.
    TDataSetHelper::ForEach(*dm.cdsFluxoCaixa, [&] {
        creditos += dm.cdsFluxoCaixaCREDITO->AsCurrency();
        debitos += dm.cdsFluxoCaixaDEBITO->AsCurrency();
        saldo += dm.cdsFluxoCaixaCREDITO->AsCurrency() - dm.cdsFluxoCaixaDEBITO->AsCurrency();
        EXPECT_EQ(dm.cdsFluxoCaixaSALDO->AsCurrency(), saldo) << dm.cdsFluxoCaixaDATA->AsDate().toString().toStdString();
        porDia[dm.cdsFluxoCaixaDATA->AsDate()] = dm.cdsFluxoCaixaCREDITO->AsCurrency() - dm.cdsFluxoCaixaDEBITO->AsCurrency();
    });
    EXPECT_EQ(creditos, credito);
    EXPECT_EQ(creditos - debitos, noAno);
    // The rows behind each day add up to it.
    QMap<QDate, Currency> detalhe;
    TDataSetHelper::ForEach(*dm.cdsDetalhe, [&] { detalhe[dm.cdsDetalheDATA->AsDate()] += dm.cdsDetalheVALOR_FINAL->AsCurrency(); });
    // A detail date with no daily row is compared with a zero amount, so it fails unless its rows
    // cancel out.
    for (auto it = detalhe.cbegin(); it != detalhe.cend(); ++it)
        EXPECT_EQ(porDia.value(it.key()), it.value()) << it.key().toString().toStdString();

    // The forecast adds what is open and due in the year, and what was open before it.
    abrir(dm, inicio, hoje, false);
    Currency previsto;
    TDataSetHelper::ForEach(*dm.cdsFluxoCaixa, [&] {
        previsto += dm.cdsFluxoCaixaCREDITO->AsCurrency() - dm.cdsFluxoCaixaDEBITO->AsCurrency();
    });
    // Items not yet attached to an entry count as well, with the supplier's ('F') as money going
    // out. They are summed apart because abertos reads only financeiro.
    const Currency itensAbertos = somaDemo(
        "SELECT sum(CASE WHEN i.cliente_fornecedor = 'F' THEN -i.valor ELSE i.valor END) FROM financeiro_item i JOIN "
        "vendas_produtos vp ON vp.vendas_produtos_id = i.vendas_produtos_id WHERE i.financeiro_id IS NULL AND i.empresa_id = '" +
        EmpresaCentral.toUtf8() + "' AND i.vencimento BETWEEN '" + de + "' AND '" + ate + "'");
    EXPECT_EQ(previsto, noAno + abertoNoAno + itensAbertos);
}

TEST_F(FluxoCaixaServidor, DescricaoDoDetalhePeloTipoDoItem)
{
    // The two codes become words; free text and the empty text come back as they were.
    const struct { const char16_t *guardado, *mostrado; } casos[] = {
        {u"FAT", u"Faturar"}, {u"SAL", u"Saldo"}, {u"Aluguel da loja", u"Aluguel da loja"}, {u"", u""}};
    for (const auto& c : casos)
        EXPECT_EQ(TDmFluxoCaixa::DescricaoDetalhe(QString::fromUtf16(c.guardado)), QString::fromUtf16(c.mostrado));
}

TEST_F(FluxoCaixaServidor, ListasDeMovimentosSoDasContasVisiveis)
{
    // The count is compared as text. Were it zero, the account's absence from the restricted list
    // would prove nothing.
    const QString caixa = valorDemo("SELECT count(*) FROM conta_movimento WHERE conta_id = '" + ContaCaixaMatriz.toUtf8() + "'");
    ASSERT_NE(caixa, u"0"_s) << "the head office's cash has movements";
    // Each call opens a new dataset, so the second reading sees the link added in between. A set
    // is enough, because an account repeats for each of its movements.
    const auto contas = [] {
        TQueryDataSet ds;
        ds.setProviderName(u"dspMovimentacoes"_s);
        ds.Open();
        QSet<QString> r;
        TDataSetHelper::ForEach(ds, [&] { r.insert(ds.FieldByName(u"CONTA_ID"_s).AsString()); });
        return r;
    };
    EXPECT_TRUE(contas().contains(ContaCaixaMatriz));
    // The finance group lists the head office's Banco do Brasil (and the branch's Itaú) for the head
    // office: its cash is out of sight, the branch's accounts are not restricted.
    restringirAoGrupoFinanceiro();
    const QSet<QString> visiveis = contas();
    EXPECT_FALSE(visiveis.contains(ContaCaixaMatriz));
    EXPECT_TRUE(visiveis.contains(ContaBBMatriz));
    EXPECT_TRUE(visiveis.contains(ContaItauPraia));
}
