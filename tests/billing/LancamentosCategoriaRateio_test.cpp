// Postings by category line and by company apportionment on the local server: the line pro-rated
// by the moved amount only for the movement date and negative for expenses, pass-through lines
// only when asked, the kinds as one OR group; the apportioned share of the moved amount, else of
// the final value.
#include "BillingServerTest.h"

#include "billing/LancamentosCategoriaDataClient.h"
#include "billing/LancamentosRateioDataClient.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Seeds two entries with SQL and reads them back through the data modules. Their ids are md5
// hashes of fixed texts, so limpar can name them again without anything remembered from the run
// that inserted them. gtest calls TearDown even after a skip, which is why both SetUp and TearDown
// ask IsSkipped before they touch the database.
class LancamentosCategoriaRateioServidor : public TBillingServerTest
{
protected:
    static constexpr const char* Repasse = "5c4b3a29-1807-4f6e-9d5c-4b3a29180701";
    void SetUp() override
    {
        TBillingServerTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone; without this check the
        // SQL below would still run.
        if (IsSkipped())
            return;
        // Rows left by an interrupted run carry the same fixed ids, so they must go before the
        // inserts.
        limpar();
        // An expense and a revenue of 1 000,00, each with a line of 400,00 and settled by 500,00;
        // the expense also with a pass-through line of 100,00 and 25 % apportioned to the branch.
        const QByteArray empresa = EmpresaCentral.toUtf8(), pessoa = billingdemo::Imobiliaria.toUtf8();
        // The category is inserted first because a line of the expense names it; it borrows the
        // group of the demo expense category. Both entries are due on 10 May 2032 and settled and
        // moved on 12 May, so one search over May finds them by each of the date kinds used below.
        executarDemo("INSERT INTO categoria_financeiro (categoria_financeiro_id, descricao, grupo_categoria_financeiro_id, repasse)"
                     " SELECT '" + QByteArray(Repasse) + "', 'Repasse de teste', c.grupo_categoria_financeiro_id, '1'"
                     " FROM categoria_financeiro c WHERE c.categoria_financeiro_id = '" + billingdemo::Despesa.toUtf8() + "';"
                     "INSERT INTO financeiro (financeiro_id, empresa_id, numero, descricao, vencimento, emissao, valor, valor_final,"
                     " movimento, pessoa_id, liquidacao) VALUES"
                     " (md5('cat-teste-d')::uuid::text, '" + empresa + "', '991', 'Teste despesa', DATE '2032-05-10',"
                     " DATE '2032-05-01', 1000, 1000, 'D', " + pessoa + ", DATE '2032-05-12'),"
                     " (md5('cat-teste-r')::uuid::text, '" + empresa + "', '992', 'Teste receita', DATE '2032-05-10',"
                     " DATE '2032-05-01', 1000, 1000, 'C', " + pessoa + ", DATE '2032-05-12');"
                     "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES"
                     " (md5('cat-teste-d')::uuid::text, '" + billingdemo::Despesa.toUtf8() + "', 'D', 400),"
                     " (md5('cat-teste-d')::uuid::text, '" + QByteArray(Repasse) + "', 'D', 100),"
                     " (md5('cat-teste-r')::uuid::text, '" + billingdemo::Receita.toUtf8() + "', 'R', 400);"
                     "INSERT INTO financeiro_rateio (financeiro_id, empresa_id, percentual) VALUES"
                     " (md5('cat-teste-d')::uuid::text, '" + EmpresaPraia.toUtf8() + "', 25);"
                     "INSERT INTO conta_movimento (financeiro_id, conta_id, data, valor, valor_origem) VALUES"
                     " (md5('cat-teste-d')::uuid::text, '" + ContaBBMatriz.toUtf8() + "', DATE '2032-05-12', -500, -500),"
                     " (md5('cat-teste-r')::uuid::text, '" + ContaBBMatriz.toUtf8() + "', DATE '2032-05-12', 500, 500)");
        // The server computes the ids, so the tests compare the same text form that the rows
        // carry.
        despesa = valorDemo("SELECT md5('cat-teste-d')::uuid::text");
        receita = valorDemo("SELECT md5('cat-teste-r')::uuid::text");
    }
    void TearDown() override
    {
        if (!IsSkipped())
            limpar();
        TBillingServerTest::TearDown();
    }
    static void limpar()
    {
        // The entries go before the category, since a line of the expense refers to it.
        executarDemo("DELETE FROM financeiro WHERE financeiro_id IN (md5('cat-teste-d')::uuid::text, md5('cat-teste-r')::uuid::text);"
                     "DELETE FROM categoria_financeiro WHERE categoria_financeiro_id = '" + QByteArray(Repasse) + "'");
    }
    // "<entry>:<category>" -> value, of the test's entries.
    QMap<QString, QString> categorias(const QString& dataDe, bool repasse, bool despesas = true, bool receitas = true)
    {
        // A new module for each call starts without the conditions of an earlier search.
        TDmLancamentosCategoria dm;
        dm.AdicionarCondicaoTipos(despesas, receitas);
        dm.AdicionarCondicoes(QDate(2032, 5, 1), QDate(2032, 5, 31), dataDe, QString(), {EmpresaCentral});
        dm.AdicionarCondicoes(repasse);
        dm.cds->Open();
        QMap<QString, QString> r;
        TDataSetHelper::ForEach(*dm.cds, [&] {
            const QString id = dm.FINANCEIRO_ID->AsString();
            // Other postings of the company in the period are passed over, so they cannot change
            // the expected map. Two rows of one entry with the same category would share a key,
            // and the later one would win.
            if (id == despesa || id == receita)
                r[(id == despesa ? u"D:"_s : u"R:"_s) + dm.CATEGORIA->AsString()] = dm.VALOR->AsCurrency().toString(2);
        });
        // The line values are worked out on the client; reading them must not leave rows marked as
        // changed.
        EXPECT_EQ(dm.cds->ChangeCount(), 0);
        return r;
    }
    QString despesa, receita;
};

} // namespace

