/*
 * Tests custom person fields end to end against a local test server with a PostgreSQL database.
 * The fixture logs in once and registers the metadata client, from which TPessoas gets the
 * definitions that turn one memo column into separate fields. The tests read seeded values through
 * those fields, save edited ones through the server, and use the fields in query conditions. The
 * metadata has to be registered before a TPessoas is built, because its constructor configures the
 * custom fields.
 */
#include "LocalTestServer.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "shell/CustomFieldsMetadataClient.h"
#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"
#include "support/QtPrinters.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString ModuloPessoas = u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s;

// Persons of "dspCamposPessoa" (server/schema/07-campos.sql) with the persons' custom fields:
// 118 Categoria (choices), 121 Limite de crédito (currency), 130 Cliente desde (date),
// 131 Visitas (numeric), 132 Observação (text).
class TPessoas : public TQueryDataSet
{
public:
    TPessoas()
    {
        setName(u"pessoas"_s);
        setProviderName(u"dspCamposPessoa"_s);
        id = CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
        nome = CreateField(u"NOME"_s, TFieldType::ftString, 60);
        memo = CreateField(u"CAMPOS_ADICIONAIS"_s, TFieldType::ftWideMemo);
        // The memo field must already exist, as its pointer is handed over here. From then on the
        // custom fields are reached by their number as name, such as "118".
        CamposCustomizaveis().Configurar(memo, ModuloPessoas);
    }
    TField& campo(const char* nome) { return FieldByName(QString::fromLatin1(nome)); }
    // Leaves the cursor past the last record, so a caller that reads fields afterwards has to call
    // First() again.
    QStringList chaves()
    {
        QStringList r;
        for (First(); !Eof(); Next())
            r << id->AsString();
        return r;
    }
    TField *id, *nome, *memo;
};

class CamposCustomizaveisServer : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Without a database nothing is set up and connection stays null; SetUp then skips each
        // test before it can use the pointer.
        if (!PgTestCluster::instance().available())
            return;
        // Static so that it outlives this function, since the tests keep using it through the
        // connection pointer.
        static TClientConnectionRest conn;
        LocalTestServer& server = LocalTestServer::instance();
        conn.SetEmissor(server.server().settings().issuer);
        conn.ConfigurarConexao(server.address());
        conn.Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword));
        connection = &conn;
        TZinvoWeb::SetFonteEndereco(nullptr);
        TZinvoApiAutenticacao::SetDominioLogin(u"web.zinvo.test"_s);
        TAppRegistry::Instance().Add<ICustomFieldsMetadata>(std::make_shared<TCustomFieldsMetadataClient>(), true);
    }
    static void TearDownTestSuite() { TAppRegistry::Instance().Remove<ICustomFieldsMetadata>(); }

    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    }

    static int salvar(TClientDataSet& ds) { return TApplyClientDataSet::Aplicar(*connection, {&ds}, 0); }

    static inline TClientConnectionRest* connection = nullptr;
};

TEST_F(CamposCustomizaveisServer, StoredValuesShowAsFields)
{
    TPessoas p;
    EXPECT_EQ(p.CamposCustomizaveis().Quantidade(), 5); // "Antigo" is inactive
    // Limits the result to the three seeded persons, so records saved by other tests do not
    // disturb the expected keys.
    p.AddCondition(p.id, QStringList{u"p-ana"_s, u"p-bruno"_s, u"p-carla"_s});
    p.Open();
    ASSERT_EQ(p.chaves(), (QStringList{u"p-ana"_s, u"p-bruno"_s, u"p-carla"_s}));
    p.First();
    EXPECT_EQ(p.campo("118").AsString(), u"VIP"_s);
    EXPECT_EQ(p.campo("121").AsCurrency(), Currency::fromUnits(1500));
    EXPECT_EQ(p.campo("130").AsDate(), QDate(2024, 3, 1));
    EXPECT_EQ(p.campo("131").AsLargeInt(), 12);
    EXPECT_EQ(p.campo("118").DisplayLabel(), u"Categoria"_s);
    p.Next();
    EXPECT_EQ(p.campo("118").AsString(), u"Comum"_s);
    EXPECT_EQ(p.campo("121").AsCurrency(), Currency::fromUnits(80));
    // A value absent from the memo must read as null, not as zero or empty text.
    EXPECT_TRUE(p.campo("131").IsNull());
    p.Next();
    EXPECT_TRUE(p.campo("118").IsNull());
}

