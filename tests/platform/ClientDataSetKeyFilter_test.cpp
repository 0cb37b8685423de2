/*
 * Checks that filters on key fields show the right rows, in the right order, while the records
 * behind them change. Cursors cloned from one dataset share its records: one edits, others hold a
 * filter, and an unfiltered one is walked to give the expected ids. The first test runs a long
 * chain of edits over several keys, the second compares many filter texts with fixed answers, the
 * third uses other field types and a large set of masters, and the last moves one cursor from
 * filter to filter, including texts that are refused.
 */
#include "DataSetTestUtil.h"

#include <functional>
#include <gtest/gtest.h>

// Key filters (a detail following its master: FIELD='value') find their records through an index
// kept with the shared records. Every view is checked against a walk of an unfiltered cursor of
// the same order (keys of the order all differ, so ties cannot tell the views apart), after each
// kind of edit that can move a record into or out of a key.
namespace {

// ID integer, MESTRE string, SUB integer, VALOR currency.
void criarDetalhesChave(TClientDataSet& ds)
{
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger, 0, true);
    ds.FieldDefs().Add(u"MESTRE"_s, TFieldType::ftString, 40);
    ds.FieldDefs().Add(u"SUB"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.CreateDataSet();
}

// No value leaves MESTRE null, while an empty text is written as such: the two are different keys
// and the tests tell them apart. The row is posted but not merged, so it stays a pending insert
// until the caller merges.
void acrescentarDetalhe(TClientDataSet& ds, int id, const std::optional<QString>& mestre, int sub, int64_t cents)
{
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(id);
    if (mestre)
        ds.FieldByName(u"MESTRE"_s).setAsString(*mestre);
    ds.FieldByName(u"SUB"_s).setAsInteger(sub);
    ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(cents));
    ds.Post();
}

void irParaDetalhe(TClientDataSet& ds, int id) { ASSERT_TRUE(ds.Locate(u"ID"_s, id)) << id; }

void trocarMestre(TClientDataSet& ds, int id, const std::optional<QString>& mestre)
{
    irParaDetalhe(ds, id);
    ds.Edit();
    if (mestre)
        ds.FieldByName(u"MESTRE"_s).setAsString(*mestre);
    else
        ds.FieldByName(u"MESTRE"_s).Clear();
    ds.Post();
}

// The ids a filter would show, walking every record of a cursor with the same order.
QList<int> esperadoPorVarredura(TClientDataSet& todos, const std::function<bool(TClientDataSet&)>& aceita)
{
    QList<int> out;
    for (todos.First(); !todos.Eof(); todos.Next())
        if (aceita(todos))
            out.push_back(todos.FieldByName(u"ID"_s).AsInteger());
    return out;
}

std::function<bool(TClientDataSet&)> doMestre(const QString& mestre)
{
    return [mestre](TClientDataSet& d) {
        const TField& f = d.FieldByName(u"MESTRE"_s);
        // The null test keeps a null key apart from the empty one, whatever text AsString gives
        // for null.
        return !f.IsNull() && f.AsString() == mestre;
    };
}

// The last three are the empty key, an accented one and one with a letter outside Latin-1.
const QStringList kMestresChave{u"A"_s, u"B"_s, u""_s, u"São Paulo"_s, u"Ωmega"_s};

struct TPassoChave
{
    const char* nome;
    std::function<void(TClientDataSet& ds)> fazer;
    // Server values reach only the cursor they were written through: the kept views filter anew.
    bool soNoCursor = false;
};

} // namespace

