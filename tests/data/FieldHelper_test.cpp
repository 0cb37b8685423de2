/*
 * Exercises the field helpers on small in-memory client datasets, moving records through browse,
 * edit, insert and delete. The change checks depend on both the dataset state and the record's
 * update status, so each scenario first prepares those and then asks about single fields and the
 * whole record. Later tests cover previous values, conditional assignment and JSON kept in a memo
 * field.
 */
#include "DataSetTestData.h"

#include "data/FieldHelper.h"

#include <functional>

namespace {
using F = TFieldHelper;
}

TEST(FieldHelperAlterado, FollowsStateAndUpdateStatus)
{
    // The two flags are the expected answers of Alterado for NOME and VALOR once preparar has run.
    struct Caso
    {
        const char* nome;
        std::function<void(TClientDataSet&)> preparar;
        bool nome_, valor;
    };
    const Caso casos[] = {
        {"browse, unmodified", [](TClientDataSet&) {}, false, false},
        {"browse, modified: only the changed field",
         [](TClientDataSet& ds) {
             ds.Edit();
             ds.FieldByName(u"NOME"_s).setAsString(u"Outro"_s);
             ds.Post();
         },
         true, false},
        {"browse, modified back to the fetched value",
         [](TClientDataSet& ds) {
             // Two posted edits in a row: the first changes NOME, the second restores it and
             // clears VALOR. NOME then counts as unchanged, so the comparison is with the fetched
             // value and not with the previous post.
             ds.Edit();
             ds.FieldByName(u"NOME"_s).setAsString(u"Outro"_s);
             ds.Post();
             ds.Edit();
             ds.FieldByName(u"NOME"_s).setAsString(u"Nome 1"_s);
             ds.FieldByName(u"VALOR"_s).Clear();
             ds.Post();
         },
         false, true},
        {"browse, inserted and posted: assigned fields",
         [](TClientDataSet& ds) {
             ds.Append();
             ds.FieldByName(u"NOME"_s).setAsString(u"Novo"_s);
             ds.Post();
         },
         true, false},
        {"insert state",
         [](TClientDataSet& ds) {
             // Without the Post of the case above, the same assignment is not reported: a record
             // still being inserted has no changed fields for Alterado.
             ds.Append();
             ds.FieldByName(u"NOME"_s).setAsString(u"Novo"_s);
         },
         false, false},
        {"edit state, value differs",
         [](TClientDataSet& ds) {
             ds.Edit();
             ds.FieldByName(u"VALOR"_s).setAsCurrency(reais("1.01"));
         },
         false, true},
        {"edit state, same value assigned",
         [](TClientDataSet& ds) {
             ds.Edit();
             ds.FieldByName(u"NOME"_s).setAsString(u"Nome 1"_s);
         },
         false, false},
        {"edit state of a record changed before",
         [](TClientDataSet& ds) {
             // Nothing is assigned after the second Edit. NOME is still reported because the
             // change posted earlier counts against the fetched value.
             ds.Edit();
             ds.FieldByName(u"NOME"_s).setAsString(u"Outro"_s);
             ds.Post();
             ds.Edit();
         },
         true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new dataset for each case keeps one case's change log out of the next.
        TClientDataSet ds;
        preencher(ds, linhasPadrao(2));
        c.preparar(ds);
        EXPECT_EQ(F::Alterado(ds.FieldByName(u"NOME"_s)), c.nome_);
        EXPECT_EQ(F::Alterado(ds.FieldByName(u"VALOR"_s)), c.valor);
        EXPECT_EQ(TDataSetHelper::RegistroAlterado(ds), c.nome_ || c.valor);
        // The list given to RegistroAlterado names fields to ignore. With both changeable fields
        // ignored, the record counts as unchanged in each case.
        EXPECT_FALSE(TDataSetHelper::RegistroAlterado(ds, {&ds.FieldByName(u"NOME"_s), &ds.FieldByName(u"VALOR"_s)}));
        // Here the list works the other way and names the fields to look at. ID is not touched by
        // the cases, so the answer follows VALOR alone.
        EXPECT_EQ(TDataSetHelper::AlgumAlterado(ds, {&ds.FieldByName(u"ID"_s), &ds.FieldByName(u"VALOR"_s)}), c.valor);
    }
}

TEST(FieldHelperAlterado, DeletedRecordInBrowseIsRefused)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(2));
    ds.Delete();
    // The filter brings the deleted record into view as the current one. Without it the dataset
    // would stand on the remaining row, which is unmodified, and nothing would be thrown.
    ds.setStatusFilter(usbDeleted);
    ASSERT_EQ(ds.RecordCount(), 1);
    try {
        F::Alterado(ds.FieldByName(u"NOME"_s));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"UpdateStatus não suportado."_s);
    }
}