TEST_F(LancamentosCategoriaRateioServidor, LinhaProporcionalSoPelaMovimentacao)
{
    // The category names are read from the database, so the expected keys follow the demo data
    // instead of repeating it.
    const QString catDespesa = valorDemo("SELECT descricao FROM categoria_financeiro WHERE categoria_financeiro_id = '" +
                                         billingdemo::Despesa.toUtf8() + "'");
    const QString catReceita = valorDemo("SELECT descricao FROM categoria_financeiro WHERE categoria_financeiro_id = '" +
                                         billingdemo::Receita.toUtf8() + "'");
    // By movement date a line takes the moved part of the final value: 400 x 500 / 1000 = 200,
    // negative for the expense. By due or settlement date it keeps its full 400. The third case
    // also asks for pass-through lines and so gains the one of 100.
    const struct { const char* dataDe; bool repasse; QMap<QString, QString> esperado; } casos[] = {
        {"MOVIMENTACAO", false, {{u"D:"_s + catDespesa, u"-200.00"_s}, {u"R:"_s + catReceita, u"200.00"_s}}},
        {"VENCIMENTO", false, {{u"D:"_s + catDespesa, u"-400.00"_s}, {u"R:"_s + catReceita, u"400.00"_s}}},
        {"LIQUIDACAO", true,
         {{u"D:"_s + catDespesa, u"-400.00"_s}, {u"D:Repasse de teste"_s, u"-100.00"_s}, {u"R:"_s + catReceita, u"400.00"_s}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dataDe);
        // The whole maps are compared, so a pass-through line that was not asked for fails the
        // case just as a missing line does.
        EXPECT_EQ(categorias(QString::fromLatin1(c.dataDe), c.repasse), c.esperado);
    }
    // With expenses switched off, the revenue line must be the sole one left.
    EXPECT_EQ(categorias(u"VENCIMENTO"_s, false, false, true), (QMap<QString, QString>{{u"R:"_s + catReceita, u"400.00"_s}}));
}

TEST_F(LancamentosCategoriaRateioServidor, SemTipoOuDataRecusa)
{
    TDmLancamentosCategoria dm;
    // Gives the text of the validation error, or an empty string when nothing was thrown, so a
    // missing refusal shows up as a mismatch. Exceptions of other types pass through and fail the
    // test.
    const auto mensagem = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EValidationError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(mensagem([&] { dm.AdicionarCondicaoTipos(false, false); }), u"Selecione um tipo."_s);
    EXPECT_EQ(mensagem([&] { dm.AdicionarCondicoes(QDate(), QDate(), QString(), QString(), {}); }), u"Informe o tipo de data."_s);
    TDmLancamentosRateio rateio;
    // The dates are valid here, so the refusal comes from the date kind: "TODAS", which the cost
    // centre search accepts, is not one for the apportionment.
    EXPECT_EQ(mensagem([&] { rateio.AdicionarCondicoes(QDate(2032, 5, 1), QDate(2032, 5, 2), u"TODAS"_s, QString()); }),
              u"Informe o tipo de data."_s);
}

TEST_F(LancamentosCategoriaRateioServidor, RateioDoMovimentoOuDoValorFinal)
{
    // The branch holds 25 %: of the 500 moved that is 125, and of the final value of 1000 it is
    // 250.
    const struct { const char* dataDe; QString esperado; } casos[] = {{"MOVIMENTACAO", u"125.00"_s}, {"VENCIMENTO", u"250.00"_s}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dataDe);
        TDmLancamentosRateio dm;
        dm.AdicionarCondicoes(QDate(2032, 5, 1), QDate(2032, 5, 31), QString::fromLatin1(c.dataDe), u"L"_s);
        // No company is passed in, so the parameter must have been filled with the head office by
        // the module itself.
        EXPECT_EQ(dm.cdsLancamentosRateio->Params().ParamByName(u"EMPRESA_ID"_s).Value.toString(), EmpresaCentral);
        dm.cdsLancamentosRateio->Open();
        QStringList valores;
        TDataSetHelper::ForEach(*dm.cdsLancamentosRateio, [&] {
            if (dm.FINANCEIRO_ID->AsString() == despesa)
                valores << dm.VALOR_RATEIO->AsCurrency().toString(2);
        });
        // Comparing a list, not a single value, also catches a missing row and a share that is
        // returned twice.
        EXPECT_EQ(valores, QStringList{c.esperado});
    }
}

