/*
 * Checks the share lines of a finance entry, cost centres and apportionment among companies, where
 * each line holds a percentage and a value derived from the entry's final value. Most of it works
 * on an unsaved entry in the module: setting one of the two fields recalculates the other at once,
 * and separate calls validate the totals and spread the values again. The last two tests go to the
 * database, to show that the percentage is what is stored and that the value is worked out again
 * on opening.
 */
#include "FinanceServerTest.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "finance/FinanceiroPercentuais.h"
#include "registers/RegistrarRegisters.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// The parse result is used without a check, so the text must be a valid number with a dot.
Currency pctValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// One module serves a whole test. Tests that need several entries cancel the current one before
// calling novo again.
class PercentuaisFinanceiro : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        if (IsSkipped())
            return;
        dm = moduloFinanceiro();
    }

    // A new entry of that final value with its share lines open and empty.
    void novo(const char* valorFinal)
    {
        // The entry stays in insert state and is not posted, since the share lines need just its
        // final value. A null valorFinal leaves the field unset, which is a different case from
        // zero.
        dm->cdsFinanceiro->OpenEmpty();
        dm->cdsFinanceiro->Append();
        if (valorFinal)
            dm->VALOR_FINAL->setAsCurrency(pctValor(valorFinal));
        dm->cdsFinanceiroCentroCusto->OpenEmpty();
        dm->cdsFinanceiroRateio->OpenEmpty();
    }

    // percentual must be a field of ds, as the value is set on the line just appended there.
    // Posting it leaves the dataset ready for the next line.
    void linha(TQueryDataSet& ds, TField& percentual, const char* valor)
    {
        ds.Append();
        // An apportionment line also needs its company; a cost centre line is posted with the
        // percentage alone.
        if (&ds == dm->cdsFinanceiroRateio) {
            dm->RT_EMPRESA_ID->setAsString(EmpresaPraia);
            dm->RT_EMPRESA->setAsString(u"Filial Praia"_s);
        }
        percentual.setAsFloat(QString::fromLatin1(valor).toDouble());
        ds.Post();
    }

    std::unique_ptr<TDmFinanceiro> dm;
};

TEST_F(PercentuaisFinanceiro, TotaisDosCentrosDeCustoEDoRateio)
{
    // An empty erro means the totals are accepted.
    struct Caso
    {
        const char* nome;
        std::vector<const char*> centros, rateio;
        const char* erro;
    };
    const char* erroCentro = "Percentual de Centro de Custo inválido. Total precisa estar entre 0 e 100.";
    const char* erroRateio = "Percentual de Rateio inválido. Total precisa ser igual a 100.";
    // Totals are rounded to two places before the check: 50.002 twice is 100.004 and passes as
    // 100.00, 50.003 twice is 100.006 and fails as 100.01. Cost centres may stay below 100, but
    // apportionment lines, once there are some, must reach it, so 99.99 is refused.
    const Caso casos[] = {
        {"sem linhas", {}, {}, ""},
        {"60%", {"60"}, {}, ""},
        {"100,004% arredonda para 100", {"50.002", "50.002"}, {}, ""},
        {"100,006% arredonda para 100,01", {"50.003", "50.003"}, {}, erroCentro},
        {"rateio 33,33 + 33,33 + 33,34", {}, {"33.33", "33.33", "33.34"}, ""},
        {"rateio 3 × 33,33", {}, {"33.33", "33.33", "33.33"}, erroRateio},
        {"rateio de 100,004%", {}, {"100.004"}, ""},
        {"centros válidos, rateio inválido", {"100"}, {"60"}, erroRateio},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novo("1000.00");
        for (const char* p : c.centros)
            linha(*dm->cdsFinanceiroCentroCusto, *dm->CC_PERCENTUAL, p);
        for (const char* p : c.rateio)
            linha(*dm->cdsFinanceiroRateio, *dm->RT_PERCENTUAL, p);
        EXPECT_EQ(mensagemFinanceira([&] { dm->ValidarCentrosCustoERateio(); }), QString::fromUtf8(c.erro));
        // Drops the entry with its lines so the next case starts from an empty one.
        dm->cdsFinanceiro->Cancel();
    }
    // A line still in edit counts.
    novo("1000.00");
    // Deliberately not posted: the check has to post the line itself to count it. The state is
    // back to dsBrowse even though the total was refused.
    dm->cdsFinanceiroCentroCusto->Append();
    dm->CC_PERCENTUAL->setAsFloat(100.01);
    EXPECT_EQ(mensagemFinanceira([&] { dm->ValidarCentrosCustoERateio(); }), QString::fromUtf8(erroCentro));
    EXPECT_EQ(dm->cdsFinanceiroCentroCusto->State(), TDataSetState::dsBrowse);
    // Closed lines are not checked.
    dm->cdsFinanceiroCentroCusto->Close();
    // The cost centre line of 100.01 would still be refused if it were open, so the empty message
    // comes from the datasets being closed.
    dm->cdsFinanceiroRateio->Close();
    EXPECT_EQ(mensagemFinanceira([&] { dm->ValidarCentrosCustoERateio(); }), QString());
}