TEST(ClientDataSetKeyFilter, ViewsOfEveryKeyFollowEachKindOfEdit)
{
    for (const QString& indice : {QString(), u"VALOR"_s}) {
        SCOPED_TRACE(indice.toStdString());
        TClientDataSet ds;
        criarDetalhesChave(ds);
        // VALOR differs in every row, so ordering by it leaves one possible order. Record 4 has a
        // null key and record 5 an empty one.
        acrescentarDetalhe(ds, 1, u"A"_s, 1, 300);
        acrescentarDetalhe(ds, 2, u"B"_s, 1, 100);
        acrescentarDetalhe(ds, 3, u"A"_s, 2, 200);
        acrescentarDetalhe(ds, 4, std::nullopt, 1, 120);
        acrescentarDetalhe(ds, 5, u""_s, 1, 50);
        acrescentarDetalhe(ds, 6, u"São Paulo"_s, 3, 10);
        ds.MergeChangeLog();

        TClientDataSet todos;
        todos.CloneCursor(ds, true);
        todos.setIndexFieldNames(indice);
        // One cursor kept on each key while the others edit, and one whose filter is set anew.
        std::vector<std::unique_ptr<TClientDataSet>> fixos;
        for (const QString& m : kMestresChave) {
            auto c = std::make_unique<TClientDataSet>();
            c->CloneCursor(ds, true);
            c->setIndexFieldNames(indice);
            c->setFilter(u"MESTRE='"_s + m + u"'"_s);
            c->setFiltered(true);
            fixos.push_back(std::move(c));
        }
        TClientDataSet novo;
        novo.CloneCursor(ds, true);
        novo.setIndexFieldNames(indice);
        novo.setFiltered(true);

        // For each key, checks the cursor that was open during the edit and then one filtered just
        // now, so a view that missed the edit and an index that lost a record show up as separate
        // failures.
        auto conferir = [&](const char* passo) {
            SCOPED_TRACE(passo);
            for (int i = 0; i < kMestresChave.size(); ++i) {
                const QList<int> e = esperadoPorVarredura(todos, doMestre(kMestresChave[i]));
                EXPECT_EQ(ids(*fixos[size_t(i)]), e) << "mantido em " << kMestresChave[i].toStdString();
                EXPECT_EQ(fixos[size_t(i)]->RecordCount(), e.size());
                novo.setFilter(u"MESTRE='"_s + kMestresChave[i] + u"'"_s);
                EXPECT_EQ(ids(novo), e) << "filtrado agora em " << kMestresChave[i].toStdString();
                novo.setFilter(QString());
            }
        };

        // Shared by reference between the step that marks the save point and the step that returns
        // to it, so the first must run before the second.
        int savePoint = 0;
        // The steps form one history and cannot be reordered freely. Record 1 moves from A to B
        // early on so that the later revert has to bring it back to A, and record 2 must still be
        // in B when the save point is taken.
        const std::vector<TPassoChave> passos{
            {"inicial", [](TClientDataSet&) {}},
            {"acrescentado em A", [](TClientDataSet& d) { acrescentarDetalhe(d, 7, u"A"_s, 1, 150); }},
            {"inserido no meio, em B",
             [](TClientDataSet& d) {
                 irParaDetalhe(d, 2);
                 d.Insert();
                 d.FieldByName(u"ID"_s).setAsInteger(8);
                 d.FieldByName(u"MESTRE"_s).setAsString(u"B"_s);
                 d.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(110));
                 d.Post();
             }},
            {"chave trocada de A para B", [](TClientDataSet& d) { trocarMestre(d, 1, u"B"_s); }},
            {"chave anulada", [](TClientDataSet& d) { trocarMestre(d, 3, std::nullopt); }},
            {"nula passa a vazia", [](TClientDataSet& d) { trocarMestre(d, 4, u""_s); }},
            {"texto fora do Latin-1", [](TClientDataSet& d) { trocarMestre(d, 5, u"Ωmega"_s); }},
            {"edição cancelada",
             [](TClientDataSet& d) {
                 irParaDetalhe(d, 2);
                 d.Edit();
                 // Cancelled before any post, so record 2 must stay under B and not appear under
                 // A.
                 d.FieldByName(u"MESTRE"_s).setAsString(u"A"_s);
                 d.Cancel();
             }},
            {"excluído", [](TClientDataSet& d) {
                 irParaDetalhe(d, 6);
                 d.Delete();
             }},
            {"ponto de gravação marcado", [&savePoint](TClientDataSet& d) { savePoint = d.SavePoint(); }},
            {"mais edições depois do ponto",
             [](TClientDataSet& d) {
                 // Returning to the save point has to undo both kinds of change: record 2 goes
                 // back to B and record 9 disappears.
                 trocarMestre(d, 2, u"A"_s);
                 acrescentarDetalhe(d, 9, u"B"_s, 2, 15);
             }},
            {"de volta ao ponto", [&savePoint](TClientDataSet& d) { d.setSavePoint(savePoint); }},
            {"registro revertido",
             [](TClientDataSet& d) {
                 irParaDetalhe(d, 1);
                 d.RevertRecord();
             }},
            {"valores do servidor trocam a chave",
             [](TClientDataSet& d) {
                 irParaDetalhe(d, 8);
                 d.AtualizarValoresServidor({{&d.FieldByName(u"MESTRE"_s), u"São Paulo"_s}});
             },
             true},
            {"alterações aceitas", [](TClientDataSet& d) { d.MergeChangeLog(); }},
            {"excluído e aceito",
             [](TClientDataSet& d) {
                 irParaDetalhe(d, 7);
                 d.Delete();
                 d.MergeChangeLog();
             }},
            {"novo depois da compactação", [](TClientDataSet& d) { acrescentarDetalhe(d, 10, u"A"_s, 1, 1); }},
            {"alterações desfeitas",
             [](TClientDataSet& d) {
                 // Record 10 is an unmerged insert, so cancelling does not return it to A but
                 // removes it.
                 trocarMestre(d, 10, u"B"_s);
                 d.CancelUpdates();
             }},
            {"linhas buscadas a mais",
             [](TClientDataSet& d) {
                 // The rows come from a separate dataset with no pending changes. Record 11 must
                 // show under A and record 12, whose key is null, under no key.
                 TClientDataSet outro;
                 criarDetalhesChave(outro);
                 acrescentarDetalhe(outro, 11, u"A"_s, 1, 5);
                 acrescentarDetalhe(outro, 12, std::nullopt, 1, 6);
                 outro.MergeChangeLog();
                 d.AppendData(outro.Data());
             }},
            {"esvaziado e preenchido de novo",
             [](TClientDataSet& d) {
                 d.EmptyDataSet();
                 // Entries left over from the emptied records would show here as extra rows under
                 // A or B.
                 acrescentarDetalhe(d, 13, u"B"_s, 1, 5);
                 acrescentarDetalhe(d, 14, u"A"_s, 1, 4);
             }},
        };
        for (const TPassoChave& p : passos) {
            p.fazer(ds);
            if (p.soNoCursor)
                for (auto& c : fixos) {
                    // Switching the flag off and on makes each kept view be built again.
                    c->setFiltered(false);
                    c->setFiltered(true);
                }
            conferir(p.nome);
        }
    }
}

