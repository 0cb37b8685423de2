/*
 * Checks the dataset helper functions on small in-memory datasets: loops, searches, totals, lists,
 * labels, mass writes and structure copies. Tests fill a dataset with known rows, run a helper and
 * then compare both its result and what it left behind. Much of the checking concerns that second
 * part: current record, filter, event handlers and disabled controls must come back, also when the
 * work passed in throws. Misuse, such as a field of another dataset, is expected to end in an
 * assertion.
 */
#include "DataSetTestData.h"

#include "data/HashUtils.h"

#include <functional>
#include <stdexcept>

namespace {
using H = TDataSetHelper;

// Looks the field up by name at each call and returns a reference to the dataset's own field, so
// changes made through it stay in effect.
TField& campo(TDataSet& ds, const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)); }
} // namespace

TEST(DataSetHelperForEach, StopFlagEndsTheLoopAndThePositionComesBack)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(5));
    // Starts away from the first record, to show that the loop begins at the top anyway and comes
    // back to 4 afterwards.
    ds.setRecNo(4);
    QList<int> visitados;
    bool controlesDesligados = false;
    H::ForEach(ds, [&](bool& parar) {
        // Sampled inside the loop, since the controls are enabled again by the time ForEach
        // returns.
        controlesDesligados = ds.ControlsDisabled();
        visitados << idAtual(ds);
        // The flag is read after the record's work, so the third record is still visited and the
        // fourth is not.
        parar = visitados.size() == 3;
    });
    EXPECT_EQ(visitados, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(controlesDesligados);
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(idAtual(ds), 4);

    int n = 0;
    // The form without a flag always runs to the end: five records, five calls.
    H::ForEach(ds, [&] { ++n; });
    EXPECT_EQ(n, 5);
    EXPECT_EQ(idAtual(ds), 4);
}

