// The billing accounts with the bank-billing service of the local web API: a bank's wallets and
// layouts asked once per bank, the wallet deciding the registration, and the special properties
// normalised before they are saved.
#include "BillingWebTest.h"
#include "support/QtPrinters.h"

#include "data/QueryDataSet.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "platform/Field.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each test opens the demo head-office account through contaBB(), works on the billing client that
// hangs from it, and compares field values with the answers of the test web server. Changing the
// account's bank decides which wallets and layouts the billing client offers, and changing the
// wallet decides the registration flags. The request count shows when an answer was reused instead
// of asked for again. Only the last test saves to the database, and it deletes its row afterwards.
const QString BancoBrasil = u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c01"_s;
const QString BancoItau = u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c03"_s;

class ContaCobrancaCarteiras : public TBillingWebTest
{
protected:
    // The head-office Banco do Brasil account with its billing accounts, as the account editor
    // holds it.
    std::unique_ptr<TDmConta> contaBB()
    {
        std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
        dm->cdsConta->AddCondition(dm->CONTA_ID, qcEqual, financedemo::ContaBBMatriz);
        dm->cdsBanco->Open();
        dm->cdsConta->Open();
        // Both datasets get their condition before Open, so each loads just the rows of this one
        // account.
        dm->Cobranca()->cds->AddCondition(dm->Cobranca()->CONTA_ID, qcEqual, financedemo::ContaBBMatriz);
        dm->Cobranca()->cds->Open();
        // An EXPECT, because the ASSERT macros return void and don't compile in a function that
        // returns a value.
        EXPECT_EQ(dm->BANCO_ID->AsString(), BancoBrasil);
        return dm;
    }
    // The tests compare this with absolute numbers, so each of them relies on the count starting
    // at zero.
    static int pedidos() { return web().requestCount(u"GET"_s, u"bancos/dados_bancos"_s); }
    static QString bancoID(const char* numero) { return valorDemo(QByteArray("SELECT banco_id FROM banco WHERE numero = '") + numero + "'"); }
};

} // namespace

TEST_F(ContaCobrancaCarteiras, CarteirasDoBancoPedidasUmaVezPorBanco)
{
    auto dm = contaBB();
    TDmContaCobrancaClient& cc = *dm->Cobranca();
    // An ASSERT, since the lines below index entries 0 and 1.
    ASSERT_EQ(cc.Carteiras().size(), 2);
    EXPECT_EQ(cc.Carteiras()[0].Codigo, u"17"_s);
    EXPECT_EQ(cc.Carteiras()[0].Descricao, u"Cobrança simples com registro"_s);
    EXPECT_TRUE(cc.Carteiras()[0].Registrada);
    EXPECT_FALSE(cc.Carteiras()[1].Registrada);
    EXPECT_EQ(cc.Remessas(), (QStringList{u"CNAB240"_s, u"CNAB400"_s}));
    EXPECT_EQ(cc.Retornos(), (QStringList{u"CNAB240"_s, u"CNAB400"_s}));
    EXPECT_EQ(cc.OutrasConfiguracoes(), (QStringList{u"variacao_carteira"_s, u"tipo_cobranca=simples"_s}));
    EXPECT_TRUE(cc.EmissaoBoletosDisponivelParaBanco());
    EXPECT_EQ(pedidos(), 1) << "one ask for one bank";

    // Another bank and back: two more asks; a bank the service does not know offers nothing.
    dm->cdsConta->Edit();
    // Only the current bank's answer is reused: Banco do Brasil was request 1, this bank is 2, and
    // going back to Banco do Brasil is 3 rather than a free lookup.
    dm->BANCO_ID->setAsString(bancoID("748"));
    EXPECT_EQ(cc.Carteiras().size(), 2);
    EXPECT_EQ(cc.OutrasConfiguracoes(), (QStringList{u"posto"_s, u"byte_nosso_numero=2"_s}));
    dm->BANCO_ID->setAsString(BancoBrasil);
    EXPECT_EQ(cc.Carteiras().size(), 2);
    EXPECT_EQ(pedidos(), 3);
    // Even a bank with nothing to offer costs a request, the fourth. The empty bank below must
    // leave the count there.
    dm->BANCO_ID->setAsString(BancoItau);
    EXPECT_FALSE(cc.EmissaoBoletosDisponivelParaBanco());
    EXPECT_TRUE(cc.Remessas().isEmpty());
    dm->BANCO_ID->setAsString(QString());
    EXPECT_TRUE(cc.Carteiras().isEmpty());
    EXPECT_EQ(pedidos(), 4) << "no bank, no ask";
    dm->cdsConta->Cancel();
}

