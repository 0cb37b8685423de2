// The category and result statements on the local server: the share of each category line in what
// moved, the company's share and the expense sign (each step to four decimals, ties to even), the
// zero rows of the categories without movement (none for an empty search), and the accounts a
// restricted user may not see, in the statements and in the postings lists.
#include "BillingServerTest.h"

#include "billing/DemonstrativosDataClient.h"
#include "billing/LancamentosCategoriaDataClient.h"
#include "billing/LancamentosCentroCustoDataClient.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/PermissaoAcessoPorContaLookup.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "LocalTestServer.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// The due and issue dates of the three entries and both settlements fall inside this month, so a
// search over it by any of these dates finds every test entry that has the date. The open entry
// has no settlement date.
const QDate InicioTeste(2033, 3, 1), FimTeste(2033, 3, 31);

// Gives each server test the same three entries, whose ids and category descriptions stay in the
// fields for comparing rows. The expected numbers follow from the inserted amounts: a line of 400
// in an entry of 1 000 settled by 500 counts 400 x 500 / 1 000 = 200, and the branch's 25 % of
// that is 50.
class DemonstrativosServidor : public TBillingServerTest
{
protected:
    void SetUp() override
    {
        TBillingServerTest::SetUp();
        // A skip in the base class ends only the base SetUp, so without this check the inserts
        // below would still run.
        if (IsSkipped())
            return;
        // The ids are the same on every run. Rows left by a run that stopped before TearDown are
        // deleted first, so that they neither clash with the inserts nor add to the values.
        limpar();
        // An expense and a revenue of 1 000,00, each with a line of 400,00, settled by 500,00 from
        // the head office's bank; the expense 25 % apportioned to the branch. An open expense with
        // a line of 300,00.
        const QByteArray empresa = EmpresaCentral.toUtf8(), pessoa = billingdemo::Imobiliaria.toUtf8();
        // Each id is the md5 of a fixed name, which lets limpar delete by the same expression. The
        // sign of a movement follows its side, -500 for the expense and 500 for the revenue. The
        // open entry gets no movement, and no apportionment row names the 75 % that stay with the
        // head office.
        executarDemo("INSERT INTO financeiro (financeiro_id, empresa_id, numero, descricao, vencimento, emissao, valor, valor_final,"
                     " movimento, pessoa_id, liquidacao) VALUES"
                     " (md5('dem-teste-d')::uuid::text, '" + empresa + "', '981', 'Teste despesa', DATE '2033-03-10',"
                     " DATE '2033-03-01', 1000, 1000, 'D', " + pessoa + ", DATE '2033-03-12'),"
                     " (md5('dem-teste-r')::uuid::text, '" + empresa + "', '982', 'Teste receita', DATE '2033-03-10',"
                     " DATE '2033-03-01', 1000, 1000, 'C', " + pessoa + ", DATE '2033-03-12'),"
                     " (md5('dem-teste-a')::uuid::text, '" + empresa + "', '983', 'Teste aberto', DATE '2033-03-20',"
                     " DATE '2033-03-02', 600, 600, 'D', " + pessoa + ", NULL);"
                     "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES"
                     " (md5('dem-teste-d')::uuid::text, '" + billingdemo::Despesa.toUtf8() + "', 'D', 400),"
                     " (md5('dem-teste-r')::uuid::text, '" + billingdemo::Receita.toUtf8() + "', 'R', 400),"
                     " (md5('dem-teste-a')::uuid::text, '" + billingdemo::Despesa.toUtf8() + "', 'D', 300);"
                     "INSERT INTO financeiro_rateio (financeiro_id, empresa_id, percentual) VALUES"
                     " (md5('dem-teste-d')::uuid::text, '" + EmpresaPraia.toUtf8() + "', 25);"
                     "INSERT INTO conta_movimento (financeiro_id, conta_id, data, valor, valor_origem) VALUES"
                     " (md5('dem-teste-d')::uuid::text, '" + ContaBBMatriz.toUtf8() + "', DATE '2033-03-12', -500, -500),"
                     " (md5('dem-teste-r')::uuid::text, '" + ContaBBMatriz.toUtf8() + "', DATE '2033-03-12', 500, 500)");
        // The server itself works out the ids, so they have the text form that FINANCEIRO_ID
        // returns and can be compared as strings.
        despesa = valorDemo("SELECT md5('dem-teste-d')::uuid::text");
        receita = valorDemo("SELECT md5('dem-teste-r')::uuid::text");
        aberto = valorDemo("SELECT md5('dem-teste-a')::uuid::text");
        catDespesa = descricaoCategoria(billingdemo::Despesa);
        catReceita = descricaoCategoria(billingdemo::Receita);
    }
    void TearDown() override
    {
        // TearDown runs after a skipped SetUp too, when there is nothing to delete. The test's
        // rows go before the base class tears down its own part.
        if (!IsSkipped())
            limpar();
        TBillingServerTest::TearDown();
    }
    static void limpar()
    {
        // The user's link is deleted before the group it names. In tests that never call
        // restringirAoCheque these two statements match no row, which is not an error.
        executarDemo("DELETE FROM financeiro WHERE financeiro_id IN (md5('dem-teste-d')::uuid::text, md5('dem-teste-r')::uuid::text,"
                     " md5('dem-teste-a')::uuid::text);"
                     "DELETE FROM usuario_por_grupo WHERE usuario_por_grupo_id = 'dd11ee22-ff33-4a44-8b55-c66d77e88f01';"
                     "DELETE FROM grupo_usuario WHERE grupo_usuario_id = 'dd11ee22-ff33-4a44-8b55-c66d77e88f02'");
        recarregarContasPermitidas();
    }
    // The permitted accounts are kept in a shared lookup, which would go on answering from the old
    // rows after a change. Dropping it has to come after the group rows are written or deleted,
    // the order both callers keep.
    static void recarregarContasPermitidas() { descartarCompartilhado<TDmPermissaoAcessoPorContaLookup>(); }
    static QString descricaoCategoria(const QString& id)
    {
        return valorDemo("SELECT descricao FROM categoria_financeiro WHERE categoria_financeiro_id = '" + id.toUtf8() + "'");
    }
    // The demo user sees only the cheque account in the head office.
    static void restringirAoCheque()
    {
        // The group has no total access and lists one account, and the link puts the user in it
        // for the head office. Both settled entries moved through ContaBBMatriz, which is not in
        // the group.
        const QByteArray eu = LocalTestServer::instance().demoUserId().toUtf8();
        executarDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES"
                     " ('dd11ee22-ff33-4a44-8b55-c66d77e88f02', 'Só cheques', '0');"
                     "INSERT INTO conta_por_grupo_usuario (conta_id, grupo_usuario_id) VALUES ('" + ContaChequesMatriz.toUtf8() +
                     "', 'dd11ee22-ff33-4a44-8b55-c66d77e88f02');"
                     "INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES"
                     " ('dd11ee22-ff33-4a44-8b55-c66d77e88f01', '" + eu + "', 'dd11ee22-ff33-4a44-8b55-c66d77e88f02', '" +
                     EmpresaCentral.toUtf8() + "')");
        recarregarContasPermitidas();
    }
    // "<entry letter>:<company>:<category>" -> value, of the test's entries.
    QMap<QString, QString> categorias(TDmDemostrativoPorCategorias& dm, const QString& dataDe, bool rateio)
    {
        // A test may call this several times on one module. Without closing and clearing, the
        // period and companies of the previous call would still apply to the next one.
        dm.cds->Close();
        dm.cds->ClearConditions();
        dm.AdicionarCondicoes(InicioTeste, FimTeste, rateio, dataDe, QString(), {EmpresaCentral, EmpresaPraia});
        dm.AdicionarCondicoes(true);
        dm.cds->Open();
        // Zero rows are added to the result when it opens; they must not count as edits waiting to
        // be saved.
        EXPECT_EQ(dm.cds->ChangeCount(), 0);
        QMap<QString, QString> r;
        TDataSetHelper::ForEach(*dm.cds, [&] {
            const QString id = dm.FINANCEIRO_ID->AsString();
            // Zero rows have an empty id and other entries an unknown one, so both get no letter
            // and are left out. A second row with the same letter, company and category would
            // replace the first, not add to it.
            const QString letra = id == despesa ? u"D"_s : id == receita ? u"R"_s : id == aberto ? u"A"_s : QString();
            if (!letra.isEmpty())
                r[letra + u':' + (dm.EMPRESA_ID->AsString() == EmpresaCentral ? u"central"_s : u"praia"_s) + u':' +
                  dm.CATEGORIA_DESCRICAO->AsString()] = dm.VALOR->AsCurrency().toString(2);
        });
        return r;
    }
    QString despesa, receita, aberto, catDespesa, catReceita;
};

} // namespace