TEST(DataSetHelperForEach, ErrorInTheLoopGivesBackPositionAndControls)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(4));
    ds.setRecNo(2);
    EXPECT_THROW(H::ForEach(ds, [&] {
        // Fails on record 3 after starting from 2, so ending on 2 shows that the position is
        // restored on the error path.
        if (idAtual(ds) == 3)
            throw EDatabaseError(u"falhou"_s);
    }), EDatabaseError);
    EXPECT_EQ(idAtual(ds), 2);
    EXPECT_FALSE(ds.ControlsDisabled());

    // A record the failed work left in edit is not posted by moving away from it.
    EXPECT_THROW(H::ForEach(ds, [&] {
        if (idAtual(ds) == 3) {
            ds.Edit();
            campo(ds, "NOME").setAsString(u"meio feito"_s);
            throw std::runtime_error("falhou");
        }
    }), std::runtime_error);
    // Going back to record 2 would post the half-done edit, so here the position stays on 3 and
    // only the controls are restored. The caller decides whether to cancel.
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(idAtual(ds), 3);
    EXPECT_FALSE(ds.ControlsDisabled());
    ds.Cancel();
    // Zero changes after Cancel confirm that the unfinished name was not posted on the way out.
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST(DataSetHelperForEach, LoopThatDeletesVisitsEveryRecordOnce)
{
    // After a deletion the next record becomes the current one, so a loop that then moved on would
    // skip it. With "first two", deleting 1 brings up 2, which must still be visited. The "last"
    // case covers a deletion with no record following.
    struct Caso
    {
        const char* nome;
        std::function<bool(int)> excluir;
        QList<int> restantes;
    };
    const Caso casos[] = {
        {"all", [](int) { return true; }, {}},
        {"even", [](int id) { return id % 2 == 0; }, {1, 3, 5}},
        {"odd", [](int id) { return id % 2 == 1; }, {2, 4}},
        {"last", [](int id) { return id == 5; }, {1, 2, 3, 4}},
        {"first two", [](int id) { return id <= 2; }, {3, 4, 5}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TClientDataSet ds;
        preencher(ds, linhasPadrao(5));
        QList<int> visitados;
        H::ForEach(ds, [&] {
            // Read before the deletion, because afterwards the cursor stands on another record.
            const int id = idAtual(ds);
            visitados << id;
            if (c.excluir(id))
                ds.Delete();
        });
        EXPECT_EQ(visitados, (QList<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(idsDe(ds), c.restantes);
        EXPECT_FALSE(ds.ControlsDisabled());
    }
}

TEST(DataSetHelperForEach, EmptyOrClosedDatasetAndMissingProcedure)
{
    TClientDataSet vazio;
    preencher(vazio, {});
    int n = 0;
    H::ForEach(vazio, [&] { ++n; });
    TClientDataSet fechado;
    // A closed dataset is treated like an empty one: no call and no error.
    H::ForEach(fechado, [&] { ++n; });
    EXPECT_EQ(n, 0);
    // A missing procedure is refused even though the dataset has no record to call it for.
    EXPECT_DBHELPERS_ASSERT(H::ForEach(vazio, H::TProc()));
}

TEST(DataSetHelperForEach, WithoutFilterWalksHiddenRecordsAndRestoresTheFilter)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(5));
    // Hides records 1 and 2. The loop must reach them all the same, and afterwards the count must
    // be 3 again with record 5 current.
    ds.setFilter(u"ID > 2"_s);
    ds.setFiltered(true);
    ds.Last();
    QList<int> visitados;
    H::ForEachSemFiltro(ds, [&] { visitados << idAtual(ds); });
    EXPECT_EQ(visitados, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(idAtual(ds), 5);

    QList<int> semFiltro;
    // The filter text itself is empty during the work, not just switched off, and both the text
    // and the switch come back after the error.
    EXPECT_THROW(H::ExecutarSemFiltro(ds, [&] {
        semFiltro = idsDe(ds);
        EXPECT_TRUE(ds.Filter().isEmpty());
        throw EDatabaseError(u"x"_s);
    }), EDatabaseError);
    EXPECT_EQ(semFiltro, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ds.Filter(), u"ID > 2"_s);
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(idsDe(ds), (QList<int>{3, 4, 5}));
}

TEST(DataSetHelper, PostWithoutEventsDetachesAndRestoresTheHandlers)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(2));
    int antes = 0, depois = 0;
    ds.BeforePost = [&](TDataSet&) { ++antes; };
    ds.AfterPost = [&](TDataSet&) { ++depois; };
    ds.Edit();
    campo(ds, "NOME").setAsString(u"X"_s);
    // The edit is really posted, as the new name shows, but neither handler is called.
    H::PostSemEventos(ds);
    EXPECT_EQ(antes + depois, 0);
    EXPECT_EQ(campo(ds, "NOME").AsString(), u"X"_s);
    // The work fails while the handlers are detached; the normal Post that follows counts one call
    // of each, so they were put back.
    EXPECT_THROW(H::ExecutarSemEventosPost(ds, [] { throw EDatabaseError(u"x"_s); }), EDatabaseError);
    ds.Edit();
    ds.Post();
    EXPECT_EQ(antes, 1);
    EXPECT_EQ(depois, 1);
}

TEST(DataSetHelper, KeepingPositionLocatesTheKeyAfterTheWork)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(4));
    ds.setRecNo(3);
    // Reordering and moving to the first record would lose the place; the record is found again by
    // its key, 3, and not by its row number.
    EXPECT_TRUE(H::ExecutarMantendoPosicao(ds, [&] {
        ds.setIndexFieldNames(u"NOME"_s);
        ds.setIndexDescFields(u"NOME"_s);
        ds.First();
    }, campo(ds, "ID")));
    EXPECT_EQ(idAtual(ds), 3);
    EXPECT_FALSE(ds.ControlsDisabled());
    // The work deletes the very record whose key was remembered, so it cannot be found and the
    // result is false.
    EXPECT_FALSE(H::ExecutarMantendoPosicao(ds, [&] { ds.Delete(); }, campo(ds, "ID")));
    TClientDataSet outro;
    preencher(outro, linhasPadrao(1));
    // The key field has to belong to the dataset being worked on.
    EXPECT_DBHELPERS_ASSERT(H::ExecutarMantendoPosicao(ds, [] {}, campo(outro, "ID")));
}