TEST(ClientDataSetKeyFilter, FiltersOfSeveralFieldsAndTheOnesAnIndexCannotAnswer)
{
    TClientDataSet ds;
    criarDetalhesChave(ds);
    acrescentarDetalhe(ds, 1, u"A"_s, 1, 100);
    acrescentarDetalhe(ds, 2, u"a"_s, 2, 150);
    acrescentarDetalhe(ds, 3, u"A"_s, 2, 200);
    acrescentarDetalhe(ds, 4, u"AB"_s, 2, 150);
    acrescentarDetalhe(ds, 5, std::nullopt, 2, 150);
    acrescentarDetalhe(ds, 6, u"B"_s, 1, 150);
    ds.MergeChangeLog();

    struct Caso
    {
        QString filtro;
        TFilterOptions opcoes;
        QList<int> ids;
    };
    // Null passes neither MESTRE<>'B' nor not MESTRE='A', so record 5 is missing from both, and
    // MESTRE='' does not find it while MESTRE=NULL does. A final asterisk stands for any ending:
    // 'A*' takes 1, 3 and 4, but with foNoPartialCompare it is plain text and takes none. The last
    // case matches a text literal against an integer field.
    const std::vector<Caso> casos{
        {u"MESTRE='A'"_s, 0, {1, 3}},
        {u"MESTRE='A' and SUB=2"_s, 0, {3}},
        {u"SUB=2 and MESTRE='A'"_s, 0, {3}},
        {u"(SUB=2 and VALOR=1.50) and MESTRE<>'B'"_s, 0, {2, 4}},
        {u"SUB = 2"_s, 0, {2, 3, 4, 5}},
        {u"VALOR = 1.50"_s, 0, {2, 4, 5, 6}},
        {u"MESTRE='A' or SUB=1"_s, 0, {1, 3, 6}},
        {u"not MESTRE='A'"_s, 0, {2, 4, 6}},
        {u"MESTRE='A'"_s, foCaseInsensitive, {1, 2, 3}},
        {u"MESTRE='A*'"_s, 0, {1, 3, 4}},
        {u"MESTRE='A*'"_s, foNoPartialCompare, {}},
        {u"MESTRE=''"_s, 0, {}},
        {u"MESTRE=NULL"_s, 0, {5}},
        {u"MESTRE='C'"_s, 0, {}},
        {u"SUB='2' and MESTRE='AB'"_s, 0, {4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro.toStdString() + " opções " + std::to_string(c.opcoes));
        ds.setFilterOptions(c.opcoes);
        ds.setFilter(c.filtro);
        ds.setFiltered(true);
        EXPECT_EQ(ids(ds), c.ids);
        ds.setFiltered(false);
    }

    // A record filter event still has the last word on the records the index finds.
    ds.setFilterOptions(0);
    ds.setFilter(u"MESTRE='A'"_s);
    // The key leaves records 1 and 3; record 1 holds exactly 100 cents, which is not above the
    // limit, so 3 remains.
    ds.OnFilterRecord = [](TDataSet& d, bool& aceita) { aceita = d.FieldByName(u"VALOR"_s).AsCurrency() > Currency::fromCents(100); };
    ds.setFiltered(true);
    EXPECT_EQ(ids(ds), (QList<int>{3}));
    // Records pending deletion show only to a cursor that asks for them.
    ds.OnFilterRecord = nullptr;
    ds.setFiltered(false);
    irParaDetalhe(ds, 3);
    ds.Delete();
    ds.setFiltered(true);
    EXPECT_EQ(ids(ds), (QList<int>{1}));
    // The key still applies to deleted records, and 3 is the one under A.
    ds.setStatusFilter(usbDeleted);
    EXPECT_EQ(ids(ds), (QList<int>{3}));
}

TEST(ClientDataSetKeyFilter, KeysOfOtherTypesAndAMasterWalkingItsDetails)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger, 0, true);
    ds.FieldDefs().Add(u"MESTRE_ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"DATA"_s, TFieldType::ftDate);
    ds.FieldDefs().Add(u"ATIVO"_s, TFieldType::ftBoolean);
    ds.CreateDataSet();
    const int mestres = 300;
    // Master m owns rows m, m + 300 and m + 600. As 300 is even, the three share their parity, so
    // ATIVO has one value for all of a master's rows.
    for (int i = 0; i < mestres * 3; ++i) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(i);
        ds.FieldByName(u"MESTRE_ID"_s).setAsInteger(i % mestres);
        ds.FieldByName(u"DATA"_s).setAsDate(QDate(2026, 1, 1).addDays(i % 7));
        ds.FieldByName(u"ATIVO"_s).setAsBoolean(i % 2 == 0);
        ds.Post();
    }
    ds.MergeChangeLog();

    struct Caso
    {
        QString filtro;
        qsizetype quantos;
        int primeiro;
    };
    // The date is two days after the start, so it falls on i = 2, 9 and so on up to 898, which
    // makes 129 rows. A key of 7.5 must match no integer rather than be rounded to 7 or 8.
    for (const Caso& c : std::vector<Caso>{{u"DATA='2026-01-03'"_s, 129, 2},
                                           {u"ATIVO=True and MESTRE_ID=8"_s, 3, 8},
                                           {u"ATIVO=False and MESTRE_ID=8"_s, 0, -1},
                                           {u"MESTRE_ID=7.5"_s, 0, -1},
                                           {u"MESTRE_ID=-1"_s, 0, -1}}) {
        SCOPED_TRACE(c.filtro.toStdString());
        ds.setFilter(c.filtro);
        ds.setFiltered(true);
        const QList<int> achados = ids(ds);
        EXPECT_EQ(achados.size(), c.quantos);
        if (!achados.isEmpty()) {
            EXPECT_EQ(achados.front(), c.primeiro);
        }
    }

    // A master moving row by row while each of its rows gets one more detail: every view holds
    // exactly the master's details, the new one last.
    ds.setFiltered(false);
    for (int m = 0; m < mestres; ++m) {
        ds.setFilter(u"MESTRE_ID="_s + QString::number(m));
        ds.setFiltered(true);
        ds.Append();
        // Ids from 10000 stay clear of the 900 rows already there. For m = 5 the view must be 5,
        // 305, 605 and 10005.
        ds.FieldByName(u"ID"_s).setAsInteger(10000 + m);
        ds.FieldByName(u"MESTRE_ID"_s).setAsInteger(m);
        ds.Post();
        const QList<int> esperados{m, m + mestres, m + 2 * mestres, 10000 + m};
        // Stops at the first master that differs instead of reporting up to 300 of them.
        if (ids(ds) != esperados) {
            ADD_FAILURE() << "mestre " << m;
            break;
        }
        // Merging on every third turn makes the filter work over pending inserts as well as over
        // merged records.
        if (m % 3 == 0)
            ds.MergeChangeLog();
    }
}