TEST(LancamentosCategoria, ValorDaLinhaComEmpateParaPar)
{
    // Raw amounts carry four decimals, so 4000000 is 400.00. The first row gives 400 x 500 / 1000
    // = 200, negative for "D" although the moved amount is negative too; the second ignores the
    // moved amount because its flag is false. A final value of 0 cannot be divided by, so that
    // line stays whole.
    const struct { qint64 linha; bool movimentacao; QVariant movido; qint64 final_; const char* tipo; qint64 esperado; } casos[] = {
        {4000000, true, QVariant(-500.0), 10000000, "D", -2000000},
        {4000000, false, QVariant(-500.0), 10000000, "D", -4000000},
        {4000000, true, QVariant(500.0), 0, "R", 4000000},          // final value 0: unchanged
        {1, true, QVariant(0.5), 20000, "R", 0},                     // 0,0001 x 0,5 / 2 = 0,000025 -> 0
        {5, true, QVariant(0.5), 10000, "R", 2},                     // 0,00025 -> 0,0002 (to even)
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        EXPECT_EQ(TDmLancamentosCategoria::ValorLinha(Currency::fromRaw(c.linha), c.movimentacao, c.movido,
                                                      Currency::fromRaw(c.final_), QString::fromLatin1(c.tipo)),
                  Currency::fromRaw(c.esperado));
    }
}