TEST(DataSetHelper, LocateByPredicateStaysOnTheMatchOrReturns)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(5));
    ds.setRecNo(2);
    // A match leaves the cursor on the record found; a miss goes back to where it was.
    EXPECT_TRUE(H::LocalizarPor(ds, [&] { return idAtual(ds) == 4; }));
    EXPECT_EQ(idAtual(ds), 4);
    EXPECT_FALSE(H::LocalizarPor(ds, [&] { return idAtual(ds) == 9; }));
    EXPECT_EQ(idAtual(ds), 4);
    // Only answers the question: the cursor returns to 4 after a hit as well as after a miss.
    EXPECT_TRUE(H::Existe(ds, [&] { return idAtual(ds) == 1; }));
    EXPECT_FALSE(H::Existe(ds, [&] { return idAtual(ds) == 9; }));
    EXPECT_EQ(idAtual(ds), 4);
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not serve as a predicate.
    EXPECT_THROW(H::LocalizarPor(ds, [&]() -> bool { throw EDatabaseError(u"x"_s); }), EDatabaseError);
    EXPECT_EQ(idAtual(ds), 4);
    EXPECT_FALSE(ds.ControlsDisabled());

    EXPECT_TRUE(H::LocalizarPorCampos(ds, {&campo(ds, "ID"), &campo(ds, "NOME")}, {2, u"Nome 2"_s}));
    EXPECT_EQ(idAtual(ds), 2);
    // Every field has to match in the same record: 2 exists and so does Nome 3, but not together.
    EXPECT_FALSE(H::LocalizarPorCampos(ds, {&campo(ds, "ID"), &campo(ds, "NOME")}, {2, u"Nome 3"_s}));
}

