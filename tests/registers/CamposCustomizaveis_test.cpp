/*
 * Checks how custom field definitions are read from the server and how changes to their values
 * become log text. The fixture swaps the registered ICustomFieldsMetadata reader for the
 * register's own and puts the earlier one back afterwards. The log tests build a small in-memory
 * dataset whose memo holds a JSON object of field ids and values; the definitions turn the ids
 * into names and decide the formatting.
 */
#include "RegistersServerTest.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/ClientDataSet.h"
#include "registers/CustomFieldsMetadataCadastro.h"
#include "registers/DmCustomFields.h"
#include "registers/QueryDatasetCustomFieldsLog.h"
#include "registers/RegistrarRegisters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString ModuloPessoas = u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s;

// The persons' memo before and after, on the current record of a dataset.
struct TMemo
{
    TClientDataSet ds;
    explicit TMemo(const QByteArray& antes, const QByteArray& depois, bool inserir = false)
    {
        ds.FieldDefs().Add(u"CAMPOS_ADICIONAIS"_s, TFieldType::ftWideMemo);
        ds.CreateDataSet();
        // For a change, the old text is posted and merged, so it counts as the original value and
        // the Edit that follows is the only pending change. For an insert, antes is not used.
        if (!inserir) {
            ds.Append();
            ds.FieldByName(u"CAMPOS_ADICIONAIS"_s).setAsString(QString::fromUtf8(antes));
            ds.Post();
            ds.MergeChangeLog();
            ds.Edit();
        } else {
            ds.Append();
        }
        // Both branches arrive here with the record in editing, one from Edit and the other from
        // Append.
        ds.FieldByName(u"CAMPOS_ADICIONAIS"_s).setAsString(QString::fromUtf8(depois));
        ds.Post();
    }
    QString log(TUpdateKind tipo)
    {
        TQueryDatasetCustomFieldsLog l;
        l.Configurar(&ds.FieldByName(u"CAMPOS_ADICIONAIS"_s), ModuloPessoas);
        return l.GerarLog(tipo, ds);
    }
};

} // namespace

class CamposCustomizaveis : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        TAppRegistry& registro = TAppRegistry::Instance();
        m_leitorAnterior = registro.TryGet<ICustomFieldsMetadata>();
        // SetUp runs before each test, but the static initializer runs the registration only once
        // per process.
        static const bool registrado = [] {
            RegistrarRegisters(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        // Comes after RegistrarRegisters, so this reader is the one in force whatever that call
        // has registered.
        registro.Add<ICustomFieldsMetadata>(std::make_shared<TCustomFieldsMetadataCadastro>(), true);
    }
    // The register's definitions (a required one among them) reach this suite's tests only: the
    // person editor of the other tests saves without them.
    void TearDown() override
    {
        // A skipped SetUp did not save the earlier reader, so going on would remove one that this
        // fixture never replaced.
        if (IsSkipped())
            return;
        TAppRegistry& registro = TAppRegistry::Instance();
        if (m_leitorAnterior)
            registro.Add<ICustomFieldsMetadata>(m_leitorAnterior, true);
        else
            registro.Remove<ICustomFieldsMetadata>();
    }

private:
    std::shared_ptr<ICustomFieldsMetadata> m_leitorAnterior;
};

TEST_F(CamposCustomizaveis, DefinicoesDoCadastroAtendemOsDataSets)
{
    // The registered reader is the register's, not the web API's.
    const auto leitor = TAppRegistry::Instance().Get<ICustomFieldsMetadata>();
    ASSERT_TRUE(dynamic_cast<TCustomFieldsMetadataCadastro*>(leitor.get()));
    const QList<TCustomFieldMetaData> pessoas = leitor->FromModule(ModuloPessoas);
    QStringList ids;
    for (const TCustomFieldMetaData& m : pessoas)
        ids << m.ID;
    EXPECT_EQ(ids, (QStringList{u"118"_s, u"121"_s, u"130"_s, u"131"_s, u"132"_s, u"140"_s}));
    EXPECT_EQ(pessoas[0].Name, u"Categoria"_s);
    EXPECT_EQ(pessoas[0].Kind, tpChoices);
    EXPECT_EQ(pessoas[0].Choices, (QStringList{u"VIP"_s, u"Comum"_s, u"Ocasional"_s}));
    EXPECT_TRUE(pessoas[0].Required);
    EXPECT_EQ(pessoas[2].Kind, tpDate);
    // An inactive field is still delivered, so callers have to look at Active themselves.
    EXPECT_FALSE(pessoas[5].Active);
    EXPECT_EQ(pessoas[0].CreatedAt.date(), QDate(2024, 1, 2));
    EXPECT_TRUE(leitor->FromModule(u"{00000000-0000-0000-0000-000000000001}"_s).isEmpty());
}

