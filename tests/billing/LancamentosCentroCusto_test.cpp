// Postings by cost centre on the local server: the centre's part of the moved amount, else of the
// entry's value, the full value without a centre; "TODAS" as one OR group over the four dates; the
// date bounds of an empty side; ties to even in the value steps.
#include "BillingServerTest.h"

#include "billing/LancamentosCentroCustoDataClient.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

class LancamentosCentroCustoServidor : public TBillingServerTest
{
protected:
    void SetUp() override
    {
        TBillingServerTest::SetUp();
        if (IsSkipped())
            return;
        // An expense of 1 000,00 with 30 % on "Comercial", paid with a movement of -800,00; and one
        // of 500,00 without centre and not paid. Issued long before the due date.
        executarDemo("DELETE FROM financeiro WHERE financeiro_id IN (md5('cc-teste-1')::uuid::text, md5('cc-teste-2')::uuid::text);"
                     "INSERT INTO financeiro (financeiro_id, empresa_id, numero, descricao, vencimento, emissao, valor, valor_final,"
                     " movimento, pessoa_id, liquidacao) VALUES"
                     " (md5('cc-teste-1')::uuid::text, '" + EmpresaCentral.toUtf8() + "', '881', 'Teste centro de custo',"
                     " DATE '2031-03-10', DATE '2030-01-05', 1000, 1000, 'D', " + billingdemo::Imobiliaria.toUtf8() + ", DATE '2031-03-12'),"
                     " (md5('cc-teste-2')::uuid::text, '" + EmpresaCentral.toUtf8() + "', '882', 'Teste sem centro',"
                     " DATE '2031-03-11', DATE '2031-03-01', 500, 500, 'D', " + billingdemo::Imobiliaria.toUtf8() + ", NULL);"
                     "INSERT INTO financeiro_centro_custo (financeiro_id, centro_custo_id, percentual) VALUES"
                     " (md5('cc-teste-1')::uuid::text, '3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802', 30);"
                     "INSERT INTO conta_movimento (financeiro_id, conta_id, data, valor, valor_origem) VALUES"
                     " (md5('cc-teste-1')::uuid::text, '" + ContaBBMatriz.toUtf8() + "', DATE '2031-03-12', -800, -800)");
        f1 = valorDemo("SELECT md5('cc-teste-1')::uuid::text");
        f2 = valorDemo("SELECT md5('cc-teste-2')::uuid::text");
    }
    void TearDown() override
    {
        if (!IsSkipped())
            executarDemo("DELETE FROM financeiro WHERE financeiro_id IN (md5('cc-teste-1')::uuid::text, md5('cc-teste-2')::uuid::text)");
        TBillingServerTest::TearDown();
    }
    // FINANCEIRO_ID -> the centre's value of each of its rows.
    QMap<QString, QStringList> pesquisar(const QString& dataDe, const QDate& inicio, const QDate& fim)
    {
        TDmLancamentosCentroDeCustoClient dm;
        dm.cds->Close();
        dm.cds->ClearConditions();
        dm.AdicionarCondicoesData(dataDe, inicio, fim);
        dm.AdicionarCondicaoEmpresas({EmpresaCentral});
        dm.AdicionarCondicoesPorPermissaoNaConta();
        dm.cds->Open();
        QMap<QString, QStringList> r;
        TDataSetHelper::ForEach(*dm.cds, [&] {
            const QString id = dm.FINANCEIRO_ID->AsString();
            if (id == f1 || id == f2)
                r[id] << dm.VALOR_CENTRO_CUSTO->AsCurrency().toString(2) + u'|' + dm.PERCENTUAL_CENTRO_CUSTO->AsString();
        });
        EXPECT_EQ(dm.cds->ChangeCount(), 0) << "the values leave no change behind";
        return r;
    }
    QString f1, f2;
};

} // namespace

TEST_F(LancamentosCentroCustoServidor, ValorDoCentroPeloMovimentoOuPeloLancamento)
{
    const QDate inicio(2031, 3, 1), fim(2031, 3, 31);
    const struct { const char* dataDe; QStringList comCentro, semCentro; } casos[] = {
        {"MOVIMENTACAO", {u"240.00|30"_s}, {}},
        {"VENCIMENTO", {u"300.00|30"_s}, {u"500.00|"_s}},
        {"TODAS", {u"240.00|30"_s}, {u"500.00|"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dataDe);
        const auto r = pesquisar(QString::fromLatin1(c.dataDe), inicio, fim);
        EXPECT_EQ(r.value(f1), c.comCentro);
        EXPECT_EQ(r.value(f2), c.semCentro);
    }
}

TEST_F(LancamentosCentroCustoServidor, TodasAchaPeloVencimentoEmissaoForaDoPeriodo)
{
    // Issued in 2030, due in March 2031: only the due date lies in the period.
    const auto r = pesquisar(u"TODAS"_s, QDate(2031, 3, 10), QDate(2031, 3, 10));
    EXPECT_TRUE(r.contains(f1));
    EXPECT_TRUE(pesquisar(u"EMISSAO"_s, QDate(2031, 3, 10), QDate(2031, 3, 10)).value(f1).isEmpty());
    // Empty sides are unbounded.
    EXPECT_TRUE(pesquisar(u"EMISSAO"_s, QDate(), QDate(2030, 1, 5)).contains(f1));
    EXPECT_TRUE(pesquisar(u"VENCIMENTO"_s, QDate(2031, 3, 11), QDate()).contains(f2));
}

TEST(LancamentosCentroCusto, DataDeInvalidaEPassosComEmpateParaPar)
{
    TDmLancamentosCentroDeCustoClient dm;
    try {
        dm.AdicionarCondicoesData(u"CADASTRO"_s, QDate(2031, 1, 1), QDate(2031, 1, 2));
        ADD_FAILURE() << "an unknown date kind was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Data de inválida para consulta"_s);
    }
    const struct { QVariant movimento; qint64 lancamentoRaw; QVariant percentual; qint64 esperadoRaw; } casos[] = {
        {QVariant(), 10000000, 30.0, 3000000},                                 // 300,00 of 1 000,00
        {QVariant::fromValue(Currency::fromUnits(-800)), 10000000, 30.0, 2400000}, // 240,00 of |-800,00|
        {QVariant(), 10000000, QVariant(), 10000000},                          // no centre: the whole value
        {QVariant(), 5, 50.0, 2},                                              // 0,00025 -> 0,0002 (to even)
        {QVariant(), 15, 50.0, 8},                                             // 0,00075 -> 0,0008 (to even)
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lancamentoRaw);
        EXPECT_EQ(TDmLancamentosCentroDeCustoClient::ValorCentroCusto(c.movimento, Currency::fromRaw(c.lancamentoRaw), c.percentual),
                  Currency::fromRaw(c.esperadoRaw));
    }
}
