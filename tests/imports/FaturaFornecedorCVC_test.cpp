// The CVC stores' supplier invoices through the local server's web API: one one-off invoice per
// supplier of the marked items, due today, and what the user is told when a later supplier fails.
#include "BillingWebTest.h"

#include "billing/ZinvoAPIFatura.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/DmFaturaFornecedorCVCClient.h"
#include "imports/RegistrarImports.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <memory>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace billingdemo;

namespace {

// The parse result is dereferenced at once, so callers must pass text that Currency::parse
// accepts, such as "100" or "0".
Currency valorCVC(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

class FaturaFornecedorCVC : public TBillingWebTest
{
protected:
    // The condition is added before Open, so the data set holds just the items the test created
    // and its record count can be exact. The caller owns the module.
    static std::unique_ptr<TDmFaturaFornecedorCVCClient> abrir(const QStringList& itens)
    {
        std::unique_ptr<TDmFaturaFornecedorCVCClient> dm(TCustomDM::Criar<TDmFaturaFornecedorCVCClient>());
        dm->cds->AddCondition(dm->FINANCEIRO_ITEM_ID, itens);
        dm->cds->Open();
        return dm;
    }
    // The tests compare the number of bodies with the number of invoices, so the server's record
    // must hold no invoice requests from before the test.
    static QList<json> corpos()
    {
        QList<json> l;
        for (const QByteArray& b : web().requestBodies(u"POST"_s, u"api/v1/invoices"_s))
            l << json::parse(b.toStdString());
        return l;
    }
    // The item ids of a request body, sorted.
    static QStringList itensDoCorpo(const json& corpo)
    {
        QStringList ids;
        for (const json& i : corpo.at("items"))
            ids << QString::fromStdString(i.at("id").get<std::string>());
        ids.sort();
        return ids;
    }
    static void definirValorGerar(TDmFaturaFornecedorCVCClient& dm, const QString& item, const char* valor)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. On success the
        // cursor stays on the located item.
        ASSERT_TRUE(dm.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, item));
        dm.cds->Edit();
        dm.VALOR_GERAR->setAsCurrency(valorCVC(valor));
        dm.cds->Post();
    }
};

TEST_F(FaturaFornecedorCVC, UmaFaturaPorFornecedorVencendoHoje)
{
    QStringList imobiliaria{NovoItem(Imobiliaria, "100"), NovoItem(Imobiliaria, "20")};
    QStringList marina{NovoItem(Marina, "50"), NovoItem(Marina, "30")};
    const QString desmarcado = NovoItem(Marina, "70");
    // Five items are opened but three go out: both of Imobiliaria's, and Marina's 50. Of Marina's
    // others, the 70 is unmarked and the 30 is set to zero.
    auto dm = abrir(imobiliaria + marina + QStringList{desmarcado});
    ASSERT_EQ(dm->cds->RecordCount(), 5);
    ASSERT_TRUE(dm->cds->Locate(u"FINANCEIRO_ITEM_ID"_s, desmarcado));
    dm->cds->Edit();
    dm->GERAR->setAsBoolean(false);
    dm->cds->Post();
    // A zero value goes in its supplier's group; the web-API client leaves it out of the body.
    definirValorGerar(*dm, marina.value(1), "0");

    ASSERT_TRUE(dm->GerarFaturas());
    const QStringList geradas = dm->FaturasGeradas();
    ASSERT_EQ(geradas.size(), 2);
    EXPECT_NE(geradas[0], geradas[1]);
    const QList<json> c = corpos();
    ASSERT_EQ(c.size(), 2);
    imobiliaria.sort();
    QList<QStringList> enviados{itensDoCorpo(c[0]), itensDoCorpo(c[1])};
    // The order of the two requests is not assumed. One body has two ids and the other has one, so
    // sorting by size puts Imobiliaria's at index 0.
    std::sort(enviados.begin(), enviados.end(), [](const QStringList& x, const QStringList& y) { return x.size() > y.size(); });
    EXPECT_EQ(enviados[0], imobiliaria);
    EXPECT_EQ(enviados[1], QStringList{marina.value(0)});
    const std::string hoje = QDate::currentDate().toString(u"yyyy-MM-dd"_s).toStdString();
    for (const json& corpo : c) {
        EXPECT_EQ(corpo.value("due_date", ""), hoje);
        EXPECT_FALSE(corpo.contains("issue_date"));
    }
    // Each invoice is the supplier's and falls due today.
    EXPECT_EQ(Consultar("SELECT CASE pessoa_id WHEN " + Imobiliaria.toUtf8() + " THEN 'imobiliaria' ELSE 'marina' END "
                        "|| ' ' || (vencimento - current_date) FROM financeiro WHERE financeiro_id IN " + Lista(geradas) +
                        " ORDER BY 1"),
              (QStringList{u"imobiliaria 0"_s, u"marina 0"_s}));
    EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id = '" + desmarcado.toUtf8() +
                        "' AND financeiro_id IS NULL"),
              QStringList{u"1"_s});
}