// ValorLinha is static and needs no server. It takes line x moved / final value, then the
// percentage, and the type gives the sign: -500 moved with type D yields -200, not 200. An open
// entry or a final value of 0 skips the fraction, which also avoids a division by zero, but still
// takes the percentage.
TEST(DemonstrativoPorCategorias, ValorDaLinhaPassoAPasso)
{
    const auto m = [](qint64 reais) { return Currency::fromUnits(reais); };
    // A null percentage means no apportionment. Raw values count ten-thousandths, so fromRaw(5) is
    // 0,0005. Rounding halves up would turn 0,00025 into 0,0003 and end at 0,0002, so the expected
    // raw 1 tells the two ways of rounding apart.
    const struct { const char* caso; Currency linha; bool liquidado; Currency movido, final_; QVariant rateio; const char* tipo;
                   Currency esperado; } casos[] = {
        {"expense settled by 500 of 1 000", m(400), true, m(-500), m(1000), QVariant(), "D", m(-200)},
        {"revenue settled by 500 of 1 000", m(400), true, m(500), m(1000), QVariant(), "R", m(200)},
        {"expense with 25 % of it", m(400), true, m(-500), m(1000), QVariant(25.0), "D", m(-50)},
        {"open: the line itself", m(400), false, m(-500), m(1000), QVariant(), "D", m(-400)},
        {"final value 0: the line itself", m(400), true, m(500), Currency(), QVariant(), "R", m(400)},
        // 0,0005 x 0,5 / 1 = 0,00025 -> 0,0002 (to even), x 50 % = 0,0001
        {"each step to even", Currency::fromRaw(5), true, Currency::fromRaw(5000), m(1), QVariant(50.0), "R",
         Currency::fromRaw(1)},
        {"0,0003 x 50 % -> 0,00015 -> 0,0002", Currency::fromRaw(3), false, Currency(), Currency(), QVariant(50.0), "R",
         Currency::fromRaw(2)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(TDmDemostrativoPorCategorias::ValorLinha(c.linha, c.liquidado, c.movido, c.final_, c.rateio,
                                                           QString::fromLatin1(c.tipo)),
                  c.esperado);
    }
}

TEST_F(DemonstrativosServidor, ValoresPorDataERateio)
{
    TDmDemostrativoPorCategorias dm;
    // By settlement date the open entry is missing, as it has none. With apportionment the expense
    // shows only the branch's 25 %, 200 x 0,25 = 50, and no row for the head office's rest, while
    // the revenue, which has no apportionment, stays whole. By due date the open line counts in
    // full.
    const struct { const char* dataDe; bool rateio; QMap<QString, QString> esperado; } casos[] = {
        {"LIQUIDACAO", false, {{u"D:central:"_s + catDespesa, u"-200.00"_s}, {u"R:central:"_s + catReceita, u"200.00"_s}}},
        {"MOVIMENTACAO", true, {{u"D:praia:"_s + catDespesa, u"-50.00"_s}, {u"R:central:"_s + catReceita, u"200.00"_s}}},
        {"VENCIMENTO", false,
         {{u"D:central:"_s + catDespesa, u"-200.00"_s}, {u"R:central:"_s + catReceita, u"200.00"_s},
          {u"A:central:"_s + catDespesa, u"-300.00"_s}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dataDe);
        EXPECT_EQ(categorias(dm, QString::fromLatin1(c.dataDe), c.rateio), c.esperado);
    }
}

TEST_F(DemonstrativosServidor, LinhasZeradasSoParaCategoriasSemValor)
{
    TDmDemostrativoPorCategorias dm;
    categorias(dm, u"VENCIMENTO"_s, false);
    QMap<QString, int> zeradas;
    QSet<QString> retornadas;
    QDate menor;
    TDataSetHelper::ForEach(*dm.cds, [&] {
        // An empty entry id marks a zero row. Counting them by category shows duplicates, which a
        // set would hide.
        if (dm.FINANCEIRO_ID->AsString().isEmpty()) {
            ++zeradas[dm.CATEGORIA_DESCRICAO->AsString()];
            EXPECT_EQ(dm.VALOR->AsCurrency(), Currency());
            EXPECT_EQ(dm.EMPRESA_ID->AsString(), EmpresaCentral) << "the first row's company";
            EXPECT_FALSE(dm.GRUPO_DESCRICAO->AsString().isEmpty());
        } else {
            retornadas.insert(dm.CATEGORIA_DESCRICAO->AsString());
            // The earliest date of the real rows is the one the zero rows should carry; it is
            // known only when this pass has ended.
            if (!menor.isValid() || dm.DATA->AsDate() < menor)
                menor = dm.DATA->AsDate();
        }
    });
    EXPECT_EQ(dm.cds->ChangeCount(), 0);
    EXPECT_TRUE(retornadas.contains(catDespesa) && retornadas.contains(catReceita));
    // The module's own list of returned categories must match the rows that have an entry, with
    // the zero rows left out.
    EXPECT_EQ(QSet<QString>(dm.CategoriasRetornadas().cbegin(), dm.CategoriasRetornadas().cend()), retornadas);
    for (auto it = zeradas.cbegin(); it != zeradas.cend(); ++it) {
        EXPECT_FALSE(retornadas.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    }
    QSet<QString> todas;
    for (const QString& d : Consultar("SELECT DISTINCT descricao FROM categoria_financeiro"))
        todas.insert(d);
    // Together with the check above that no category is in both groups, this shows that each
    // category appears either with values or as one zero row.
    EXPECT_EQ(QSet<QString>(zeradas.keyBegin(), zeradas.keyEnd()) + retornadas, todas);
    // A second pass, because a zero row may come before the real row with the earliest date.
    TDataSetHelper::ForEach(*dm.cds, [&] {
        if (dm.FINANCEIRO_ID->AsString().isEmpty()) {
            EXPECT_EQ(dm.DATA->AsDate(), menor);
        }
    });

    // Nothing found: no zero rows either, in both statements.
    dm.cds->Close();
    dm.cds->ClearConditions();
    dm.AdicionarCondicoes(QDate(1990, 1, 1), QDate(1990, 1, 31), false, u"EMISSAO"_s, QString(), {EmpresaCentral});
    dm.cds->Open();
    EXPECT_EQ(dm.cds->RecordCount(), 0);
    TDmDemonstrativoResultado resultado;
    resultado.AdicionarCondicoes(QDate(1990, 1, 1), QDate(1990, 1, 31), false, {EmpresaCentral});
    resultado.cdsDemonstrativoResultado->Open();
    EXPECT_EQ(resultado.cdsDemonstrativoResultado->RecordCount(), 0);
}

// Unlike the category statement, this one takes the lines whole, whatever was settled: -(400 +
// 300) = -700. With apportionment the branch has 400 x 25 % = 100 and the head office keeps only
// the open 300.
TEST_F(DemonstrativosServidor, ResultadoComTodaCategoriaDeDespesa)
{
    TDmDemonstrativoResultado dm;
    TQueryDataSet& d = *dm.cdsDemonstrativoResultado;
    const struct { bool rateio; QMap<QString, QString> esperado; } casos[] = {
        {false, {{u"central"_s, u"-700.00"_s}}},
        {true, {{u"central"_s, u"-300.00"_s}, {u"praia"_s, u"-100.00"_s}}},
    };
    QSet<QString> despesas;
    for (const QString& c : Consultar("SELECT c.descricao FROM categoria_financeiro c JOIN grupo_categoria_financeiro g"
                                      " ON g.grupo_categoria_financeiro_id = c.grupo_categoria_financeiro_id"
                                      " WHERE g.tipo = 'D' AND c.repasse = '0'"))
        despesas.insert(c);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rateio);
        d.Close();
        d.ClearConditions();
        dm.AdicionarCondicoes(InicioTeste, FimTeste, c.rateio, {EmpresaCentral, EmpresaPraia});
        d.Open();
        EXPECT_EQ(d.ChangeCount(), 0);
        QMap<QString, QString> linha;
        QMap<QString, Currency> somas;
        QSet<QString> zeradas;
        int quantidadeZeradas = 0;
        TDataSetHelper::ForEach(d, [&] {
            // Both expense entries use this category, so their rows are added up. Its zero row
            // comes through here too: it changes no sum but would create a key, so it has to carry
            // the head office or the first case would gain a branch entry.
            if (dm.TIPO->AsString() == u"D"_s && dm.DESCRICAO->AsString() == catDespesa)
                somas[dm.EMPRESA_ID->AsString() == EmpresaCentral ? u"central"_s : u"praia"_s] += dm.VALOR->AsCurrency();
            if (dm.VALOR->AsCurrency().isZero() && dm.TIPO->AsString() == u"D"_s) {
                zeradas.insert(dm.DESCRICAO->AsString());
                ++quantidadeZeradas;
            }
        });
        for (auto it = somas.cbegin(); it != somas.cend(); ++it)
            linha[it.key()] = it.value().toString(2);
        EXPECT_EQ(linha, c.esperado);
        EXPECT_EQ(zeradas, despesas) << "a row for every expense category, also those with values";
        // The set alone would not notice a repeated zero row; the equal count does.
        EXPECT_EQ(quantidadeZeradas, despesas.size());
    }
}

TEST_F(DemonstrativosServidor, UsuarioRestritoNaoVePagoPorOutraConta)
{
    // The restriction is in place before any module is created, so every search below runs with
    // the reduced accounts.
    restringirAoCheque();
    TDmDemostrativoPorCategorias dm;
    EXPECT_EQ(categorias(dm, u"VENCIMENTO"_s, false), (QMap<QString, QString>{{u"A:central:"_s + catDespesa, u"-300.00"_s}}))
        << "settled from the bank account: gone; open: still there";
    TDmDemonstrativoResultado resultado;
    resultado.AdicionarCondicoes(InicioTeste, FimTeste, false, {EmpresaCentral});
    resultado.cdsDemonstrativoResultado->Open();
    // The unrestricted total was -700; without the 400 paid from the bank account, -300 is left.
    Currency despesaCategoria;
    TDataSetHelper::ForEach(*resultado.cdsDemonstrativoResultado, [&] {
        if (resultado.DESCRICAO->AsString() == catDespesa)
            despesaCategoria += resultado.VALOR->AsCurrency();
    });
    EXPECT_EQ(despesaCategoria, Currency::fromUnits(-300));

    // The postings by category and by cost centre hold to the same rule.
    QStringList categoria, centro;
    TDmLancamentosCategoria porCategoria;
    porCategoria.AdicionarCondicoes(InicioTeste, FimTeste, u"VENCIMENTO"_s, QString(), {EmpresaCentral});
    porCategoria.AdicionarCondicoes(true);
    porCategoria.cds->Open();
    TDataSetHelper::ForEach(*porCategoria.cds, [&] { categoria << porCategoria.FINANCEIRO_ID->AsString(); });
    TDmLancamentosCentroDeCustoClient porCentro;
    // This module takes the period, the companies and the account permission in separate calls,
    // and the search needs all three.
    porCentro.AdicionarCondicoesData(u"VENCIMENTO"_s, InicioTeste, FimTeste);
    porCentro.AdicionarCondicaoEmpresas({EmpresaCentral});
    porCentro.AdicionarCondicoesPorPermissaoNaConta();
    porCentro.cds->Open();
    TDataSetHelper::ForEach(*porCentro.cds, [&] { centro << porCentro.FINANCEIRO_ID->AsString(); });
    for (const QStringList* ids : {&categoria, &centro}) {
        EXPECT_TRUE(ids->contains(aberto));
        EXPECT_FALSE(ids->contains(despesa) || ids->contains(receita));
    }
}