TEST_F(PercentuaisFinanceiro, ValorEPercentualSeguemUmAoOutro)
{
    novo("1000.00");
    TQueryDataSet& cc = *dm->cdsFinanceiroCentroCusto;
    cc.Append();
    dm->CC_VALOR->setAsCurrency(pctValor("250.00"));
    // 250 of 1000 is 25 percent, and in the other direction 12.5 percent of 1000 is 125.
    EXPECT_DOUBLE_EQ(dm->CC_PERCENTUAL->AsFloat(), 25.0);
    dm->CC_PERCENTUAL->setAsFloat(12.5);
    EXPECT_EQ(dm->CC_VALOR->AsCurrency(), pctValor("125.00"));
    // 333.33367: the share is rounded to the last place, not cut.
    dm->CC_PERCENTUAL->setAsFloat(33.333367);
    EXPECT_EQ(dm->CC_VALOR->AsCurrency(), pctValor("333.3337"));
    cc.Post();
    // The apportionment follows the same rules.
    dm->cdsFinanceiroRateio->Append();
    dm->RT_EMPRESA->setAsString(u"Filial Praia"_s);
    dm->RT_VALOR->setAsCurrency(pctValor("333.33"));
    EXPECT_DOUBLE_EQ(dm->RT_PERCENTUAL->AsFloat(), 33.333);
    dm->RT_PERCENTUAL->setAsFloat(33.333334);
    // 33.333334 percent of 1000 is 333.33334, which rounds down to 333.3333 at four places; the
    // cost centre case above rounds up.
    EXPECT_EQ(dm->RT_VALOR->AsCurrency(), pctValor("333.3333"));
    dm->cdsFinanceiroRateio->Cancel();
    dm->cdsFinanceiro->Cancel();

    // A typed value whose percentage reads back as another value keeps what was typed: the
    // percentage's own rule does not run again.
    novo("1000000.00");
    cc.Append();
    dm->CC_VALOR->setAsCurrency(pctValor("0.0149"));
    // 0.0149 of 1000000 is 0.00000149 percent, kept as 0.000001. Going back, that percentage would
    // give 0.01, so a second calculation would overwrite the typed 0.0149.
    EXPECT_DOUBLE_EQ(dm->CC_PERCENTUAL->AsFloat(), 0.000001);
    EXPECT_EQ(dm->CC_VALOR->AsCurrency(), pctValor("0.0149"));
    cc.Cancel();
    dm->cdsFinanceiro->Cancel();

    // Two thirds: the percentage is rounded to its sixth place, not cut.
    novo("300.00");
    cc.Append();
    dm->CC_VALOR->setAsCurrency(pctValor("200.00"));
    EXPECT_DOUBLE_EQ(dm->CC_PERCENTUAL->AsFloat(), 66.666667);
    cc.Cancel();
    dm->cdsFinanceiro->Cancel();

    // Without a final value the percentage is 0.
    for (const char* valorFinal : {"0", static_cast<const char*>(nullptr)}) {
        novo(valorFinal);
        cc.Append();
        // Sets a percentage other than zero first, so the 0 expected below is a result of typing
        // the value and not of a field that was never filled. With no final value there is nothing
        // to divide by.
        dm->CC_PERCENTUAL->setAsFloat(40);
        dm->CC_VALOR->setAsCurrency(pctValor("80.00"));
        EXPECT_DOUBLE_EQ(dm->CC_PERCENTUAL->AsFloat(), 0.0);
        cc.Cancel();
        dm->cdsFinanceiro->Cancel();
    }
}

// Rounding each share on its own can lose a fraction of the total, so when the percentages make
// exactly 100 the last line takes what the others leave.
TEST_F(PercentuaisFinanceiro, UltimaLinhaFicaComORestoQuandoSomam100)
{
    novo("100.00");
    TQueryDataSet& cc = *dm->cdsFinanceiroCentroCusto;
    for (const char* p : {"33.333333", "33.333333", "33.333334"})
        linha(cc, *dm->CC_PERCENTUAL, p);
    dm->CalcularValorCentroCusto();
    // Two shares of 33.3333 leave 33.3334 for the last line, whose own 33.333334 percent would
    // have rounded to 33.3333. ValoresCampo gives text with a decimal comma.
    EXPECT_EQ(TDataSetHelper::ValoresCampo(cc, *dm->CC_VALOR), (QStringList{u"33,3333"_s, u"33,3333"_s, u"33,3334"_s}));
    EXPECT_EQ(TDataSetHelper::Sum(cc, *dm->CC_VALOR), pctValor("100.00"));
    // Short of 100 every line keeps its own share.
    cc.Last();
    cc.Edit();
    // The total is now 99.999999. That would round to 100.00 in the validation, but here it counts
    // as short, so the last line gets no remainder.
    dm->CC_PERCENTUAL->setAsFloat(33.333333);
    cc.Post();
    dm->CalcularValorCentroCusto();
    EXPECT_EQ(TDataSetHelper::ValoresCampo(cc, *dm->CC_VALOR), (QStringList{u"33,3333"_s, u"33,3333"_s, u"33,3333"_s}));
}