TEST_F(CamposCustomizaveisServer, EditedValuesAreSavedInTheMemoAndSearchable)
{
    // A fresh key per run keeps this record apart from those of earlier runs, and every later
    // query in the test filters by it.
    const QString chave = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        TPessoas p;
        p.AddCondition(p.id, qcEqual, chave);
        p.Open();
        p.Append();
        p.id->setAsString(chave);
        p.nome->setAsString(u"Davi"_s);
        p.campo("118").setAsString(u"Ocasional"_s);
        p.campo("121").setAsCurrency(Currency::fromCents(123456));
        p.campo("130").setAsDate(QDate(2025, 7, 15));
        p.campo("131").setAsLargeInt(3);
        // The semicolon and the apostrophe check that separators and quotes in a value survive the
        // save.
        p.campo("132").setAsString(u"Prefere janela; O'Hara"_s);
        p.Post();
        ASSERT_EQ(salvar(p), 0);
    }
    {
        // A new data set reads the record back from the server, so the checks do not just see
        // values still held locally.
        TPessoas p;
        p.AddCondition(p.id, qcEqual, chave);
        p.Open();
        ASSERT_EQ(p.RecordCount(), 1);
        EXPECT_EQ(p.campo("118").AsString(), u"Ocasional"_s);
        EXPECT_EQ(p.campo("121").AsCurrency(), Currency::fromCents(123456));
        EXPECT_EQ(p.campo("130").AsDate(), QDate(2025, 7, 15));
        EXPECT_EQ(p.campo("132").AsString(), u"Prefere janela; O'Hara"_s);
        p.Edit();
        // Only two fields change here, one replaced and one cleared. The cases below check that 4
        // is found and 3 is not, that 132 is null, and that untouched values such as 118 are still
        // there.
        p.campo("131").setAsLargeInt(4);
        p.campo("132").Clear();
        p.Post();
        ASSERT_EQ(salvar(p), 0);
    }

    // Each row is one condition on the saved record and whether it should match. For example, the
    // limit is 123456 cents, or 1234.56, so "above 2000" finds nothing, and "casio" matches inside
    // "Ocasional".
    const struct
    {
        const char* nome;
        const char* campo;
        TQueryCondition condicao;
        QVariant valor;
        bool acha;
    } casos[] = {
        {"choice equal", "118", qcEqual, u"Ocasional"_s, true},
        {"choice other", "118", qcEqual, u"VIP"_s, false},
        {"currency equal", "121", qcEqual, QVariant::fromValue(Currency::fromCents(123456)), true},
        {"currency above", "121", qcMajor, 2000, false},
        {"date equal", "130", qcEqual, QDate(2025, 7, 15), true},
        {"date before", "130", qcLess, QDate(2025, 1, 1), false},
        {"numeric saved on the second edit", "131", qcEqual, 4, true},
        {"numeric old value", "131", qcEqual, 3, false},
        {"cleared text is absent", "132", qcIsNull, QVariant(), true},
        {"contains", "118", qcContaining, u"casio"_s, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Built anew for each case so that conditions do not pile up. The key condition leaves one
        // candidate record, so the count can only be 1 or 0.
        TPessoas p;
        p.AddCondition(p.id, qcEqual, chave);
        p.AddCondition(&p.campo(c.campo), c.condicao, c.valor);
        p.Open();
        EXPECT_EQ(p.RecordCount(), c.acha ? 1 : 0) << p.Where().toStdString();
    }
}

TEST_F(CamposCustomizaveisServer, SeededMemosAreSearchable)
{
    // Of the seeded persons only Bruno's limit is within 100; Carla has no memo at all.
    TPessoas p;
    p.AddCondition(p.id, QStringList{u"p-ana"_s, u"p-bruno"_s, u"p-carla"_s});
    // Ana's limit is 1500 and Bruno's 80. Carla's missing value must not pass as zero, which would
    // satisfy the condition.
    p.AddCondition(&p.campo("121"), qcLessOrEqual, 100);
    p.Open();
    EXPECT_EQ(p.chaves(), QStringList{u"p-bruno"_s});
}

} // namespace