TEST(DataSetHelper, ExtremesSkipNullsAndAreNullWithoutValues)
{
    // An invalid QVariant as the expected value means that there was nothing to compare. Nulls are
    // skipped and not taken as zero: null, 3 and -7.5 give a maximum of 3 and a minimum of -7.5.
    struct Caso
    {
        const char* nome;
        std::vector<std::optional<Currency>> valores;
        QVariant max, min;
    };
    const auto c = [](const char* t) { return QVariant::fromValue(reais(t)); };
    const Caso casos[] = {
        {"no records", {}, QVariant(), QVariant()},
        {"3 7 5", {reais("3"), reais("7"), reais("5")}, c("7"), c("3")},
        {"null first", {std::nullopt, reais("3"), reais("-7.5")}, c("3"), c("-7.5")},
        {"only nulls", {std::nullopt, std::nullopt}, QVariant(), QVariant()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TClientDataSet ds;
        preencher(ds, linhasComValores(k.valores));
        const QVariant mx = H::Max(ds, campo(ds, "VALOR")), mn = H::Min(ds, campo(ds, "VALOR"));
        EXPECT_EQ(mx.isValid(), k.max.isValid());
        EXPECT_EQ(mn.isValid(), k.min.isValid());
        // Testing max is enough for both, since in each case the two extremes are either both
        // present or both absent.
        if (k.max.isValid()) {
            EXPECT_EQ(mx.value<Currency>(), k.max.value<Currency>());
            EXPECT_EQ(mn.value<Currency>(), k.min.value<Currency>());
        }
    }
    TClientDataSet ds;
    preencher(ds, {{3, u"b"_s, {}}, {7, u"C"_s, {}}, {5, u"a"_s, {}}});
    EXPECT_EQ(H::Max(ds, campo(ds, "ID")).toInt(), 7);
    // Text is compared by character code, where capitals come before small letters, so C is lower
    // than a and b.
    EXPECT_EQ(H::Min(ds, campo(ds, "NOME")).toString(), u"C"_s);
}

TEST(DataSetHelper, SumsAreExactToTheCentWithNullsAndNegatives)
{
    TClientDataSet ds;
    preencher(ds, {{1, u"a"_s, reais("0.10")},
                   {2, u"b"_s, std::nullopt},
                   {3, u"c"_s, reais("0.20")},
                   {4, u"d"_s, reais("-0.05")},
                   {5, u"e"_s, reais("1234567890.1234")}});
    // 0.10 + 0.20 - 0.05 is 0.25, and with 1234567890.1234 the total is 1234567890.3734. The null
    // record adds nothing, and the four decimals survive next to the large amount.
    EXPECT_EQ(H::Sum(ds, campo(ds, "VALOR")), reais("1234567890.3734"));
    EXPECT_EQ(H::SumInteger(ds, campo(ds, "ID")), 15);
    // The condition takes no argument: it reads the dataset, which stands on the record being
    // considered.
    EXPECT_EQ(H::SumCondicional(ds, campo(ds, "VALOR"), [&] { return campo(ds, "VALOR").AsCurrency().sign() < 0; }),
              reais("-0.05"));
    // With no record chosen the sum is zero, whereas the extremes are null in that situation.
    EXPECT_EQ(H::SumCondicional(ds, campo(ds, "VALOR"), [] { return false; }), Currency());
    EXPECT_DBHELPERS_ASSERT(H::Sum(ds, campo(ds, "NOME")));
    // The integer sum refuses a currency field and does not drop the decimals silently.
    EXPECT_DBHELPERS_ASSERT(H::SumInteger(ds, campo(ds, "VALOR")));

    // Floating values add in money precision, not as binary fractions.
    TClientDataSet f;
    f.FieldDefs().Add(u"F"_s, TFieldType::ftFloat);
    f.CreateDataSet();
    // In binary, 0.1 + 0.2 - 0.3 leaves about 5.6e-17 and not zero, so a plain double total could
    // miss 0.7.
    for (double v : {0.1, 0.2, -0.3, 0.7}) {
        f.Append();
        f.FieldByName(u"F"_s).setAsFloat(v);
        f.Post();
    }
    EXPECT_EQ(H::Sum(f, f.FieldByName(u"F"_s)), reais("0.7"));
}

TEST(DataSetHelper, CountByValueInEachRelationship)
{
    TClientDataSet ds;
    preencher(ds, {{1, u"a"_s, reais("5")}, {2, u"b"_s, reais("5")}, {3, u"c"_s, reais("6")},
                   {4, u"d"_s, std::nullopt}, {5, u"e"_s, reais("-1")}});
    struct Caso
    {
        TVariantRelationship relacao;
        int n;
    };
    const QVariant cinco = QVariant::fromValue(reais("5"));
    // Each of the five records falls under exactly one relationship to 5: two are equal, -1 is
    // less, 6 is greater, and the null one, which has no order, is the only one counted as
    // vrNotEqual. A plain "different from" would have given 3.
    for (const Caso& c : {Caso{TVariantRelationship::vrEqual, 2}, Caso{TVariantRelationship::vrLessThan, 1},
                          Caso{TVariantRelationship::vrGreaterThan, 1}, Caso{TVariantRelationship::vrNotEqual, 1}}) {
        SCOPED_TRACE(int(c.relacao));
        EXPECT_EQ(H::ContarPorValor(ds, campo(ds, "VALOR"), cinco, c.relacao), c.n);
    }
    // Without a relationship equality is used, and a null value counts the null records.
    EXPECT_EQ(H::ContarPorValor(ds, campo(ds, "VALOR"), QVariant()), 1);
    EXPECT_EQ(H::ContarPorValor(ds, campo(ds, "ID"), 3, TVariantRelationship::vrGreaterThan), 2);
}

TEST(DataSetHelper, StringListOptions)
{
    TClientDataSet ds;
    preencher(ds, {{1, u"B"_s, {}}, {2, u"A"_s, {}}, {3, u"B"_s, {}}, {4, u""_s, {}}, {5, u"O'Hara"_s, {}},
                   {6, u"b"_s, {}}});
    // loUnique also sorts. Case is ignored for the order but not for equality, so the two B
    // entries become one while b stays beside it. loQuoted doubles an inner apostrophe, as in
    // 'O''Hara', and turns an empty text into a pair of quotes unless loSkipEmpty removes it
    // first.
    struct Caso
    {
        const char* nome;
        TListOptions opcoes;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"none", 0, {u"B"_s, u"A"_s, u"B"_s, u""_s, u"O'Hara"_s, u"b"_s}},
        {"unique", loUnique, {u""_s, u"A"_s, u"B"_s, u"b"_s, u"O'Hara"_s}},
        {"skip empty", loSkipEmpty, {u"B"_s, u"A"_s, u"B"_s, u"O'Hara"_s, u"b"_s}},
        {"quoted", loQuoted, {u"'B'"_s, u"'A'"_s, u"'B'"_s, u"''"_s, u"'O''Hara'"_s, u"'b'"_s}},
        {"unique skip empty", loUnique | loSkipEmpty, {u"A"_s, u"B"_s, u"b"_s, u"O'Hara"_s}},
        {"all", loUnique | loSkipEmpty | loQuoted, {u"'A'"_s, u"'B'"_s, u"'b'"_s, u"'O''Hara'"_s}},
    };
    ds.setRecNo(4);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(H::ToStringList(ds, campo(ds, "NOME"), c.opcoes), c.esperado);
        EXPECT_EQ(H::ToStringArray(ds, campo(ds, "NOME"), c.opcoes), c.esperado);
    }
    // Still on the record chosen before the loop, after twelve lists were built.
    EXPECT_EQ(idAtual(ds), 4);
    EXPECT_EQ(H::ValoresCampo(ds, campo(ds, "ID")), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    TClientDataSet outro;
    preencher(outro, linhasPadrao(1));
    EXPECT_DBHELPERS_ASSERT(H::ToStringList(ds, campo(outro, "NOME")));
}

