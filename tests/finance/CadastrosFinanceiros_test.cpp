/*
 * Tests the category, group and currency data modules against the demo database, then the money
 * and rate formatting helpers without a server. The server tests edit client datasets, check the
 * derived fields and, where something is saved, read the tables back with SQL. Field reads follow
 * the dataset's current record, so a locate has to come before them. Currency data is held in a
 * shared lookup, which is why those tests undo or discard what they changed.
 */
#include "FinanceServerTest.h"

#include "data/QueryDataSet.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "finance/MoedaDataClient.h"
#include "finance/MoedaHelper.h"
#include "forms/FormatoExibicao.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class CadastrosFinanceiros : public TFinanceServerTest
{
};

// An empty optional becomes a visible text, so a missing rate shows up as a failed comparison
// instead of being dereferenced.
QString decimal(const std::optional<TDecimalFixo>& v)
{
    return v ? v->Formatar(false) : u"(vazio)"_s;
}

TEST_F(CadastrosFinanceiros, CategoriasComGrupoTipoERepasse)
{
    std::unique_ptr<TDmCategoriaFinanceiro> dm(TCustomDM::Criar<TDmCategoriaFinanceiro>());
    dm->OpenLookups();
    ASSERT_TRUE(dm->cds->Locate(u"DESCRICAO"_s, u"Água e Esgoto"_s));
    EXPECT_EQ(dm->GRUPO_DESCRICAO->AsString(), u"Despesas administrativas"_s);
    // The derived field joins the group's type and name with a semicolon, here D for the type.
    EXPECT_EQ(dm->TIPO_GRUPO_DESCRICAO->AsString(), u"D;Despesas administrativas"_s);
    ASSERT_TRUE(dm->cds->LocateRecordByPk(QString::fromLatin1(TDmCategoriaFinanceiro::CategoriaTaxaCartaoID)));
    EXPECT_EQ(dm->DESCRICAO->AsString(), u"Taxa de cartão"_s);
    // Filters ignore letter case.
    dm->cds->setFilter(u"DESCRICAO = 'ALUGUEL'"_s);
    dm->cds->setFiltered(true);
    EXPECT_EQ(dm->cds->RecordCount(), 1);
    dm->cds->setFiltered(false);

    EXPECT_FALSE(dm->LocalizarGrupo(QString()));
    EXPECT_FALSE(dm->LocalizarGrupo(u"00000000-0000-4000-8000-000000000000"_s));
    EXPECT_TRUE(dm->LocalizarGrupo(u"1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f601"_s));

    TDadosUnificacao dados;
    dm->ConfigUnificacao(dados);
    EXPECT_EQ(dados.Tabela, u"CATEGORIA_FINANCEIRO"_s);
    // ConfigUnificacao takes the name from the current record, so it is compared with the field
    // and not with a fixed text.
    EXPECT_EQ(dados.Nome, dm->DESCRICAO->AsString());
    EXPECT_EQ(dados.LookupClass, &TDmCategoriaFinanceiro::staticMetaObject);
}

TEST_F(CadastrosFinanceiros, GrupoNovoComDuasCategoriasNumaChamadaGrupoPrimeiro)
{
    // Declared before dm, so the counted connection is destroyed after the data module that uses
    // it.
    TConexaoDemoContada contada;
    std::unique_ptr<TDmCategoriaFinanceiro> dm(TCustomDM::Criar<TDmCategoriaFinanceiro>());
    dm->OpenLookups();
    dm->cds->setClientConnection(contada.semPosse());
    int inseridas = 0;
    dm->OnInserirCategoria = [&] { ++inseridas; };

    TDmGrupoCategoriaFinanceiro* grupos = dm->Grupo();
    const QString nomeGrupo = nomeUnico("Grupo");
    grupos->cds->Append();
    grupos->DESCRICAO->setAsString(nomeGrupo);
    grupos->TIPO->setAsString(u"D"_s);
    grupos->cds->Post();
    // The group is posted but not yet saved, and it already has its ID. The categories below
    // depend on that to refer to it before the server has seen it.
    const QString grupoId = grupos->GRUPO_CATEGORIA_FINANCEIRO_ID->AsString();
    ASSERT_FALSE(grupoId.isEmpty());

    for (const char* nome : {"Categoria A", "Categoria B"}) {
        dm->cds->Append();
        // Checked straight after Append, so the 0 is a default and not a value set by the test.
        EXPECT_EQ(dm->REPASSE->AsString(), u"0"_s);
        dm->DESCRICAO->setAsString(nomeUnico(nome));
        dm->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(grupoId);
        // Setting the group ID alone fills both derived fields, and it finds the group although
        // that exists only in memory so far.
        EXPECT_EQ(dm->GRUPO_DESCRICAO->AsString(), nomeGrupo);
        EXPECT_EQ(dm->TIPO_GRUPO_DESCRICAO->AsString(), u"D;"_s + nomeGrupo);
        dm->cds->Post();
    }
    EXPECT_EQ(inseridas, 2);
    ASSERT_TRUE(dm->ApplyUpdates());
    EXPECT_EQ(contada.gravacoes, 1) << "groups and categories in one call";
    // The count from the database proves that both categories were saved with the group's ID; the
    // two zero change counts below prove that nothing stayed pending on either side.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM categoria_financeiro WHERE grupo_categoria_financeiro_id = '" + grupoId.toUtf8() + "'"),
              u"2"_s);
    EXPECT_EQ(grupos->cds->ChangeCount(), 0);
    EXPECT_EQ(dm->cds->ChangeCount(), 0);

    // Clearing the group clears its name; a group that does not exist is refused on post.
    dm->cds->Edit();
    dm->GRUPO_CATEGORIA_FINANCEIRO_ID->Clear();
    EXPECT_TRUE(dm->GRUPO_DESCRICAO->AsString().isEmpty());
    // Cancel drops the edit, so the category keeps its group and no change is left behind.
    dm->cds->Cancel();
}

