/*
 * Checks dataset fields that are created at run time from definitions and keep their values as
 * pairs in a JSON memo column. The fixture registers a fake definition source, then creates the
 * dataset's own fields; Configurar ties a memo to a module and creates that module's fields.
 * Fetched memo text flows into those fields, and an edit of a field is written back into the memo
 * at once. Definitions must be registered before Configurar asks for them, and rows are loaded
 * after it, so the fields exist when the data arrives.
 */
#include "data/QueryDataSetCustomFields.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Pessoas = u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s;
// The same identifier without braces and in lower case. The definitions carry this form, and the
// source below compares it exactly, so a request in another form would find nothing.
const QString PessoasNormal = u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s;
const QString Vendas = u"86847829-6ac9-4fbc-84d5-ef0093dee800"_s;

TCustomFieldMetaData def(const QString& id, const QString& modulo, TCustomFieldKind kind, const QString& criado,
                         bool ativo = true)
{
    TCustomFieldMetaData m;
    m.ID = id;
    m.ModuleID = modulo;
    m.Name = u"Campo "_s + id;
    m.Kind = kind;
    m.Active = ativo;
    // Creation times are midnight UTC, so they differ by whole days and give a clear order.
    m.CreatedAt = QDateTime(QDate::fromString(criado, Qt::ISODate), QTime(0, 0), Qt::UTC);
    // Just the choices kind gets a list; the first test reads it back through the metadata of
    // field 118.
    if (kind == tpChoices)
        m.Choices = {u"VIP"_s, u"Comum"_s};
    return m;
}

// Definitions by module, as the service registry hands them.
class TDefinicoes : public ICustomFieldsMetadata
{
public:
    QList<TCustomFieldMetaData> FromModule(const QString& ModuleID) override
    {
        // Requests are recorded so a test can see the exact form in which the module was asked
        // for.
        pedidos << ModuleID;
        QList<TCustomFieldMetaData> r;
        for (const auto& d : definicoes)
            if (d.ModuleID == ModuleID)
                r << d;
        return r;
    }
    QList<TCustomFieldMetaData> definicoes;
    QStringList pedidos;
};

class QueryDataSetCustomFields : public testing::Test
{
protected:
    void SetUp() override
    {
        defs = std::make_shared<TDefinicoes>();
        // The creation dates are deliberately not in list order, so a field order that merely
        // follows this list would fail. One definition is inactive, one has the name of an
        // existing field and one belongs to the other module.
        defs->definicoes = {
            def(u"118"_s, PessoasNormal, tpChoices, u"2024-01-02"_s),
            def(u"121"_s, PessoasNormal, tpCurrency, u"2023-12-01"_s),
            def(u"130"_s, PessoasNormal, tpDate, u"2024-01-01"_s),
            def(u"131"_s, PessoasNormal, tpNumeric, u"2024-01-03"_s),
            def(u"132"_s, PessoasNormal, tpText, u"2024-01-04"_s),
            def(u"140"_s, PessoasNormal, tpText, u"2022-01-01"_s, false), // inactive
            def(u"NOME"_s, PessoasNormal, tpText, u"2021-01-01"_s),       // a field of the dataset
            def(u"200"_s, Vendas, tpText, u"2024-02-01"_s),
        };
        // The registry is shared by the whole process, so TearDown has to remove the entry or it
        // would reach later tests.
        TAppRegistry::Instance().Add<ICustomFieldsMetadata>(defs, true);
        id = ds.CreateField(u"ID"_s, TFieldType::ftInteger);
        nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 60);
        memo = ds.CreateField(u"CAMPOS"_s, TFieldType::ftWideMemo);
    }
    void TearDown() override { TAppRegistry::Instance().Remove<ICustomFieldsMetadata>(); }

    // Rows as a fetch brings them: ID, NOME and the memo's text.
    void carregar(const QList<QString>& memos)
    {
        // The rows are built in a separate dataset and handed over as a packet, so they arrive in
        // the tested one as unchanged, fetched data. Editing the tested dataset instead would run
        // the write-back into the memo.
        TClientDataSet origem;
        origem.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
        origem.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 60);
        origem.FieldDefs().Add(u"CAMPOS"_s, TFieldType::ftWideMemo);
        origem.CreateDataSet();
        int n = 0;
        for (const QString& m : memos) {
            origem.Append();
            origem.FieldByName(u"ID"_s).setAsInteger(++n);
            origem.FieldByName(u"NOME"_s).setAsString(u"pessoa"_s);
            // A null text leaves the memo null, which is a different case from an empty object.
            if (!m.isNull())
                origem.FieldByName(u"CAMPOS"_s).setAsString(m);
            origem.Post();
        }
        ds.setData(origem.Data());
        ds.First();
    }
    TField& campo(const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }

    std::shared_ptr<TDefinicoes> defs;
    TQueryDataSet ds;
    TField *id = nullptr, *nome = nullptr, *memo = nullptr;
};