TEST(DataSetHelper, FillListUsesDisplayTextsSortedAndReplacesTheList)
{
    TClientDataSet ds;
    preencher(ds, {{1, u"b"_s, {}}, {2, u"a"_s, {}}, {3, u"b"_s, {}}});
    // Makes the display text differ from the stored one, so capitals in the list show which of the
    // two was used.
    campo(ds, "NOME").OnGetText = [](TField& f, QString& t, bool) { t = f.AsString().toUpper(); };
    QStringList lista{u"antigo"_s};
    // The last argument drops repeats: b, a, b gives A and B, and with false A, B, B. The list is
    // sorted in both cases, and its earlier content is gone.
    H::PreencherLista(ds, lista, campo(ds, "NOME"), true);
    EXPECT_EQ(lista, (QStringList{u"A"_s, u"B"_s}));
    H::PreencherLista(ds, lista, campo(ds, "NOME"), false);
    EXPECT_EQ(lista, (QStringList{u"A"_s, u"B"_s, u"B"_s}));
}

TEST(DataSetHelper, CommonValueOfAllRecords)
{
    // The result has two parts. It is unassigned only when there are no records; assigned with an
    // invalid value means that the records differ or are null. A null counts as a value here, so
    // null and 5 have nothing in common, in either order.
    struct Caso
    {
        const char* nome;
        std::vector<std::optional<Currency>> valores;
        bool atribuido;
        QVariant valor;
    };
    const Caso casos[] = {
        {"5 5 6", {reais("5"), reais("5"), reais("6")}, true, QVariant()},
        {"5 5", {reais("5"), reais("5")}, true, QVariant::fromValue(reais("5"))},
        {"no records", {}, false, QVariant()},
        {"null null", {std::nullopt, std::nullopt}, true, QVariant()},
        {"null 5", {std::nullopt, reais("5")}, true, QVariant()},
        {"5 null", {reais("5"), std::nullopt}, true, QVariant()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TClientDataSet ds;
        preencher(ds, linhasComValores(k.valores));
        const TFieldValue v = H::ValorComum(ds, campo(ds, "VALOR"));
        EXPECT_EQ(v.assigned, k.atribuido);
        EXPECT_EQ(v.value.isValid(), k.valor.isValid());
        if (k.valor.isValid()) {
            EXPECT_EQ(v.value.value<Currency>(), k.valor.value<Currency>());
        }
    }
}

TEST(DataSetHelper, DisplayLabelsCheckCountAndUntouchedLabelsBeforeChanging)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(1));
    EXPECT_EQ(H::QuantidadeCamposDados(ds), 4);
    // Two labels for a dataset with four data fields: the count check must refuse them before a
    // label is touched.
    const std::vector<std::pair<QString, QString>> dois{{u"ID"_s, u"Código"_s}, {u"NOME"_s, u"Nome"_s}};