TEST_F(PercentuaisFinanceiro, AbrirEAtualizarRecalculamPeloValorFinal)
{
    // The demo rent (3 200.00) splits 70 / 30 over two cost centres.
    const QString aluguel = valorDemo("SELECT md5('financeiro-demo-2')::uuid::text");
    dm->AbrirComCategoriasEMovimentacoes(aluguel);
    dm->cdsFinanceiro->FetchDetails({dm->cdsFinanceiroCentroCusto});
    TQueryDataSet& cc = *dm->cdsFinanceiroCentroCusto;
    QStringList valores = TDataSetHelper::ValoresCampo(cc, *dm->CC_VALOR);
    // The order of the lines is not part of the test, so the values are sorted. They sort as text,
    // which puts "2240" before "960".
    valores.sort();
    // 70 percent of 3200 is 2240 and 30 percent is 960.
    EXPECT_EQ(valores, (QStringList{u"2240"_s, u"960"_s}));
    // The values live only in the client: opening leaves nothing to save.
    EXPECT_EQ(cc.ChangeCount(), 0);
    dm->cdsFinanceiro->Edit();
    dm->VALOR_FINAL->setAsCurrency(pctValor("1000.00"));
    // Refresh works the values out again from the final value being edited, although that edit has
    // not been posted: 700 and 300 of 1000.
    cc.Refresh();
    valores = TDataSetHelper::ValoresCampo(cc, *dm->CC_VALOR);
    valores.sort();
    EXPECT_EQ(valores, (QStringList{u"300"_s, u"700"_s}));
    // The edit is discarded, leaving the demo entry as other tests expect to find it.
    dm->cdsFinanceiro->Cancel();
}