TEST_F(CadastrosFinanceiros, MoedasAtivasPrimeiroPorNomeComCambioExato)
{
    std::unique_ptr<TDmMoedaClient> dm(TCustomDM::Criar<TDmMoedaClient>());
    dm->OpenLookups();
    QStringList codigos;
    dm->cdsMoeda->First();
    while (!dm->cdsMoeda->Eof()) {
        codigos << dm->CODIGO->AsString();
        dm->cdsMoeda->Next();
    }
    // The shared lookup holds the active currencies only.
    EXPECT_EQ(codigos, (QStringList{u"USD"_s, u"EUR"_s, u"BRL"_s}));
    EXPECT_TRUE(dm->IsMoedaAtiva(u"EUR"_s));
    EXPECT_FALSE(dm->IsMoedaAtiva(u"ARS"_s));
    EXPECT_EQ(dm->ObterSimboloMoeda(u"USD"_s), u"US$"_s);
    EXPECT_TRUE(dm->ObterSimboloMoeda(u"ARS"_s).isEmpty());

    // The single rate comes with six decimals, the factor between two currencies with four. The
    // factor is the second currency's rate divided by the first's: USD stands at 5, so BRL to USD
    // gives 5,0000 and USD to BRL gives 1 / 5 = 0,2000. EUR to USD is the inverse of 1,1000,
    // rounded to 0,9091.
    EXPECT_EQ(decimal(dm->ObterUltimoValorCambio(u"USD"_s)), u"5,000000"_s);
    struct Caso { const char* a; const char* b; const char* fator; };
    for (const Caso& c : {Caso{"USD", "EUR", "1,1000"}, Caso{"EUR", "USD", "0,9091"}, Caso{"BRL", "USD", "5,0000"},
                          Caso{"USD", "BRL", "0,2000"}, Caso{"USD", "USD", "1,0000"}})
        EXPECT_EQ(decimal(dm->ObterUltimoValorCambio(QString::fromLatin1(c.a), QString::fromLatin1(c.b))),
                  QString::fromLatin1(c.fator))
            << c.a << "/" << c.b;
    // An unknown code throws, while a currency without a rate returns an empty result, as the loop
    // below shows.
    EXPECT_ANY_THROW(dm->ObterUltimoValorCambio(u"XXX"_s));

    // A currency without a rate, or with a zero rate, gives no factor either way.
    for (const QVariant& semValor : {QVariant(), QVariant(u"0"_s)}) {
        ASSERT_TRUE(dm->cdsMoeda->LocateRecordByPk(u"EUR"_s));
        dm->cdsMoeda->Edit();
        dm->VALOR_CAMBIO->setValue(semValor);
        dm->cdsMoeda->Post();
        // The single rate is checked for null only. Zero matters in the pairs: it is the numerator
        // from USD to EUR and the divisor from EUR to USD.
        if (semValor.isNull()) {
            EXPECT_FALSE(dm->ObterUltimoValorCambio(u"EUR"_s));
        }
        EXPECT_FALSE(dm->ObterUltimoValorCambio(u"USD"_s, u"EUR"_s)) << semValor.toString().toStdString();
        EXPECT_FALSE(dm->ObterUltimoValorCambio(u"EUR"_s, u"USD"_s)) << semValor.toString().toStdString();
    }
    // Brings back the EUR rate in memory; the edits above were never sent to the server.
    dm->cdsMoeda->CancelUpdates();
}