TEST_F(QueryDataSetCustomFields, FieldsFollowTheDefinitionsOldestFirstAfterTheDatasetsOwn)
{
    EXPECT_FALSE(ds.CamposCustomizaveis().Ativo());
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    EXPECT_TRUE(ds.CamposCustomizaveis().Ativo());
    // The braced GUID is asked for in its plain form.
    EXPECT_EQ(defs->pedidos, QStringList{PessoasNormal});
    EXPECT_FALSE(memo->Visible());

    QStringList nomes;
    for (int i = 0; i < ds.FieldCount(); ++i)
        nomes << ds.Fields(i)->FieldName();
    // Sorted by creation: 121 (December 2023), 130 (1 January), 118 (2 January), 131 and 132. The
    // inactive 140, the clashing NOME and the other module's 200 get no field.
    EXPECT_EQ(nomes, (QStringList{u"ID"_s, u"NOME"_s, u"CAMPOS"_s, u"121"_s, u"130"_s, u"118"_s, u"131"_s, u"132"_s}));
    EXPECT_EQ(ds.CamposCustomizaveis().Quantidade(), 5);

    const struct
    {
        const char* nome;
        TFieldType tipo;
        int tamanho;
        int tag;
    } casos[] = {
        {"121", TFieldType::ftCurrency, 0, 0},
        {"130", TFieldType::ftDate, 0, 0},
        {"118", TFieldType::ftWideString, 100, TQueryDataSetCustomFields::TagChoices},
        {"131", TFieldType::ftLargeint, 0, 0},
        {"132", TFieldType::ftWideString, 100, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TField& f = campo(c.nome);
        EXPECT_EQ(f.DataType(), c.tipo);
        EXPECT_EQ(f.Size(), c.tamanho);
        EXPECT_EQ(f.Tag(), c.tag);
        EXPECT_EQ(f.FieldKind(), TFieldKind::fkInternalCalc);
        // No provider flags are set, because the server has no column of this name; the values
        // travel inside the memo.
        EXPECT_EQ(f.ProviderFlags(), 0u);
        EXPECT_EQ(f.DisplayLabel(), u"Campo "_s + QString::fromLatin1(c.nome));
        EXPECT_TRUE(ds.CamposCustomizaveis().IsCustomField(f));
        EXPECT_EQ(ds.CamposCustomizaveis().JSONField(f), memo);
    }
    EXPECT_FALSE(ds.CamposCustomizaveis().IsCustomField(*nome));
    // A field that is not bound to a memo has none to return, so the call throws and gives back no
    // null pointer.
    EXPECT_THROW(ds.CamposCustomizaveis().JSONField(*id), EQueryDataSetError);
    EXPECT_EQ(ds.CamposCustomizaveis().Metadatas().value(u"118"_s).Choices, (QStringList{u"VIP"_s, u"Comum"_s}));
}

TEST_F(QueryDataSetCustomFields, FetchedMemosFillTheFields)
{
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    // Pairs without a custom field are skipped: 999 has no definition, and NOME must not overwrite
    // the dataset's own column, checked below. A JSON null gives a null field.
    carregar({u"{\"118\":\"VIP\",\"121\":1500.00,\"130\":\"2024-03-01T00:00:00.000Z\",\"131\":12,"
              u"\"999\":\"sem campo\",\"132\":null,\"NOME\":\"não é um campo customizável\"}"_s,
              QString(), u"{}"_s});
    EXPECT_EQ(campo("118").AsString(), u"VIP"_s);
    EXPECT_EQ(campo("121").AsCurrency(), Currency::fromUnits(1500));
    EXPECT_EQ(campo("130").AsDate(), QDate(2024, 3, 1));
    EXPECT_EQ(campo("131").AsLargeInt(), 12);
    EXPECT_TRUE(campo("132").IsNull());
    EXPECT_EQ(nome->AsString(), u"pessoa"_s);
    // Rows without values, and rows the grid reads without moving the cursor.
    for (int linha : {1, 2}) {
        SCOPED_TRACE(linha);
        // The cursor stays on the first row while rows 1 and 2 are read by their zero-based index,
        // so values of the current row must not show through.
        for (const char* f : {"118", "121", "130", "131", "132"})
            EXPECT_TRUE(ds.valueAt(linha, campo(f)).isNull()) << f;
    }
    EXPECT_EQ(ds.valueAt(0, campo("118")).toString(), u"VIP"_s);
}

TEST_F(QueryDataSetCustomFields, EditsAreWrittenIntoTheMemo)
{
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    carregar({QString(), u"{\"118\":\"VIP\",\"121\":80.00}"_s});

    // An empty memo: the first edit writes one pair.
    ds.Edit();
    campo("121").setAsCurrency(Currency::fromUnits(1500));
    // The memo is already rewritten here, before Post. The amount is written as a number with two
    // decimals.
    EXPECT_EQ(memo->AsString(), u"{\"121\":1500.00}"_s);
    // The memo's rewrite does not bring the old value back into the field.
    EXPECT_EQ(campo("121").AsCurrency(), Currency::fromUnits(1500));
    campo("130").setAsDate(QDate(2024, 3, 1));
    campo("131").setAsLargeInt(7);
    campo("118").setAsString(u"Comum"_s);
    ds.Post();
    // Pairs stand in the order in which they were first set, not in field order: 121, 130, 131,
    // 118.
    EXPECT_EQ(memo->AsString(), u"{\"121\":1500.00,\"130\":\"2024-03-01T00:00:00.000Z\",\"131\":7,\"118\":\"Comum\"}"_s);
    EXPECT_EQ(campo("121").AsCurrency(), Currency::fromUnits(1500));
    EXPECT_EQ(campo("118").AsString(), u"Comum"_s);

    ds.Next();
    ds.Edit();
    campo("118").Clear();
    // Clearing a field takes its pair out; no null is left behind in the memo.
    EXPECT_EQ(memo->AsString(), u"{\"121\":80.00}"_s);
    campo("118").setAsString(u"VIP"_s);
    // Set again: at the end.
    EXPECT_EQ(memo->AsString(), u"{\"121\":80.00,\"118\":\"VIP\"}"_s);
    ds.Cancel();
    // Cancel brings back the fetched text exactly, with 118 in front again, and the field follows
    // it.
    EXPECT_EQ(memo->AsString(), u"{\"118\":\"VIP\",\"121\":80.00}"_s);
    EXPECT_EQ(campo("118").AsString(), u"VIP"_s);
}

TEST_F(QueryDataSetCustomFields, AMemoChangedDirectlyLeavesNoStaleValue)
{
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    carregar({u"{\"118\":\"VIP\",\"121\":80.00}"_s});
    ds.Edit();
    // Here the memo is written without going through the fields. The text has no pair for 118, so
    // the old VIP has to go, and 121 must change from 80 to 5.
    memo->setAsString(u"{\"121\":5}"_s);
    ds.Post();
    EXPECT_TRUE(campo("118").IsNull());
    EXPECT_EQ(campo("121").AsCurrency(), Currency::fromUnits(5));
}

TEST_F(QueryDataSetCustomFields, AMemoThatIsNoObjectRefusesTheEdit)
{
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    carregar({u"{}"_s});
    ds.Edit();
    memo->setAsString(u"[1,2]"_s);
    // An array has no place for a named pair. The edit throws and the memo keeps its text, so
    // nothing the user has there is lost.
    EXPECT_THROW(campo("132").setAsString(u"x"_s), EConvertError);
    EXPECT_EQ(memo->AsString(), u"[1,2]"_s);
    ds.Cancel();
}

TEST_F(QueryDataSetCustomFields, ConditionsAreWrittenAgainstTheMemo)
{
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    // Each condition reads its pair out of the memo and casts it to the type of the field: numeric
    // for currency, bigint, date or text. Dates are written day first, a quote inside a text is
    // doubled, and the null test takes no value.
    const struct
    {
        const char* campo;
        TQueryCondition condicao;
        QVariant valor;
        QString esperado;
    } casos[] = {
        {"121", qcEqual, QVariant(1500), u"(CAST((#CAMPOS# ->> '121') AS numeric) = 1500)"_s},
        {"131", qcMajor, QVariant(3), u"(CAST((#CAMPOS# ->> '131') AS bigint) > 3)"_s},
        {"130", qcEqual, QVariant(QDate(2024, 3, 1)), u"(CAST((#CAMPOS# ->> '130') AS date) = '01/03/2024')"_s},
        {"118", qcEqual, QVariant(u"O'Brien"_s), u"(CAST((#CAMPOS# ->> '118') AS text) = 'O''Brien')"_s},
        {"132", qcIsNull, QVariant(), u"(CAST((#CAMPOS# ->> '132') AS text) IS NULL)"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        // Without this the conditions of earlier cases would pile up in the WHERE text.
        ds.ClearConditions();
        ds.AddCondition(&campo(c.campo), c.condicao, c.valor);
        EXPECT_EQ(ds.Where(), c.esperado);
    }
}

TEST_F(QueryDataSetCustomFields, TwoModulesInOneDataset)
{
    TField* venda = ds.CreateField(u"VENDA_CAMPOS"_s, TFieldType::ftWideMemo);
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    ds.CamposCustomizaveis().Configurar(venda, Vendas);
    // Five fields from the first module and one from the second.
    EXPECT_EQ(ds.CamposCustomizaveis().Quantidade(), 6);
    EXPECT_EQ(ds.CamposCustomizaveis().JSONField(campo("200")), venda);
    EXPECT_EQ(ds.CamposCustomizaveis().JSONField(campo("118")), memo);
}

TEST_F(QueryDataSetCustomFields, AnIdDefinedTwiceBindsNothing)
{
    TField* venda = ds.CreateField(u"VENDA_CAMPOS"_s, TFieldType::ftWideMemo);
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    // The clash is added after the first binding, so it shows up only when the second module is
    // bound. That call must fail as a whole: one module stays bound, and 118 keeps its first
    // definition.
    defs->definicoes << def(u"118"_s, Vendas, tpText, u"2024-05-01"_s);
    EXPECT_THROW(ds.CamposCustomizaveis().Configurar(venda, Vendas), EValidationError);
    EXPECT_EQ(ds.CamposCustomizaveis().ModulesFields().size(), 1);
    EXPECT_EQ(ds.CamposCustomizaveis().Metadatas().value(u"118"_s).ModuleID, PessoasNormal);
}

TEST_F(QueryDataSetCustomFields, ReloadingPicksUpNewDefinitions)
{
    ds.CamposCustomizaveis().Configurar(memo, Pessoas);
    // One definition goes and one comes, so the count stays at five. The new one is dated 2020,
    // older than the others in use, and therefore moves to the front.
    defs->definicoes.removeIf([](const TCustomFieldMetaData& d) { return d.ID == u"131"_s; });
    defs->definicoes << def(u"150"_s, PessoasNormal, tpText, u"2020-01-01"_s);
    ds.CamposCustomizaveis().Recarregar();
    EXPECT_EQ(ds.FindField(u"131"_s), nullptr);
    EXPECT_EQ(ds.CamposCustomizaveis().Fields().front()->FieldName(), u"150"_s);
    EXPECT_EQ(ds.CamposCustomizaveis().Quantidade(), 5);
    // Loading after the reload proves that the new field is bound to the memo and not merely
    // present.
    carregar({u"{\"150\":\"novo\"}"_s});
    EXPECT_EQ(campo("150").AsString(), u"novo"_s);
}

} // namespace