#ifdef QT_NO_DEBUG
    // Only this build branch compares the message text; the other leaves the check to the macro.
    try {
        H::DefinirDisplayLabels(ds, dois);
        ADD_FAILURE();
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.message().startsWith(u"cdsTeste: DisplayLabels informados não conferem com a quantidade de campos"_s));
    }
#else
    EXPECT_DBHELPERS_ASSERT(H::DefinirDisplayLabels(ds, dois));
#endif
    EXPECT_EQ(campo(ds, "ID").DisplayLabel(), u"ID"_s);

    // The unknown name comes last on purpose. If labels were set while the names were being looked
    // up, the first three would already have changed when the error came.
    std::vector<std::pair<QString, QString>> quatro{
        {u"ID"_s, u"Código"_s}, {u"NOME"_s, u"Nome"_s}, {u"VALOR"_s, u"Valor"_s}, {u"NADA"_s, u"Data"_s}};
    EXPECT_THROW(H::DefinirDisplayLabels(ds, quatro), EDatabaseError);
    EXPECT_EQ(campo(ds, "ID").DisplayLabel(), u"ID"_s);
    quatro[3].first = u"DATA"_s;
    H::DefinirDisplayLabels(ds, quatro);
    EXPECT_EQ(campo(ds, "ID").DisplayLabel(), u"Código"_s);
    EXPECT_EQ(campo(ds, "DATA").DisplayLabel(), u"Data"_s);
    try {
        // A second run meets labels that no longer equal the field names and is refused at the
        // first of them, ID. This is an ordinary exception and not an assertion, hence the
        // separate clause.
        H::DefinirDisplayLabels(ds, quatro);
        ADD_FAILURE();
    } catch (const EAssertionFailed&) {
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"DisplayLabel não deve ser informado no DataSet. cdsTeste Field: ID DisplayLabel: Código"_s);
    }
}

TEST(DataSetHelper, SetValueOnAllRecordsEvenWhenTheIndexMovesThem)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(5));
    // The index is on the field being written, so each post may move the record. Simply stepping
    // through the index could then skip records or meet them twice.
    ds.setIndexFieldNames(u"VALOR"_s);
    ds.setRecNo(2);
    H::DefinirValorTodos(ds, campo(ds, "VALOR"), QVariant::fromValue(reais("9")));
    EXPECT_EQ(H::ContarPorValor(ds, campo(ds, "VALOR"), QVariant::fromValue(reais("9"))), 5);
    EXPECT_EQ(idAtual(ds), 2);

    int vezes = 0;
    campo(ds, "NOME").OnValidate = [&](TField&) {
        // The third write is refused: the first two records keep Z, the third goes back to browse
        // without it, and the cursor returns to record 2. The helper does not undo the writes
        // already made.
        if (++vezes == 3)
            throw EDatabaseError(u"recusado"_s);
    };
    EXPECT_THROW(H::DefinirValorTodos(ds, campo(ds, "NOME"), u"Z"_s), EDatabaseError);
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(idAtual(ds), 2);
    EXPECT_EQ(H::ContarPorValor(ds, campo(ds, "NOME"), u"Z"_s), 2);
}