TEST(FieldHelper, InsertStateVariantsAndPreviousValues)
{
    TClientDataSet ds;
    preencher(ds, {{1, u"a"_s, std::nullopt}});
    TField& nome = ds.FieldByName(u"NOME"_s);
    TField& valor = ds.FieldByName(u"VALOR"_s);

    EXPECT_TRUE(F::ValorAnteriorVazio(valor));
    EXPECT_FALSE(F::ValorAnteriorVazio(nome));
    EXPECT_EQ(F::ValorAtual(nome).toString(), u"a"_s);
    // ValorAtual must see the value still being edited. Cancel then drops it, so the insert checks
    // below start from an untouched row.
    ds.Edit();
    nome.setAsString(u"b"_s);
    EXPECT_EQ(F::ValorAtual(nome).toString(), u"b"_s);
    ds.Cancel();

    ds.Append();
    // During an insert, AlteradoOuPreenchido needs a value in the field, while AlteradoOuInserindo
    // is true for an empty one as well.
    EXPECT_FALSE(F::AlteradoOuPreenchido(nome));
    EXPECT_TRUE(F::AlteradoOuInserindo(nome));
    EXPECT_TRUE(F::ValorAnteriorVazio(nome));
    nome.setAsString(u"novo"_s);
    EXPECT_TRUE(F::AlteradoOuPreenchido(nome));
    EXPECT_FALSE(F::Alterado(nome));
    // Post ends the insert state, so the unassigned VALOR no longer counts while NOME does as a
    // changed field. The previous value stays empty because the row was never fetched.
    ds.Post();
    EXPECT_FALSE(F::AlteradoOuInserindo(valor));
    EXPECT_TRUE(F::AlteradoOuInserindo(nome));
    EXPECT_TRUE(F::ValorAnteriorVazio(nome));

    TClientDataSet b;
    b.FieldDefs().Add(u"ATIVO"_s, TFieldType::ftBoolean);
    b.FieldDefs().Add(u"FLAG"_s, TFieldType::ftString, 5);
    b.CreateDataSet();
    for (bool v : {true, false}) {
        b.Append();
        b.FieldByName(u"ATIVO"_s).setAsBoolean(v);
        b.FieldByName(u"FLAG"_s).setAsString(v ? u"True"_s : u"0"_s);
        b.Post();
    }
    // Merging turns the two inserted rows into fetched ones. Unmerged they would have no previous
    // value, as NOME showed above, and the true checks would fail.
    b.MergeChangeLog();
    b.First();
    EXPECT_TRUE(F::ValorAnteriorBooleano(b.FieldByName(u"ATIVO"_s)));
    EXPECT_TRUE(F::ValorAnteriorBooleano(b.FieldByName(u"FLAG"_s)));
    b.Next();
    EXPECT_FALSE(F::ValorAnteriorBooleano(b.FieldByName(u"ATIVO"_s)));
    EXPECT_FALSE(F::ValorAnteriorBooleano(b.FieldByName(u"FLAG"_s)));
    // The new row has no previous value, so the answer is false although the current value is
    // true.
    b.Append();
    b.FieldByName(u"ATIVO"_s).setAsBoolean(true);
    EXPECT_FALSE(F::ValorAnteriorBooleano(b.FieldByName(u"ATIVO"_s)));
}

TEST(FieldHelper, ConditionalAssignments)
{
    TClientDataSet ds;
    preencher(ds, {{1, u"a"_s, std::nullopt}});
    TField& valor = ds.FieldByName(u"VALOR"_s);
    TField& data = ds.FieldByName(u"DATA"_s);
    ds.Edit();
    // Zero is skipped in both the floating and the Currency overload, leaving the field null. The
    // test is for difference from zero, not for being positive, so -2.5 is stored.
    F::DefinirSeDiferenteDeZero(valor, 0.0);
    F::DefinirSeDiferenteDeZero(valor, Currency());
    EXPECT_TRUE(valor.IsNull());
    F::DefinirSeDiferenteDeZero(valor, reais("-2.5"));
    EXPECT_EQ(valor.AsCurrency(), reais("-2.5"));
    // The field already holds -2.5, so the 7 is refused. It is accepted only after DefinirNulo has
    // emptied the field.
    F::DefinirSeNulo(valor, QVariant::fromValue(reais("7")));
    EXPECT_EQ(valor.AsCurrency(), reais("-2.5"));
    F::DefinirNulo(valor);
    F::DefinirSeNulo(valor, QVariant::fromValue(reais("7")));
    EXPECT_EQ(valor.AsCurrency(), reais("7"));

    const QDateTime padrao(QDate(2024, 3, 1), QTime(8, 0));
    EXPECT_EQ(F::DataOuPadrao(data, padrao), padrao);
    data.setAsDateTime(QDateTime(QDate(2023, 1, 2), QTime(10, 30)));
    EXPECT_EQ(F::DataOuPadrao(data, padrao), QDateTime(QDate(2023, 1, 2), QTime(10, 30)));

    EXPECT_TRUE(F::EstaEm(valor, {&data, &valor}));
    EXPECT_FALSE(F::EstaEm(valor, {&data}));
    ds.Post();
    EXPECT_EQ(F::Valores(ds.FieldByName(u"NOME"_s)), QStringList{u"a"_s});
}

TEST(FieldHelper, JsonPairInMemoReplacesTheKeyAndEscapesNonAscii)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"DADOS"_s, TFieldType::ftWideMemo);
    ds.CreateDataSet();
    ds.Append();
    TField& memo = ds.FieldByName(u"DADOS"_s);
    struct Caso
    {
        const char* nome;
        QString antes;
        QVariant valor;
        QString depois;
    };
    // Values are stored as JSON strings, so the number 12 becomes "12". A replaced key moves to
    // the end: with k and z present, setting k leaves z first. Text that can't be parsed is
    // discarded rather than reported.
    const Caso casos[] = {
        {"empty memo", u""_s, u"VIP"_s, uR"({"k":"VIP"})"_s},
        {"broken text starts over", u"{nao json"_s, 12, uR"({"k":"12"})"_s},
        {"key already there is replaced", uR"({"k":"1","z":2})"_s, u"São"_s, uR"({"z":2,"k":"S\u00e3o"})"_s},
        {"money as its text", u"{}"_s, QVariant::fromValue(reais("1500")), uR"({"k":"1500"})"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        memo.setAsString(c.antes);
        F::DefinirValorJSON(memo, u"k"_s, c.valor);
        EXPECT_EQ(memo.AsString(), c.depois);
    }
}