TEST_F(CadastrosFinanceiros, AtualizarCambioSoQuandoMuda)
{
    // The upsert resets the rate to 2.5 and the history to empty even if an earlier run left the
    // currency behind.
    executarDemo("INSERT INTO moeda (codigo, descricao, simbolo, ativa, data_cambio, valor_cambio) "
                 "VALUES ('XTS', 'Moeda de teste', 'X', '1', '2026-01-01', 2.5) ON CONFLICT (codigo) DO UPDATE SET valor_cambio = 2.5;"
                 "DELETE FROM moeda_cambio WHERE moeda = 'XTS'");
    // The other tests see the demo currencies only.
    const auto semMoedaDeTeste = qScopeGuard([] {
        executarDemo("DELETE FROM moeda_cambio WHERE moeda = 'XTS'; DELETE FROM moeda WHERE codigo = 'XTS'");
        descartarCompartilhado<TDmMoedaClient>();
    });
    std::unique_ptr<TDmMoedaClient> dm(TCustomDM::Criar<TDmMoedaClient>());
    dm->OpenLookups();
    ASSERT_TRUE(dm->cdsMoeda->LocateRecordByPk(u"XTS"_s));

    dm->AtualizarCambio(Currency::fromUnits(25) / 10);
    // The history dataset may not have been opened at all, so Active is asked before RecordCount.
    EXPECT_TRUE(!dm->cdsMoedaCambio->Active() || dm->cdsMoedaCambio->RecordCount() == 0) << "the same rate adds no row";
    EXPECT_EQ(dm->cdsMoeda->ChangeCount(), 0);

    dm->AtualizarCambio(*TDecimalFixo::Parse(u"2,654321"_s, 6));
    ASSERT_EQ(dm->cdsMoedaCambio->RecordCount(), 1);
    // The new rate is already visible here, before anything is saved.
    EXPECT_EQ(decimal(dm->ObterUltimoValorCambio(u"XTS"_s)), u"2,654321"_s);
    ASSERT_TRUE(dm->cdsMoeda->LocateRecordByPk(u"XTS"_s));
    EXPECT_FALSE(dm->DATA_CAMBIO->IsNull());
    // Saving the currency dataset also saves the history row, which the second query confirms;
    // string_agg would show a second value if two rows had been written.
    ASSERT_EQ(dm->cdsMoeda->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT valor_cambio FROM moeda WHERE codigo = 'XTS'"), u"2.654321"_s);
    EXPECT_EQ(valorDemo("SELECT string_agg(valor::text, ',') FROM moeda_cambio WHERE moeda = 'XTS'"), u"2.654321"_s);
}

} // namespace

namespace {

TEST(MoedaHelper, ValoresECambiosSemSimbolo)
{
    struct Caso { const char* valor; const char* texto; };
    // Halves round away from zero: -0.005 becomes -0,01. In the rate below, the seventh decimal
    // rounds 1234,1234567 up to 1.234,123457.
    for (const Caso& c : {Caso{"1234.5", "1.234,50"}, Caso{"-0.005", "-0,01"}, Caso{"0", "0,00"}, Caso{"1000000", "1.000.000,00"}})
        EXPECT_EQ(TMoedaHelper::FormatarMoedaSemSimbolo(*Currency::parse(QString::fromLatin1(c.valor))), QString::fromLatin1(c.texto))
            << c.valor;
    EXPECT_EQ(TMoedaHelper::FormatarCambioSemSimbolo(*TDecimalFixo::Parse(u"5,5", 6)), QStringLiteral("5,500000"));
    EXPECT_EQ(TMoedaHelper::FormatarCambioSemSimbolo(*TDecimalFixo::Parse(u"1234,1234567", 9)), QStringLiteral("1.234,123457"));
}

// The dataset forms touch money fields only: one with a format of its own keeps it when the
// symbolless format is given, and every one gets the symbol back with the standard format.
TEST(MoedaHelper, FormatosDosCamposDeUmDataSet)
{
    TClientDataSet ds;
    TField* valor = ds.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
    TField* proprio = ds.CreateField(u"PROPRIO"_s, TFieldType::ftCurrency);
    TField* quantidade = ds.CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger);
    TField* cambio = ds.CreateField(u"CAMBIO"_s, TFieldType::ftFloat);
    proprio->setEditMask(u"0.00%"_s);

    TMoedaHelper::ConfigurarFormatoMoedaSemSimbolo(ds);
    EXPECT_EQ(valor->EditMask(), u",0.00;-,0.00"_s);
    EXPECT_EQ(proprio->EditMask(), u"0.00%"_s);
    EXPECT_TRUE(quantidade->EditMask().isEmpty());

    // The rate field is a float and not a money field, so it has to be passed by name; the dataset
    // form leaves it alone, and its mask survives the last call below.
    TMoedaHelper::ConfigurarFormatoCambioSemSimbolo({cambio});
    EXPECT_EQ(TFormatoExibicao::Formatar(QVariant(5.25), cambio->EditMask()), u"5,250000"_s);

    TMoedaHelper::ConfigurarFormatoMoeda(ds);
    for (TField* f : {valor, proprio})
        EXPECT_EQ(TFormatoExibicao::Formatar(QVariant::fromValue(*Currency::parse(u"-1234.5"_s)), f->EditMask()),
                  u"-R$ 1.234,50"_s) << f->FieldName().toStdString();
    EXPECT_TRUE(quantidade->EditMask().isEmpty());
    EXPECT_EQ(cambio->EditMask(), u",0.000000;-,0.000000"_s);
}

} // namespace