TEST(DataSetHelper, SetValueWithoutEventsPutsTheHandlerBack)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(1));
    int mudancas = 0;
    campo(ds, "NOME").OnChange = [&](TField&) { ++mudancas; };
    campo(ds, "VALOR").OnChange = [&](TField&) { ++mudancas; };
    ds.Edit();
    // One value goes to both fields, and an invalid QVariant makes them null.
    H::DefinirValorSemEventos({&campo(ds, "NOME"), &campo(ds, "VALOR")}, QVariant());
    EXPECT_EQ(mudancas, 0);
    EXPECT_TRUE(campo(ds, "NOME").IsNull());
    EXPECT_TRUE(campo(ds, "VALOR").IsNull());
    // An ordinary write counts again, so the handler was only set aside for the call.
    campo(ds, "NOME").setAsString(u"x"_s);
    EXPECT_EQ(mudancas, 1);
    H::DefinirVisivel({&campo(ds, "NOME"), &campo(ds, "ID")}, false);
    EXPECT_FALSE(campo(ds, "NOME").Visible());
    EXPECT_FALSE(campo(ds, "ID").Visible());
    EXPECT_TRUE(campo(ds, "VALOR").Visible());
    // The hash is taken from the names of the visible fields, joined in field order without a
    // separator. With ID and NOME hidden, that leaves VALOR and DATA.
    EXPECT_EQ(H::HashCamposVisiveis(ds), THashUtils::MD5Lower(u"VALORDATA"_s));
}

// Held back for the fields written, and only while they are: a handler of another field the write
// sets off still runs, a write of a held field from it stays quiet, and a refusal lets go too.
TEST(DataSetHelper, MoneyWithoutEventsHoldsBackOnlyTheFieldsWritten)
{
    // Runs the same steps through the single-field form and the array form, which must behave
    // alike.
    for (const bool juntos : {false, true}) {
        SCOPED_TRACE(juntos ? "juntos" : "um a um");
        TClientDataSet ds;
        preencher(ds, linhasPadrao(1));
        TField& valor = campo(ds, "VALOR");
        TField& nome = campo(ds, "NOME");
        int deValor = 0, deNome = 0;
        valor.OnChange = [&](TField&) { ++deValor; };
        nome.OnChange = [&](TField&) {
            ++deNome;
            // Writes back to the field whose write started the chain, while its OnChange is still
            // held.
            valor.setAsCurrency(Currency::fromCents(7));
        };
        valor.OnValidate = [&](TField& f) {
            if (f.AsCurrency() < Currency())
                throw EDatabaseError(u"negativo"_s);
            // Only 300 sets off the chain. The 7 written from the name's handler is validated too
            // but matches neither condition, so the recursion ends there.
            if (f.AsCurrency() == Currency::fromCents(300))
                nome.setAsString(u"validado"_s);
        };
        const auto escrever = [&](Currency c) {
            if (juntos) {
                // Fields and values are passed as parallel arrays; with a single field, the
                // address of the amount serves as the array of values.
                TField* campos[] = {&valor};
                H::DefinirValoresSemEventos(campos, &c);
            } else {
                H::DefinirValorSemEventos(valor, c);
            }
        };
        ds.Edit();
        // 300 is validated, which changes the name, whose handler writes 7 into the amount. So the
        // name's handler runs once, the amount's not at all, and the 7 from the inner write is
        // what remains.
        escrever(Currency::fromCents(300));
        EXPECT_EQ(deNome, 1);
        EXPECT_EQ(deValor, 0);
        EXPECT_EQ(valor.AsCurrency(), Currency::fromCents(7));
        EXPECT_EQ(nome.AsString(), u"validado"_s);
        EXPECT_THROW(escrever(Currency::fromCents(-1)), EDatabaseError);
        EXPECT_EQ(valor.AsCurrency(), Currency::fromCents(7));
        // The hold has to be released on the error path as well, or later writes would stay
        // silent.
        EXPECT_FALSE(valor.OnChangeSuspenso());
        valor.setAsCurrency(Currency::fromCents(400));
        EXPECT_EQ(deValor, 1);
        ds.Post();
        EXPECT_EQ(valor.AsCurrency(), Currency::fromCents(400));
    }
}

