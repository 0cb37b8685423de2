// The export frame of the card-ticket files: the formats' registry, the validation of the rows and
// the refusal to generate while one is invalid.
#include "CartaoPassagemTeste.h"

#include "commissions/BaseCartaoPassagemExportacao.h"
#include "commissions/CartaoPassagemExportacaoCPB_CTA.h"
#include "commissions/RegistrarCommissions.h"
#include "data/ValidationError.h"
#include "platform/Exception.h"
#include "registers/CartaoPassagemIntegracao.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace cartao_teste;

namespace {

// Exercises the format registry and the exporters on rows built in memory, with no server. Each
// test gets a fresh, empty CPB/CTA module, fills it as needed and attaches an exporter whose
// company name and date are fixed. Generating validates the rows first, leaves the verdict and the
// error text in them, and replaces the exporter's lines only if all of them pass. The formats have
// to be registered before anything is created by name, which the suite does once at its start.
class CartaoPassagemExportacao : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegistrarCommissions(); }

    // Serves CPB and CTA only, since the fixture's module is theirs; the other formats need an
    // exporter built on their own module. The exporter gets a plain pointer, so the fixture keeps
    // ownership.
    std::unique_ptr<TBaseCartaoPassagemExportacao> exportador(const QString& formato)
    {
        auto e = CriarExportacaoCartaoPassagem(formato, dm.get());
        e->ObterNomeEmpresa = [] { return u"Agência Teste"_s; };
        e->ObterDataAtual = [] { return QDate(2026, 12, 19); };
        return e;
    }

    std::unique_ptr<TDmCartaoPassagemCTA_CPB> dm = moduloVazio();
};

TEST_F(CartaoPassagemExportacao, TheRegistryFindsNamesByExactCaseAndAppendsThemInOrder)
{
    TCartaoPassagemIntegracao& registro = TCartaoPassagemIntegracao::Instance();
    EXPECT_EQ(registro.Obter(u"CPB"_s).Nome(), u"CPB"_s);
    try {
        registro.Obter(u"cpb"_s);
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "a name in another letter case was found";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Cartão passagem não registrado cpb"_s);
    }
    // The list starts with an entry of its own to show that filling it appends and does not clear.
    QStringList lista{u"(nenhum)"_s};
    registro.PreencherLista(lista);
    EXPECT_EQ(lista, (QStringList{u"(nenhum)"_s, u"CPB"_s, u"CTA"_s, u"EBTA"_s, u"Cielo"_s}));
    try {
        registro.Registrar(std::make_unique<TCartaoPassagem>(u"CTA"_s));
        FAIL() << "a second CTA was registered";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Classe já registrada: CTA"_s);
    }
}

TEST_F(CartaoPassagemExportacao, CPBAndCTAShareTheirDataModuleAndDifferInTheirExporter)
{
    for (const QString& nome : {u"CPB"_s, u"CTA"_s}) {
        const auto modulo = CriarDataModuleCartaoPassagem(nome);
        ASSERT_TRUE(qobject_cast<TDmCartaoPassagemCTA_CPB*>(modulo.get())) << nome.toStdString();
        EXPECT_EQ(modulo->DataSet()->ProviderName(), u"dspCPB_CTA"_s);
    }
    // The temporary exporter lives until the end of the full expression, so the cast pointer is
    // still valid when it is tested.
    EXPECT_TRUE(qobject_cast<TCartaoPassagemExportacaoCPB*>(exportador(u"CPB"_s).get()));
    EXPECT_TRUE(qobject_cast<TCartaoPassagemExportacaoCTA*>(exportador(u"CTA"_s).get()));
    EXPECT_EQ(exportador(u"CTA"_s)->ObterExtensaoArquivo(), u".txt"_s);
    // EBTA and Cielo come with their own module, and Cielo writes XML.
    const struct { QString nome, provedor, extensao; } proprios[] = {{u"EBTA"_s, u"dspEBTA"_s, u".txt"_s},
                                                                   {u"Cielo"_s, u"dspCielo"_s, u".xml"_s}};
    for (const auto& p : proprios) {
        const auto modulo = CriarDataModuleCartaoPassagem(p.nome);
        EXPECT_FALSE(qobject_cast<TDmCartaoPassagemCTA_CPB*>(modulo.get())) << p.nome.toStdString();
        EXPECT_EQ(modulo->DataSet()->ProviderName(), p.provedor);
        EXPECT_EQ(CriarExportacaoCartaoPassagem(p.nome, modulo.get())->ObterExtensaoArquivo(), p.extensao);
    }
    for (const QString& nome : {u"CPB"_s, u"CTA"_s, u"EBTA"_s, u"Cielo"_s})
        EXPECT_TRUE(CriarDataModuleCartaoPassagem(nome)->DataSet()->CamposSecretos().contains(u"NUMERO_CARTAO"_s))
            << "a logged row would show the whole card of " << nome.toStdString();
}