// Fills three kinds of detail under one new entry, saves them together and compares what a second
// module reads back.
TEST_F(PercentuaisFinanceiro, ItensEPartesGravadosComOLancamentoNumaChamada)
{
    const QString pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" +
                                     TSQLUtils::FormatarTexto(nomeUnico("Cliente")).toUtf8() + ", 'F') RETURNING pessoa_id");
    TConexaoDemoContada conexao;
    // Replaces the module's connection with the counting one before anything is opened, so that
    // the save below is counted.
    dm->cdsFinanceiro->setClientConnection(conexao.semPosse());
    dm->cdsFinanceiro->OpenEmpty();
    dm->cdsFinanceiro->Append();
    dm->PESSOA_ID->setAsString(pessoa);
    dm->DESCRICAO->setAsString(u"Fatura de serviços"_s);
    dm->VENCIMENTO->setAsDate(QDate::currentDate().addDays(7));
    // A zero value, so the cost centre values at the end must add up to zero while their
    // percentages are still stored.
    dm->VALOR->setAsCurrency(Currency());
    // The details are opened under the new entry before lines are added to them.
    dm->cdsFinanceiro->FetchDetails({dm->FaturaItem()->cds, dm->ItemSaldo()->cds, dm->cdsFinanceiroCentroCusto,
                                     dm->Categorias()->cds});
    TDmFaturaItemClient& itens = *dm->FaturaItem();
    // One positive and one negative item. The same list drives the comparison after reading back.
    const std::pair<const char*, const char*> linhas[] = {{"FAT", "150.2500"}, {"RMB", "-20.00"}};
    for (const auto& [tipo, valor] : linhas) {
        itens.cds->Append();
        itens.EMPRESA_ID->setAsString(EmpresaCentral);
        itens.PESSOA_ID->setAsString(pessoa);
        itens.CLIENTE_FORNECEDOR->setAsString(u"C"_s);
        itens.TIPO->setAsString(QString::fromLatin1(tipo));
        itens.MOEDA->setAsString(u"BRL"_s);
        itens.VALOR->setAsCurrency(pctValor(valor));
        itens.DESCRICAO->setAsString(u"Item "_s + QString::fromLatin1(tipo));
        itens.CENTRO_CUSTO->setAsString(u"Comercial"_s);
        // True for one item and false for the other, so a flag that was lost or always set would
        // show.
        itens.CONFERIDO->setAsBoolean(QLatin1String(tipo) == u"RMB"_s);
        itens.cds->Post();
    }
    TDmFinanceiroItemFornecedor& saldo = *dm->ItemSaldo();
    saldo.cds->Append();
    saldo.EMPRESA_ID->setAsString(EmpresaCentral);
    saldo.PESSOA_ID->setAsString(pessoa);
    saldo.CLIENTE_FORNECEDOR->setAsString(u"F"_s);
    saldo.TIPO->setAsString(u"SAL"_s);
    saldo.MOEDA->setAsString(u"BRL"_s);
    saldo.VALOR->setAsCurrency(pctValor("42.00"));
    saldo.cds->Post();
    for (const auto& [centro, percentual] : {std::pair{"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801", 33.333333},
                                             std::pair{"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802", 66.666667}}) {
        dm->cdsFinanceiroCentroCusto->Append();
        dm->CC_CENTRO_CUSTO_ID->setAsString(QString::fromLatin1(centro));
        dm->CC_PERCENTUAL->setAsFloat(percentual);
        dm->cdsFinanceiroCentroCusto->Post();
    }
    // Post keeps the entry in the client; ApplyUpdates sends it with all its details, which is why
    // one save is expected for the whole set.
    dm->cdsFinanceiro->Post();
    const QString id = dm->FINANCEIRO_ID->AsString();
    ASSERT_TRUE(dm->ApplyUpdates());
    EXPECT_EQ(conexao.gravacoes, 1);
    EXPECT_EQ(itens.cds->ChangeCount(), 0);

    // A separate module has nothing cached from the first, so what it shows was read from the
    // server.
    std::unique_ptr<TDmFinanceiro> outro(TCustomDM::Criar<TDmFinanceiro>());
    outro->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    outro->AbrirComCategoriasEMovimentacoes(id);
    outro->cdsFinanceiro->FetchDetails({outro->FaturaItem()->cds, outro->ItemSaldo()->cds, outro->cdsFinanceiroCentroCusto});
    TDmFaturaItemClient& relidos = *outro->FaturaItem();
    ASSERT_EQ(relidos.cds->RecordCount(), 2);
    for (const auto& [tipo, valor] : linhas) {
        ASSERT_TRUE(TDataSetHelper::LocalizarPor(*relidos.cds, [&] { return relidos.TIPO->AsString() == QLatin1String(tipo); }));
        // Puts the original dataset on the same item as the reread one. Without it the field
        // comparison below would set different lines side by side.
        itens.cds->Locate(u"TIPO"_s, QString::fromLatin1(tipo));
        for (TField* f : {relidos.FINANCEIRO_ITEM_ID, relidos.FINANCEIRO_ID, relidos.EMPRESA_ID, relidos.PESSOA_ID,
                          relidos.CLIENTE_FORNECEDOR, relidos.MOEDA, relidos.VALOR, relidos.DESCRICAO, relidos.CENTRO_CUSTO,
                          relidos.CONFERIDO})
            EXPECT_EQ(f->AsString(), itens.cds->FieldByName(f->FieldName()).AsString()) << f->FieldName().toStdString();
        EXPECT_EQ(relidos.VALOR->AsCurrency(), pctValor(valor));
    }
    // These fields were not filled in on the client: they come back from the entry and the person
    // the item belongs to.
    EXPECT_EQ(relidos.FINANCEIRO_TIPO->AsString(), u"normal"_s);
    EXPECT_FALSE(relidos.FINANCEIRO_LIQUIDADO->AsBoolean());
    EXPECT_EQ(relidos.PESSOA_NOME->AsString(), valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "'"));
    ASSERT_EQ(outro->ItemSaldo()->cds->RecordCount(), 1);
    EXPECT_EQ(outro->ItemSaldo()->VALOR->AsCurrency(), pctValor("42.00"));
    // The balance item is found through this entry, yet its own FINANCEIRO_ID stays null, unlike
    // that of the invoice items.
    EXPECT_TRUE(outro->ItemSaldo()->FINANCEIRO_ID->IsNull());
    // The stored percentages read back exactly; the values are the final value's share.
    QStringList percentuais = TDataSetHelper::ValoresCampo(*outro->cdsFinanceiroCentroCusto, *outro->CC_PERCENTUAL);
    // Sorted because the reading order is not part of the check. All six decimal places must
    // survive the round trip.
    percentuais.sort();
    EXPECT_EQ(percentuais, (QStringList{u"33,333333"_s, u"66,666667"_s}));
    EXPECT_EQ(TDataSetHelper::Sum(*outro->cdsFinanceiroCentroCusto, *outro->CC_VALOR), Currency());
}

} // namespace