TEST_F(CamposCustomizaveis, UmModuloEmOrdemDeIdQualquerQueSejaAOrdemDoServidor)
{
    // This module id belongs to the test alone. It is stored in lower case without braces and
    // asked for in upper case with them, so both spellings must meet.
    const QString modulo = u"7d1c3e50-1a2b-4c3d-8e9f-0a1b2c3d4e5f"_s;
    // The DELETE lets the test run again on the same database. Field 902 is inserted first and has
    // the older date, so neither insertion nor creation order would give the expected 901, 902.
    valorDemo("DELETE FROM campo_customizavel WHERE module_id = '" + modulo.toUtf8() + "'; "
              "INSERT INTO campo_customizavel (id, module_id, name, kind, created_at) VALUES "
              "(902, '" + modulo.toUtf8() + "', 'Segundo', 'text', '2020-01-01'), (901, '" + modulo.toUtf8() +
              "', 'Primeiro', 'numeric', '2021-01-01')");
    TDmCustomFields* dm = GetLookup().Obter<TDmCustomFields>();
    // The shared module may already hold rows read by an earlier test, so it is reopened to see
    // the two new ones.
    dm->cds->ReOpen();
    const QList<TCustomFieldMetaData> m = TCustomFieldsMetadataCadastro().FromModule(u"{7D1C3E50-1A2B-4C3D-8E9F-0A1B2C3D4E5F}"_s);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].ID, u"901"_s);
    EXPECT_EQ(m[1].ID, u"902"_s);
}

TEST_F(CamposCustomizaveis, LinhasDoLogDosCamposCustomizaveis)
{
    // In the second case the new memo lists 131 before 118, so "Visitas" precedes "Categoria"; 999
    // has no definition and yields no line. An unreadable old memo counts as empty.
    struct Caso
    {
        const char* nome;
        QByteArray antes, depois;
        TUpdateKind tipo;
        QString linhas;
    } casos[] = {
        {"data alterada", R"({"130": "2024-01-05T00:00:00.000Z"})", R"({"130": "2024-02-05T00:00:00.000Z"})",
         TUpdateKind::ukModify, u"Cliente desde de \"05/01/2024\" para \"05/02/2024\" "_s},
        {"vários, em ordem do novo", R"({"118": "Comum", "131": 3})", R"({"131": 4, "118": "VIP", "999": "x"})",
         TUpdateKind::ukModify, u"Visitas de \"3\" para \"4\" \r\nCategoria de \"Comum\" para \"VIP\" "_s},
        {"campo removido não é descrito", R"({"118": "Comum", "132": "nota"})", R"({"118": "Comum"})",
         TUpdateKind::ukModify, QString()},
        {"novo campo", R"({})", R"({"132": "nota"})", TUpdateKind::ukModify, u"Observação de \"\" para \"nota\" "_s},
        {"inclusão", QByteArray(), R"({"130": "2024-01-05", "121": 1500.5})", TUpdateKind::ukInsert,
         u"Cliente desde: \"05/01/2024\"\r\nLimite de crédito: \"1500.5\""_s},
        {"memo que não é JSON", R"(não é json)", R"({"118": "VIP"})", TUpdateKind::ukModify, u"Categoria de \"\" para \"VIP\" "_s},
    };
    for (const Caso& c : casos) {
        TMemo memo(c.antes, c.depois, c.tipo == TUpdateKind::ukInsert);
        EXPECT_EQ(memo.log(c.tipo), c.linhas) << c.nome;
    }
    // Equal texts on both sides give an empty log, not a line with the same value twice.
    TMemo igual(R"({"118": "VIP"})", R"({"118": "VIP"})");
    EXPECT_EQ(igual.log(TUpdateKind::ukModify), QString());
    // Without Configurar there is neither field nor module, and the result is an empty text rather
    // than an error.
    TQueryDatasetCustomFieldsLog semCampo;
    EXPECT_EQ(semCampo.GerarLog(TUpdateKind::ukInsert, igual.ds), QString());
}