TEST(DataSetHelper, DeleteAllCancelAndClearData)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(4));
    H::ExcluirTodos(ds);
    EXPECT_TRUE(ds.IsEmpty());
    // The deletions are logged as four pending changes, which is why cancelling can bring the
    // records back.
    EXPECT_EQ(ds.ChangeCount(), 4);
    EXPECT_FALSE(ds.ControlsDisabled());
    H::CancelarAlteracoes(ds);
    EXPECT_EQ(idsDe(ds), (QList<int>{1, 2, 3, 4}));

    H::OrdenarPorCampos(ds, {&campo(ds, "NOME"), &campo(ds, "ID")});
    EXPECT_EQ(ds.IndexFieldNames(), u"NOME;ID"_s);

    // Clearing also closes the dataset. Cancelling changes on it is then accepted quietly, while
    // deleting from a closed dataset raises an error.
    H::LimparDados(ds);
    EXPECT_FALSE(ds.Active());
    H::CancelarAlteracoes(ds);
    TClientDataSet fechado;
    EXPECT_THROW(H::ExcluirTodos(fechado), EDatabaseError);
}

TEST(DataSetHelper, CopyStructureCreatesFieldsWithDisplayProperties)
{
    TClientDataSet origem;
    preencher(origem, linhasPadrao(1));
    origem.FieldByName(u"NOME"_s).setDisplayLabel(u"Nome do cliente"_s);
    origem.FieldByName(u"NOME"_s).setDisplayWidth(33);
    origem.FieldByName(u"ID"_s).setVisible(false);
    origem.FieldByName(u"DATA"_s).setEditMask(u"99/99/9999"_s);

    TClientDataSet copia;
    // Copies the definitions before the dataset is created; the source record does not come along,
    // as the count of 1 after a single Append shows.
    H::CopiarEstrutura(copia, origem);
    copia.CreateDataSet();
    ASSERT_EQ(copia.FieldCount(), 4);
    EXPECT_EQ(copia.FieldByName(u"NOME"_s).Size(), 40);
    EXPECT_EQ(copia.FieldByName(u"NOME"_s).DisplayLabel(), u"Nome do cliente"_s);
    EXPECT_EQ(copia.FieldByName(u"NOME"_s).DisplayWidth(), 33);
    EXPECT_FALSE(copia.FieldByName(u"ID"_s).Visible());
    EXPECT_EQ(copia.FieldByName(u"DATA"_s).EditMask(), u"99/99/9999"_s);
    EXPECT_EQ(copia.FieldByName(u"VALOR"_s).DataType(), TFieldType::ftCurrency);
    copia.Append();
    copia.FieldByName(u"VALOR"_s).setAsCurrency(reais("1.5"));
    copia.Post();
    EXPECT_EQ(copia.RecordCount(), 1);
    // The copy now has fields and is open, so copying a structure into it again is refused.
    EXPECT_DBHELPERS_ASSERT(H::CopiarEstrutura(copia, origem));
}