TEST_F(FaturaFornecedorCVC, NadaMarcadoNadaEnviado)
{
    auto dm = abrir({NovoItem(Imobiliaria, "15")});
    dm->cds->Edit();
    dm->GERAR->setAsBoolean(false);
    dm->cds->Post();
    EXPECT_FALSE(dm->GerarFaturas());
    EXPECT_TRUE(dm->FaturasGeradas().isEmpty());
    // Counting requests shows that nothing was even tried, which an empty FaturasGeradas alone
    // would not prove.
    EXPECT_EQ(web().requestCount(u"POST"_s, u"api/v1/invoices"_s), 0);
}

TEST_F(FaturaFornecedorCVC, FalhaDoSegundoFornecedorNomeiaAPrimeiraFatura)
{
    const QString a = NovoItem(Imobiliaria, "40"), b = NovoItem(Marina, "60");
    auto dm = abrir({a, b});
    ASSERT_EQ(dm->cds->RecordCount(), 2);
    // The supplier that comes second has its item invoiced elsewhere meanwhile.
    dm->cds->First();
    // The data set's order decides which supplier is second, not the order of a and b, so the id
    // is read from the second record.
    dm->cds->Next();
    const QString segundo = dm->FINANCEIRO_ITEM_ID->AsString();
    // This puts the item in an invoice first, so the run below meets one that is already taken.
    // The assertion makes sure that invoice was really created.
    ASSERT_FALSE(TZinvoAPIFatura().GerarFaturaAvulsa({TIDValor::Create(segundo, false, valorCVC("1"))}, {}, {},
                                                     QDate::currentDate())
                     .isEmpty());
    QString mensagem;
    try {
        dm->GerarFaturas();
    } catch (const EValidationError& e) {
        // If nothing is thrown the text stays empty and the comparison below fails.
        mensagem = e.message();
    }
    // The list has to survive the exception, because the message is built from the invoices made
    // before it.
    ASSERT_EQ(dm->FaturasGeradas().size(), 1);
    const QString primeira = dm->FaturasGeradas().value(0);
    EXPECT_EQ(mensagem, u"O item %1 já pertence a uma fatura.\r\n\r\nFaturas já geradas antes do erro: %2"_s.arg(segundo, primeira));
    // The first supplier's invoice stays on the server.
    EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro WHERE financeiro_id = '" + primeira.toUtf8() + "'"),
              QStringList{u"1"_s});
}

TEST(FaturaFornecedorCVCRegistro, AchadoPeloNome)
{
    RegistrarImports();
    const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(u"TDmFaturaFornecedorCVCClient"_s);
    ASSERT_NE(classe, nullptr);
    EXPECT_STREQ(classe->className(), "TDmFaturaFornecedorCVCClient");
}

} // namespace