TEST_F(ContaCobrancaCarteiras, ACarteiraDecideORegistro)
{
    auto dm = contaBB();
    TDmContaCobrancaClient& cc = *dm->Cobranca();
    cc.cds->Append();
    EXPECT_FALSE(cc.REGISTRADA->AsBoolean());
    cc.CARTEIRA->setAsString(u"17"_s);
    EXPECT_TRUE(cc.REGISTRADA->AsBoolean()) << "a registered wallet";
    EXPECT_FALSE(cc.PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean());
    cc.CARTEIRA->setAsString(u"99"_s);
    EXPECT_TRUE(cc.REGISTRADA->AsBoolean()) << "a wallet the service does not list leaves it";
    cc.CARTEIRA->setAsString(u"18"_s);
    EXPECT_FALSE(cc.REGISTRADA->AsBoolean());
    // Wallet 18 has just cleared the flag, so 17 sets it again; otherwise the check after emptying
    // the wallet would pass without anything having changed.
    cc.CARTEIRA->setAsString(u"17"_s);
    cc.CARTEIRA->setAsString(QString());
    EXPECT_FALSE(cc.REGISTRADA->AsBoolean()) << "no wallet, no registration";
    EXPECT_TRUE(cc.PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean());
    // Five wallet changes, all answered from the one request for this bank.
    EXPECT_EQ(pedidos(), 1);
    // A new billing account's CobreBemX defaults.
    EXPECT_EQ(cc.COBRE_BEM_REMESSA_ACEITE->AsString(), u"N"_s);
    EXPECT_EQ(cc.COBRE_BEM_LAYOUT_BOLETO->AsString(), u"Padrao"_s);
    EXPECT_EQ(cc.COBRE_BEM_LAYOUT_CARNE->AsString(), u"CarnetReciboLateralEsquerda"_s);
    EXPECT_EQ(cc.COBRE_BEM_NAO_GERAR_DETALHE2->AsString(), u"0"_s);
    EXPECT_EQ(cc.COBRE_BEM_NAO_GERAR_DETALHE3->AsString(), u"0"_s);
    cc.cds->Cancel();
}

TEST_F(ContaCobrancaCarteiras, PropriedadesEspeciaisNormalizadasAntesDeGravar)
{
    auto dm = contaBB();
    TDmContaCobrancaClient& cc = *dm->Cobranca();
    cc.cds->Append();
    cc.CARTEIRA->setAsString(u"18"_s);
    // Outer blanks and line breaks must go, while the break between the two lines of the next
    // property must stay.
    cc.COBRE_BEM_PROP_ESP_TITULO->setAsString(u"\r\n  Especie=DM  \r\n\r\n\r\n"_s);
    cc.COBRE_BEM_PROP_ESP_CONTA->setAsString(u"A=1\r\nA=2"_s);
    cc.cds->Post();
    EXPECT_EQ(cc.COBRE_BEM_PROP_ESP_TITULO->AsString(), u"Especie=DM"_s);
    EXPECT_EQ(cc.COBRE_BEM_PROP_ESP_CONTA->AsString(), u"A=1\r\nA=2"_s);
    // The billing row was posted to its own dataset, but it is the account's ApplyUpdates that
    // writes it to the database. The ASSERT stops the test here if that save fails.
    ASSERT_EQ(dm->cdsConta->ApplyUpdates(0), 0);
    const QString id = cc.CONTA_COBRANCA_ID->AsString();
    // Runs on leaving the test, even after a failed check, so the demo data stays as it was.
    // RETURNING 1 gives valorDemo a value to read from a DELETE.
    const auto remover = qScopeGuard([&] { valorDemo("DELETE FROM conta_cobranca WHERE conta_cobranca_id = '" + id.toUtf8() + "' RETURNING 1"); });
    // Line breaks are turned into '/' so that the whole row compares as one string. A NULL in one
    // column would make the whole concatenation NULL and fail the check.
    EXPECT_EQ(valorDemo("SELECT cobre_bem_prop_esp_titulo || '|' || replace(cobre_bem_prop_esp_conta, E'\\r\\n', '/') || '|' || "
                        "cobre_bem_layout_carne || '|' || cobre_bem_nao_gerar_detalhe2 FROM conta_cobranca "
                        "WHERE conta_cobranca_id = '" + id.toUtf8() + "'"),
              u"Especie=DM|A=1/A=2|CarnetReciboLateralEsquerda|0"_s);

    // One Edit serves both rounds: a refused Post has to leave the row in edit mode for the next
    // value to be set.
    cc.cds->Edit();
    for (const QString& ruim : {u"=x"_s, u"A=1\r\nsem igual"_s}) {
        cc.COBRE_BEM_PROP_ESP_CONTA->setAsString(ruim);
        // The message quotes the offending line, not the whole value: "=x" is its own last line,
        // while the second value yields "sem igual" because "A=1" is valid.
        const QString linha = ruim.split(u"\r\n"_s).last();
        EXPECT_EQ(mensagem([&] { cc.cds->Post(); }),
                  u"A propriedade especial \"%1\" está inválida. A forma correta é \"PROPRIEDADE=VALOR\""_s.arg(linha));
    }
    cc.cds->Cancel();
}