// One cursor whose filter text moves from key to key, with rows added between the moves: each
// view equals a walk of every row, whether the new text only swaps the literal or needs another
// kind of comparison (a prefix, another field, more terms, a doubled apostrophe).
TEST(ClientDataSetKeyFilter, AFilterMovingBetweenKeysShowsEachKeysRows)
{
    for (const bool parcial : {true, false}) {
        SCOPED_TRACE(parcial ? "partial compare" : "exact compare");
        TClientDataSet ds;
        criarDetalhesChave(ds);
        // The last key is the letter A followed by a real asterisk, which an exact comparison must
        // find by itself and a prefix comparison takes together with A and AB. Record 3 alone gets
        // SUB 2.
        const std::optional<QString> mestres[] = {u"A"_s, u"B"_s, u"O'Hara"_s, std::nullopt, u"AB"_s, u"A*"_s};
        for (int i = 0; i < 6; ++i)
            acrescentarDetalhe(ds, i + 1, mestres[i], i == 2 ? 2 : 1, 100);
        TClientDataSet todos;
        todos.CloneCursor(ds, true);
        if (!parcial)
            ds.setFilterOptions(foNoPartialCompare);
        ds.setFiltered(true);

        struct Passo
        {
            QString filtro;
            // No function means that setFilter must throw. An acrescentar without a value adds no
            // row at all, not a row with a null key.
            std::function<bool(TClientDataSet&)> aceita;
            std::optional<QString> acrescentar; // the key of a row added after the view is checked
        };
        const auto comeca = [](const QString& prefixo) {
            return [prefixo](TClientDataSet& d) {
                const TField& f = d.FieldByName(u"MESTRE"_s);
                return !f.IsNull() && f.AsString().startsWith(prefixo);
            };
        };
        const auto subUm = [](TClientDataSet& d) { return d.FieldByName(u"SUB"_s).AsInteger() == 1; };
        // Order matters, as added rows stay for the later steps. With partial compare 'A*' shows
        // 1, 5, 6 and 100, the last one added by the first step; with exact compare it shows just
        // 6. Two apostrophes inside a literal stand for one, so 'B''' is the key B'.
        const std::vector<Passo> passos{
            {u"MESTRE='A'"_s, doMestre(u"A"_s), u"A"_s},
            {u"MESTRE='novo'"_s, doMestre(u"novo"_s), u"novo"_s},
            {u"MESTRE='novo'"_s, doMestre(u"novo"_s), std::nullopt},
            {u"MESTRE='A'"_s, doMestre(u"A"_s), std::nullopt},
            {u"MESTRE='O''Hara'"_s, doMestre(u"O'Hara"_s), u"O'Hara"_s},
            {u"MESTRE='B'"_s, doMestre(u"B"_s), std::nullopt},
            {u"MESTRE='A*'"_s, parcial ? comeca(u"A"_s) : doMestre(u"A*"_s), std::nullopt},
            {u"MESTRE='B'"_s, doMestre(u"B"_s), std::nullopt},
            {u"MESTRE=''"_s, doMestre(u""_s), u""_s},
            {u"MESTRE='ausente'"_s, doMestre(u"ausente"_s), std::nullopt},
            {u"MESTRE='A' and SUB=1"_s, [&](TClientDataSet& d) { return doMestre(u"A"_s)(d) && subUm(d); }, u"A"_s},
            {u"MESTRE='B'"_s, doMestre(u"B"_s), std::nullopt},
            {u"MESTRE='B'''"_s, doMestre(u"B'"_s), u"B'"_s},
            {u"MESTRE='B''"_s, nullptr, u"C"_s}, // unterminated: refused, the former filter kept
            {u"MESTREX='B'"_s, nullptr, std::nullopt}, // no such field
            {u"MESTRE='novo'"_s, doMestre(u"novo"_s), std::nullopt},
            {u"SUB='1'"_s, subUm, std::nullopt},
            {u"MESTRE='A'"_s, doMestre(u"A"_s), std::nullopt},
        };
        int proximo = 100;
        // The expected view and the rule behind it come from the last accepted filter and must
        // still hold after a refusal: the row with key C, added after the unterminated text, is
        // judged by the filter for B' and stays out of view.
        QList<int> anterior;
        std::function<bool(TClientDataSet&)> aceita;
        for (const Passo& p : passos) {
            SCOPED_TRACE(p.filtro.toStdString());
            if (p.aceita) {
                ds.setFilter(p.filtro);
                aceita = p.aceita;
                anterior = esperadoPorVarredura(todos, aceita);
            } else {
                EXPECT_THROW(ds.setFilter(p.filtro), EDatabaseError);
            }
            EXPECT_EQ(ids(ds), anterior);
            if (p.acrescentar) {
                acrescentarDetalhe(ds, proximo++, *p.acrescentar, 1, 10);
                // The filter is not set again after the row is added, so the view must take the
                // row in, or leave it out, on its own.
                anterior = esperadoPorVarredura(todos, aceita);
                EXPECT_EQ(ids(ds), anterior) << "after adding a row";
            }
        }
    }
}