TEST_F(CartaoPassagemExportacao, ARowMissingTwoRequiredFieldsNamesThemInFieldOrderAndBlocksTheFile)
{
    // A required amount of 0 is filled.
    adicionar(*dm->cdsCPB_CTA, mesclar(linhaValida(), {{u"ACORDO_EMPRESA"_s, 0.0}}));
    auto e = exportador(u"CPB"_s);
    e->GerarArquivo();
    // A copy of the first, successful result (header, row, trailer), kept to compare with after
    // the refused run.
    const QStringList anteriores = e->Arquivo();
    ASSERT_EQ(anteriores.size(), 3);

    // An empty text and a null are missing.
    adicionar(*dm->cdsCPB_CTA, mesclar(linhaValida(), {{u"CLASSE"_s, QJsonValue::Null},
                                                        {u"CENTRO_CUSTO"_s, u""_s}}));
    try {
        e->GerarArquivo();
        FAIL() << "an invalid row was exported";
    } catch (const EValidationError& erro) {
        EXPECT_EQ(erro.message(), u"Não é possível continuar com a exportação. Existem dados inválidos."_s);
    }
    EXPECT_FALSE(e->Valido());
    // The refusal comes before the lines are rebuilt, so the earlier file text is still there
    // although Valido is now false.
    EXPECT_EQ(e->Arquivo(), anteriores);
    TQueryDataSet& ds = *dm->cdsCPB_CTA;
    // VALIDO and ERROS read the current record, so the cursor has to be moved to see each row's
    // verdict.
    ds.First();
    EXPECT_TRUE(dm->VALIDO->AsBoolean());
    EXPECT_EQ(dm->ERROS->AsString(), QString());
    ds.Next();
    EXPECT_FALSE(dm->VALIDO->AsBoolean());
    // The message uses the fields' labels, not their names, and parts lines with CR LF. The row
    // above names CLASSE first, yet Centro de Custo leads because the order is that of the fields.
    EXPECT_EQ(dm->ERROS->AsString(), u"Campos obrigatórios:\r\n- Centro de Custo\r\n- Classe"_s);
    // The validation stays on the client.
    EXPECT_FALSE(dm->ID->AsString().isEmpty());
}

TEST_F(CartaoPassagemExportacao, AnEmptySelectionValidatesAndWritesHeaderAndTrailer)
{
    auto e = exportador(u"CPB"_s);
    e->GerarArquivo();
    // With no rows there is nothing to refuse, so the result is valid and only the header and
    // trailer are written.
    EXPECT_TRUE(e->Valido());
    ASSERT_EQ(e->Arquivo().size(), 2);
    // The header is 0, then the date as year, month and day (20261219), then the company name.
    EXPECT_TRUE(e->Arquivo()[0].startsWith(u"020261219Agência Teste"_s));
    EXPECT_TRUE(e->Arquivo()[1].startsWith(u"90000001 "_s));
}

TEST_F(CartaoPassagemExportacao, TheAirlinePrefixGoesOnlyFromTicketsLongerThanTheMinimum)
{
    struct Caso
    {
        const char* bilhete;
        const char* iata;
        const char* esperado;
    } casos[] = {
        {"95712345678", "957", "95712345678"},     // 11 characters: kept
        {"9571234567890", "957", "1234567890"},    // 13: loses the code
        {"1231234567890", "957", "1231234567890"}, // another airline's code
        {"", "957", ""},
    };
    // The length is compared before the cut: 9571234567890 has 13 characters, more than 11, and
    // begins with 957, so 1234567890 remains, although that is itself shorter than the minimum.
    for (const Caso& c : casos)
        EXPECT_EQ(TBaseCartaoPassagemExportacao::RemoverCodigoCiaAerea(11, QString::fromLatin1(c.bilhete),
                                                                       QString::fromLatin1(c.iata)),
                  QString::fromLatin1(c.esperado))
            << c.bilhete;
}

TEST_F(CartaoPassagemExportacao, TheGridHidesTheMiddleOfTheCardNumberAndTheFileKeepsItWhole)
{
    adicionar(*dm->cdsCPB_CTA, linhaValida());
    EXPECT_EQ(dm->NUMERO_CARTAO->DisplayText(), u"4111.XXXX.XXXX.1111"_s);
    EXPECT_EQ(dm->NUMERO_CARTAO->AsString(), u"4111111111111111"_s);
    // The row is already posted, so it has to go back into edit mode before a field can change.
    dm->cdsCPB_CTA->Edit();
    dm->OPERADORA_CARTAO->Clear();
    dm->cdsCPB_CTA->Post();
    // The mask depends on the card operator: without one the grid shows nothing, while the stored
    // number is untouched.
    EXPECT_EQ(dm->NUMERO_CARTAO->DisplayText(), QString());
    auto e = exportador(u"CPB"_s);
    // Generation would throw on an invalid row, so this also shows that the operator is not a
    // required field.
    e->GerarArquivo();
    EXPECT_EQ(e->Arquivo()[1].mid(255, 50).trimmed(), u"4111111111111111"_s);
}

} // namespace
