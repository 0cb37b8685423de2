/*
 * Runs the grid helpers, the number comparator and the footer summaries on real views and reads
 * the outcome back as row texts, indexes and selections. Some tests use the six in-memory rows of
 * TVendasTeste, while those of the GridUtilsServidor fixture open TDataSetServidor datasets and
 * count on the customers the server holds. The usual path is dataset, view, columns bound to
 * fields, then a sort, group or selection, then the helper under test. A dataset is declared
 * before the view that shows it, so the view is destroyed first. Row index, record index and key
 * are separate numberings: a key is turned into a record index before a record is selected by it.
 */
#include "GridServidor.h"
#include "GridTestData.h"

#include "forms/ArrayUtils.h"
#include "forms/ComparadorNumeroComDigito.h"
#include "forms/DataControllerCompareHelper.h"
#include "forms/GridFilter.h"
#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/dxControlsSkin.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/cxGridUtils.h"
#include "support/QtPrinters.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ---- comparisons and arrays --------------------------------------------------------------------

struct TCasoComparacao
{
    const char* a;
    const char* b;
    // Compared for equality, so the comparator has to return exactly -1, 0 or 1 and not just a
    // value of the right sign.
    int esperado;
};

// Each text is read as a number and a digit, compared in that order as integers. "12-3" comes
// before "12-10" because 12 ties and 3 < 10, where plain text order would say the opposite.
TEST(ComparadorNumeroComDigito, NumberThenDigitAndTextWithoutDigitsIsZeroZero)
{
    // The first four cases are two pairs given in both directions, which checks that swapping the
    // arguments flips the sign. The rest cover malformed input: a part that is missing or not
    // numeric counts as 0, so "7" equals "7-0", "abc-2" equals "0-2" and "5-x" equals "5-0". With
    // a second hyphen, as in "1-2-3", the digit counts as 0 too.
    const TCasoComparacao casos[] = {
        {"100-1", "99-9", 1},   {"99-9", "100-1", -1}, {"12-3", "12-10", -1}, {"12-10", "12-3", 1},
        {"sem digito", "0-0", 0}, {"", "0", 0},        {"7", "7-0", 0},       {"7-1", "7", 1},
        {"abc-2", "0-2", 0},    {"5-x", "5-0", 0},     {"1-2-3", "1-0", 0},  {" 12-3", "12-3", 0},
    };
    for (const TCasoComparacao& c : casos)
        EXPECT_EQ(TComparadorNumeroComDigito::Comparar(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.esperado)
            << c.a << " x " << c.b;
    // A null value ranks with 0-0 as well, so in a sort nulls fall together with texts that hold
    // no number.
    EXPECT_EQ(TComparadorNumeroComDigito::Comparar(QVariant(), u"0-0"_s), 0);
}

// ValoresIguais sorts its two arguments in place before comparing them, so a caller that needs the
// old order has to pass copies. The checks after each call pin that side effect.
TEST(ArrayUtils, ValoresIguaisSortsBothArraysAndQuotesAsThePlatform)
{
    QStringList a{u"b"_s, u"a"_s}, b{u"a"_s, u"b"_s};
    EXPECT_TRUE(TArrayUtils::ValoresIguais(a, b));
    EXPECT_EQ(a, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(b, (QStringList{u"a"_s, u"b"_s}));
    // Duplicates count: one "a" against two is unequal, although both lists hold the same set of
    // values.
    QStringList c{u"a"_s}, d{u"a"_s, u"a"_s};
    EXPECT_FALSE(TArrayUtils::ValoresIguais(c, d));
    QList<int> x{3, 1, 2}, y{2, 3, 1};
    EXPECT_TRUE(TArrayUtils::ValoresIguais(x, y));
    EXPECT_EQ(x, (QList<int>{1, 2, 3}));
    // Same length and first two values as x, which the call before left as 1, 2, 3; the difference
    // is in the last element alone, 3 against 4.
    QList<int> z{1, 2, 4};
    EXPECT_FALSE(TArrayUtils::ValoresIguais(x, z));
    // An inner quote is doubled and a null string becomes an empty quoted text instead of being
    // dropped, so the result has one entry per input.
    EXPECT_EQ(TArrayUtils::QuotedAllStr({u"O'Brien"_s, QString()}), (QStringList{u"'O''Brien'"_s, u"''"_s}));
    const std::vector<int> numeros{4, 5};
    EXPECT_TRUE(TArrayUtils::Contains(5, numeros));
    EXPECT_FALSE(TArrayUtils::Contains(6, numeros));
}

// The compare helper sorts Tag 25 numbers by number and digit and texts ignoring case.
TEST(DataControllerCompareHelper, DocumentNumbersAndTextsSortTheProgramsWay)
{
    TVendasTeste dados;
    // The tag on the field, not on the column, is what makes the helper treat NUMERO as a number
    // with digit; it is set before the columns are bound.
    dados.ds.FieldByName(u"NUMERO"_s).setTag(25);
    TGridTableView view;
    criarColunas(view, dados.ds);
    // The constructor installs the helper as the compare handler of the view's controller. The
    // test owns the object and deletes it by hand further down, while the view is still alive.
    auto* helper = new TDataControllerCompareHelper(&view);
    EXPECT_EQ(view.DataController()->CompareHandler(), helper);
    // A second helper on the same slot is a programming error.
    EXPECT_THROW(TDataControllerCompareHelper{&view}, EAssertionFailed);
    view.GetColumnByFieldName(u"NUMERO"_s)->SetSortOrder(soAscending);
    // "sem" has no number and ties with "0-0" at zero-zero. The tie keeps the record order, and
    // "sem" (ID 5) precedes "0-0" (ID 6).
    EXPECT_EQ(linhas(view, u"NUMERO"_s), (QStringList{u"sem"_s, u"0-0"_s, u"12-3"_s, u"12-10"_s, u"99-9"_s, u"100-1"_s}));
    // The precomputed keys order as Compare does, pair by pair.
    TGridDataController* dc = view.DataController();
    // Compare receives the column's index in the view, which is also used below to fetch the two
    // values.
    const int item = view.GetColumnByFieldName(u"NUMERO"_s)->Index();
    for (int i = 0; i + 1 < dc->RowCount(); ++i) {
        // After sorting, row i is no longer record i, so the record behind each of the two
        // neighbouring rows is looked up first.
        const int a = dc->Row(i).RecordIndex, b = dc->Row(i + 1).RecordIndex;
        // Zero is allowed as well as a negative result, because the first pair, "sem" and "0-0",
        // is a tie.
        EXPECT_LE(helper->Compare(dc, a, b, item, dc->Value(a, view.Columns(item)), dc->Value(b, view.Columns(item))), 0);
    }
    view.GetColumnByFieldName(u"NUMERO"_s)->SetSortOrder(soNone);
    view.GetColumnByFieldName(u"CLIENTE"_s)->SetGroupIndex(0);
    // Case is ignored when grouping too: "ana", "Ana" and "ana" (IDs 2, 4 and 6) make one group,
    // titled by the spelling of its first record.
    EXPECT_EQ(linhas(view, u"CLIENTE"_s), (QStringList{u"[ana]"_s, u"[Bia]"_s, u"[Caio]"_s}));
    // Deleting the helper has to empty the handler slot, otherwise the controller would keep a
    // pointer to a destroyed object.
    delete helper;
    EXPECT_EQ(view.DataController()->CompareHandler(), nullptr);
}

// The skin object takes over OnLookAndFeelChanged for as long as it lives and chains to the
// handler it found there. Its destructor at the end of the inner block restores that handler.
TEST(dxControlsSkin, CallsThePreviousHandlerFirstAndPutsItBack)
{
    TGridTableView view;
    QStringList chamadas;
    view.OnLookAndFeelChanged = [&](TGridTableView*) { chamadas << u"anterior"_s; };
    {
        TdxControlsSkin skin(&view, [&](TGridTableView*) { chamadas << u"form"_s; });
        view.LookAndFeelChanged();
        EXPECT_EQ(chamadas, (QStringList{u"anterior"_s, u"form"_s}));
    }
    // Cleared so that the list below holds just the calls made after the skin is gone.
    chamadas.clear();
    view.LookAndFeelChanged();
    EXPECT_EQ(chamadas, (QStringList{u"anterior"_s}));
}

// ---- rows of a grid --------------------------------------------------------------------------------

TEST(cxGridUtils, SelecionarPrimeiraLinhaPassesOverGroupRows)
{
    // Grouped by customer and month, the view starts as three collapsed rows: 0 [ana], 1 [Bia], 2
    // [Caio]. No data row is visible, so the first call has nothing to select.
    TVendasTeste dados;
    TGridTableView view;
    criarColunas(view, dados.ds);
    TGridDataController* dc = view.DataController();
    view.GetColumnByFieldName(u"CLIENTE"_s)->SetGroupIndex(0);
    view.GetColumnByFieldName(u"MES"_s)->SetGroupIndex(1);
    // Focus and selection are put on row 1, not row 0, so that an unwanted jump to the first row
    // would show in the checks.
    dc->SetFocusedRowIndex(1);
    dc->ChangeRowSelection(1, true);
    // Only group rows in sight: nothing changes.
    SelecionarPrimeiraLinha(&view);
    EXPECT_EQ(dc->FocusedRowIndex(), 1);
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{1}));
    // Expanding row 0 inserts the two months after it, which moves Março to row 2; the next call
    // depends on that shift.
    dc->Expand(0, false); // ana: [Abril] [Março]
    dc->Expand(2, false); // Março: 4, 6
    SelecionarPrimeiraLinha(&view);
    // The rows are now 0 [ana], 1 [Abril], 2 [Março], 3 the record with ID 4. Row 3 is the first
    // that is not a group, and the former selection of row 1 is replaced.
    EXPECT_EQ(dc->FocusedRowIndex(), 3);
    EXPECT_FALSE(LinhaFocadaEhGrupo(&view));
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{3}));
    // Record 3 is the one with ID 4, since records count from 0; that it equals the row index is a
    // coincidence of this data.
    EXPECT_EQ(dc->FocusedRecordIndex(), 3);
    // Unlike SelecionarPrimeiraLinha, this goes to row 0 even when it is a group row, and moves
    // the selection along.
    IrParaPrimeiro(&view);
    EXPECT_TRUE(LinhaFocadaEhGrupo(&view));
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{0}));
}

TEST(cxGridUtils, ColumnsBySummaryAndEditorKind)
{
    TVendasTeste dados;
    TGridTableView view;
    criarColunas(view, dados.ds);
    TField* valor = &dados.ds.FieldByName(u"VALOR"_s);
    // VALOR gets two footer items, a sum and then a maximum. The sum would be 1295.17, so the
    // 1234.56 read below shows that the item added last is the one returned.
    AdicionarSumarioRodape(&view, {valor, &dados.ds.FieldByName(u"QTD"_s)}, skSum);
    AdicionarSumarioRodape(&view, {valor}, skMax);
    QVariant v;
    ASSERT_TRUE(ObterValorRodape(view.GetColumnByFieldName(u"VALOR"_s), v));
    EXPECT_EQ(v.value<Currency>(), *Currency::parse(u"1234.56")); // the last item under the column
    // A column without a footer item makes the function return false, which the caller must check
    // before using the value.
    EXPECT_FALSE(ObterValorRodape(view.GetColumnByFieldName(u"CLIENTE"_s), v));
    // Columns were created in field order, ID, CLIENTE, MES, VALOR, so index 3 is VALOR. An index
    // past the last column gives a null pointer instead of an error.
    EXPECT_EQ(CampoDaColuna(&view, 3), valor);
    EXPECT_EQ(CampoDaColuna(&view, 99), nullptr);
    DefinirDicaColuna(&view, valor, u"Valor da venda"_s);
    EXPECT_EQ(view.GetColumnByFieldName(u"VALOR"_s)->HeaderHint(), u"Valor da venda"_s);
    DefinirTempoDica(&view, 10000);
    EXPECT_EQ(view.OptionsBehavior.HintHidePause, 10000);
    ConfigurarColunasMoeda({view.GetColumnByFieldName(u"VALOR"_s)});
    // The helper replaces the column's editor properties; the cast proves the type, and the
    // assertion stops the test before a null pointer is used.
    auto* moeda = qobject_cast<TEditItemMoeda*>(view.GetColumnByFieldName(u"VALOR"_s)->Properties());
    ASSERT_TRUE(moeda);
    EXPECT_TRUE(moeda->ImmediatePost());
    EXPECT_FALSE(moeda->Nullable());
    EXPECT_EQ(dados.ds.FieldByName(u"VALOR"_s).DataSet(), &dados.ds);
    // Record 5 is the row with ID 6, worth 1234.56. The new editor also changes the display text,
    // which gains the currency sign and the separators.
    EXPECT_EQ(view.DataController()->DisplayText(5, view.GetColumnByFieldName(u"VALOR"_s)), u"R$ 1.234,56"_s);
    // The list names the columns that stay editable: QTD does, while VALOR, not listed, becomes
    // read-only. QTD is also taken out of the customization choices.
    PermitirEdicaoColunas(&view, {view.GetColumnByFieldName(u"QTD"_s)}, isebAlways);
    EXPECT_TRUE(view.GetColumnByFieldName(u"VALOR"_s)->ReadOnly());
    EXPECT_FALSE(view.GetColumnByFieldName(u"QTD"_s)->ReadOnly());
    EXPECT_FALSE(view.GetColumnByFieldName(u"QTD"_s)->VisibleForCustomization());
    // A grouped column stands beside the sorted one, and the list of sorted columns must still
    // come out empty.
    view.GetColumnByFieldName(u"CLIENTE"_s)->SetGroupIndex(0);
    view.GetColumnByFieldName(u"ID"_s)->SetSortOrder(soDescending);
    LimparOrdenacao(&view);
    EXPECT_TRUE(view.SortedColumns().empty());
    // Removing the column also removes its sum and its maximum from the footer. Of the three items
    // the sum of QTD remains.
    RemoverColunas(&view, {valor});
    EXPECT_EQ(view.GetColumnByFieldName(u"VALOR"_s), nullptr);
    EXPECT_EQ(view.DataController()->Summary().FooterSummaryItemCount(), 1);
}

// The expected height is built by hand from borders, row heights and grid lines, plus a fixed 10
// pixels that are added after any halving.
TEST(cxGridUtils, TwoBandsHalveTheVerticalGridsSummedHeight)
{
    TVerticalGrid grid;
    grid.OptionsView.RowHeight = 20;
    grid.OptionsView.GridLines = glBoth;
    // A height of -1 means that the row has none of its own and takes RowHeight, so the first row
    // is 30 high and the other five 20.
    for (int i = 0; i < 6; ++i)
        grid.AddEditorRow(u"Campo %1"_s.arg(i), QString())->SetHeight(i == 0 ? 30 : -1);
    // Asked of the grid instead of written as a number, so the expectation holds for whatever
    // border the grid has.
    const int borda = 2 * grid.BorderSize();
    // 6 rows: 30 + 5 x 20, lines 6 + 1.
    const int somado = borda + 7 + 130;
    AjustarAlturaVerticalGrid(&grid);
    EXPECT_EQ(grid.height(), somado + 10);
    grid.OptionsView.LayoutStyle = TVerticalGrid::lsBandsView;
    grid.OptionsView.BandsCount = 2;
    AjustarAlturaVerticalGrid(&grid);
    // Dividing by 2.0 keeps the half for rounding. With a border of 1 the sum is 2 + 7 + 130 =
    // 139, so 69.5 rounds to 70 and the height is 80.
    EXPECT_EQ(grid.height(), qRound(somado / 2.0) + 10);
    // One row shown: the lines count 2.
    for (int i = 1; i < grid.RowCount(); ++i)
        grid.Rows(i)->SetVisible(false);
    grid.OptionsView.LayoutStyle = TVerticalGrid::lsSingleRecordView;
    AjustarAlturaVerticalGrid(&grid);
    // The hidden rows add neither height nor lines: one row of 30 has a line above and one below.
    EXPECT_EQ(grid.height(), borda + 2 + 30 + 10);
}

// ---- selected rows over server data ----------------------------------------------------------------

class GridUtilsServidor : public TGridServidorTeste
{
};

// With no row selected the footer sums all twelve customers; once several are selected it sums
// just those. Amounts are compared as Currency, so a binary rounding error could not hide in the
// result.
TEST_F(GridUtilsServidor, FooterSumsTheSelectedMoneyRowsToTheCent)
{
    TDataSetServidor clientes(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    clientes.abrir();
    ASSERT_EQ(clientes.RecordCount(), 12);
    TGridTableView view;
    colunas(view, clientes);
    TGridDataController* dc = view.DataController();
    TGridSummary& s = dc->Summary();
    s.AddFooterSummaryItem(view.GetColumnByFieldName(u"VALOR"_s), skSum);
    // This option makes the summary follow the selection, so each later selection change must
    // recompute the value without another call.
    s.SetOptions(soMultipleSelectedRecords);
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), *Currency::parse(u"1102.27"));
    // Ana Souza 100.50, João 20.00, O'Brien 7.77.
    for (int id : {1, 2, 4})
        dc->ChangeRecordSelection(dc->FindRecordIndexByKey(id), true);
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), *Currency::parse(u"128.27"));
    EXPECT_EQ(s.FooterSummaryText(0), u"128,27"_s);
    // Taking O'Brien out again leaves 100.50 + 20.00 = 120.50, which shows that deselecting
    // updates the sum as well.
    dc->ChangeRecordSelection(dc->FindRecordIndexByKey(4), false);
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), *Currency::parse(u"120.50"));
    EXPECT_EQ(ObterChavesSelecionadas(dc, true), (QStringList{u"1"_s, u"2"_s}));
}

// During the procedure the dataset is filtered to the selected records and indexed by the grid's
// sort. Afterwards filter, index, current record and selection must all be as they were.
TEST_F(GridUtilsServidor, ExecutarComRegistrosSelecionadosInTheGridsOrderAndBack)
{
    TDataSetServidor clientes(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    clientes.abrir();
    TGridTableView view;
    colunas(view, clientes);
    TGridDataController* dc = view.DataController();
    view.GetColumnByFieldName(u"VALOR"_s)->SetSortOrder(soDescending);
    // Selected in an order that is neither that of the keys nor that of the values, so the order
    // seen later can come from the grid's sort alone.
    for (int id : {1, 9, 2})
        dc->ChangeRecordSelection(dc->FindRecordIndexByKey(id), true);
    // Customer 7 is not selected and is therefore filtered out during the run, which makes
    // returning to it a real test of the restore.
    clientes.Locate(u"CLIENTE_ID"_s, 7);
    QList<int> vistos;
    QString indice;
    ExecutarComRegistrosSelecionados(&view, [&] {
        // The index has to be read inside the procedure, because it is gone by the time the call
        // returns.
        indice = clientes.IndexFieldNames();
        for (clientes.First(); !clientes.Eof(); clientes.Next())
            vistos << clientes.FieldByName(u"CLIENTE_ID"_s).AsInteger();
    }, orsSomenteSelecionados | orsManterOrdenacaoGrid);
    EXPECT_EQ(indice, u"VALOR"_s);
    // By descending value: customer 9, then 1 with 100.50, then 2 with 20.00.
    EXPECT_EQ(vistos, (QList<int>{9, 1, 2}));
    // As before: unfiltered, without the index, on the same record, the same selection.
    EXPECT_FALSE(clientes.Filtered());
    EXPECT_TRUE(clientes.IndexFieldNames().isEmpty());
    EXPECT_EQ(clientes.RecordCount(), 12);
    EXPECT_EQ(clientes.FieldByName(u"CLIENTE_ID"_s).AsInteger(), 7);
    EXPECT_EQ(dc->SelectedRecordCount(), 3);
    // The keys come back in row order, 9, 1, 2, and not in the order in which they were selected.
    EXPECT_EQ(ObterChavesSelecionadas(dc, true), (QStringList{u"9"_s, u"1"_s, u"2"_s}));

    // A memo sort makes no "GridSort": the dataset keeps its own order.
    view.GetColumnByFieldName(u"VALOR"_s)->SetSortOrder(soNone);
    view.GetColumnByFieldName(u"CAMPOS_ADICIONAIS"_s)->SetSortOrder(soAscending);
    EXPECT_TRUE(CamposIndiceOrdenacaoGrid(&view).first.isEmpty());
    // Emptied because the same list collects the second run; the index text needs no reset, being
    // assigned anew.
    vistos.clear();
    ExecutarComRegistrosSelecionados(&view, [&] {
        indice = clientes.IndexFieldNames();
        for (clientes.First(); !clientes.Eof(); clientes.Next())
            vistos << clientes.FieldByName(u"CLIENTE_ID"_s).AsInteger();
    }, orsSomenteSelecionados | orsManterOrdenacaoGrid);
    EXPECT_TRUE(indice.isEmpty());
    // Without an index the selected records come in the dataset's own order, 1, 2, 9.
    EXPECT_EQ(vistos, (QList<int>{1, 2, 9}));
}

// With options 0 the procedure runs over what the grid shows, selected or not. An error thrown in
// it goes to the screens' exception handler instead of the caller, and the dataset is still
// restored.
TEST_F(GridUtilsServidor, AllRowsWhenAskedAndAnErrorOfTheProcedureIsShownAndCleanedUp)
{
    TDataSetServidor clientes(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    clientes.abrir();
    TGridTableView view;
    colunas(view, clientes);
    TGridDataController* dc = view.DataController();
    view.GetColumnByFieldName(u"ATIVO"_s)->SetGroupIndex(0); // two collapsed groups
    // The filter belongs to the grid, not to the dataset, so the five remaining rows must be
    // carried over to the dataset for the procedure to see them.
    dc->Filter().AddItem(view.GetColumnByFieldName(u"VALOR"_s), foLess, QVariant::fromValue(Currency::fromUnits(5)));
    int registros = 0;
    std::vector<QString> mostrados;
    {
        // The recorder is limited to this block because its destructor resets the handler; the
        // messages are copied out before it goes.
        TExcecoesMostradas excecoes;
        ExecutarComRegistrosSelecionados(&view, [&] {
            // Counted before the throw, so the number survives the error.
            registros = clientes.RecordCount();
            throw EValidationError(u"Falhou no meio"_s);
        }, 0);
        mostrados = excecoes.mensagens;
    }
    // Every row the grid shows (its filter kept 3, 5, 7, 8, 10), groups expanded for it.
    EXPECT_EQ(registros, 5);
    EXPECT_EQ(mostrados, (std::vector<QString>{u"Falhou no meio"_s}));
    EXPECT_FALSE(clientes.Filtered());
    EXPECT_EQ(clientes.RecordCount(), 12);
    // The grid's groups as the user left them.
    EXPECT_EQ(valores(view, u"VALOR"_s).size(), 2);
}

TEST_F(GridUtilsServidor, RegistrosSelecionadosExcluidosWalksAllRowsUnfiltered)
{
    // Customers of this run: two deleted, one active.
    TDataSetServidor novos(u"dspArvoreCliente"_s, u"CLIENTE_ID"_s);
    // A condition that is false for every row opens the dataset empty, so it holds nothing but the
    // records appended below.
    novos.abrir(u"1 = 0"_s);
    QStringList chaves;
    for (const char* excluido : {"1", "1", "0"}) {
        novos.Append();
        // emplace_back returns a reference to the stored key, so the same new key goes into the
        // list and into the record.
        novos.f(u"CLIENTE_ID"_s).setAsString(chaves.emplace_back(novaChaveGrid()));
        novos.f(u"NOME"_s).setAsString(u"Cliente grade"_s);
        novos.f(u"EXCLUIDO"_s).setAsString(QString::fromLatin1(excluido));
        novos.Post();
    }
    // The rows have to be on the server before the second dataset reads them, so a failed update
    // stops the test here.
    ASSERT_EQ(novos.ApplyUpdates(0), 0);

    TDataSetServidor clientes(u"dspArvoreCliente"_s, u"CLIENTE_ID"_s);
    // Limited to the three new keys, so other customers on the server cannot change the outcome.
    clientes.abrir(u"#CLIENTE_ID# IN ("_s + TArrayUtils::QuotedAllStr(chaves).join(u',') + u')');
    clientes.setExcluidoField(&clientes.f(u"EXCLUIDO"_s));
    TGridTableView view;
    colunas(view, clientes);
    TGridDataController* dc = view.DataController();
    bool filtrou = false;
    // The flag is or-ed, so it stays true once the dataset has been scrolled while filtered. That
    // tells which of the two ways the function walked the rows.
    clientes.AfterScroll = [&](TDataSet& d) { filtrou |= d.Filtered(); };
    dc->SelectAll();
    // False because one of the three selected customers is active. As all rows are selected no
    // filter is needed, and the flag must still be unset.
    EXPECT_FALSE(RegistrosSelecionadosExcluidos(&view));
    EXPECT_FALSE(filtrou);
    EXPECT_EQ(dc->SelectedRecordCount(), 3);
    // Only the two deleted ones selected: through the selection filter.
    dc->ClearSelection();
    dc->ChangeRecordSelection(dc->FindRecordIndexByKey(chaves[0]), true);
    dc->ChangeRecordSelection(dc->FindRecordIndexByKey(chaves[1]), true);
    // A part of the rows is selected, so the filter is used, and both of them are deleted.
    EXPECT_TRUE(RegistrosSelecionadosExcluidos(&view));
    EXPECT_TRUE(filtrou);
    EXPECT_EQ(dc->SelectedRecordCount(), 2);
}

// The view runs on NOME as its key, while the state is saved under CLIENTE_ID. The helper has to
// swap the key for the reopening and put NOME back, even when the procedure throws.
TEST_F(GridUtilsServidor, PreservarEstadoGridPutsTheKeysBackAlsoAfterAnError)
{
    TDataSetServidor clientes(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    clientes.abrir();
    TGridTableView view;
    colunas(view, clientes);
    TGridDataController* dc = view.DataController();
    dc->SetKeyFieldNames(u"NOME"_s);
    // Looked up by name because NOME is the key at this point; the record found is customer 9.
    dc->SetFocusedRecordIndex(dc->FindRecordIndexByKey(u"Ana Paula Souza"_s));
    dc->ChangeRowSelection(dc->FocusedRowIndex(), true);
    PreservarEstadoGrid(&view, [&] { clientes.ReOpen(); }, u"CLIENTE_ID"_s);
    EXPECT_EQ(dc->KeyFieldNames(), u"NOME"_s);
    EXPECT_EQ(dc->Value(dc->FocusedRecordIndex(), view.GetColumnByFieldName(u"CLIENTE_ID"_s)).toInt(), 9);
    EXPECT_EQ(dc->SelectedRecordCount(), 1);
    // Here the error does reach the caller, unlike in ExecutarComRegistrosSelecionados, after the
    // key fields are restored.
    EXPECT_THROW(PreservarEstadoGrid(&view, [] { throw EValidationError(u"x"_s); }, u"CLIENTE_ID"_s), EValidationError);
    EXPECT_EQ(dc->KeyFieldNames(), u"NOME"_s);

    // Several views: the state of each comes back after the one procedure.
    TDataSetServidor outros(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    outros.abrir();
    TGridTableView outra;
    colunas(outra, outros);
    // A different customer than in the first view, so that mixing up the two saved states would be
    // noticed.
    outra.DataController()->SetFocusedRecordIndex(outra.DataController()->FindRecordIndexByKey(4));
    PreservarEstadoGrids({&view, &outra}, [&] {
        clientes.ReOpen();
        outros.ReOpen();
    }, {u"CLIENTE_ID"_s, u"CLIENTE_ID"_s});
    EXPECT_EQ(dc->Value(dc->FocusedRecordIndex(), view.GetColumnByFieldName(u"CLIENTE_ID"_s)).toInt(), 9);
    EXPECT_EQ(outra.DataController()->GetRecordId(outra.DataController()->FocusedRecordIndex()).toInt(), 4);
    EXPECT_EQ(dc->KeyFieldNames(), u"NOME"_s);
    // Both datasets must be left with their controls enabled, or their views would stop following
    // them.
    EXPECT_FALSE(clientes.ControlsDisabled());
    EXPECT_FALSE(outros.ControlsDisabled());
    // First() moves the dataset's cursor to another record; the focus must be back on customer 9
    // afterwards.
    PreservarRegistroFocado(&view, [&] { clientes.First(); });
    EXPECT_EQ(dc->Value(dc->FocusedRecordIndex(), view.GetColumnByFieldName(u"CLIENTE_ID"_s)).toInt(), 9);
}

} // namespace

namespace {
// Covers the order of columns across bands, and what hiding or showing a band does to its columns,
// to the band headers and to the band's width.
TEST(cxGridUtils, BandsShowAndHideWithTheirColumns)
{
    TVendasTeste dados;
    TGridBandedTableView view;
    TGridBand* venda = view.CreateBand();
    TGridBand* valores = view.CreateBand();
    auto coluna = [&](int banda, const QString& campo) {
        TGridBandedColumn* c = view.CreateBandedColumn(banda);
        c->SetFieldName(campo);
        return c;
    };
    // Created alternately in band 1 and band 0, so creation order differs from band order and the
    // first check can tell them apart.
    TGridBandedColumn* valor = coluna(1, u"VALOR"_s);
    coluna(0, u"CLIENTE"_s);
    coluna(1, u"QTD"_s);
    coluna(0, u"MES"_s);
    view.DataController()->SetDataSet(&dados.ds);
    auto campos = [&] {
        QStringList r;
        for (TGridColumn* c : view.VisibleColumns())
            r << c->FieldName();
        return r;
    };
    // Band after band, each in its own order.
    EXPECT_EQ(campos(), (QStringList{u"CLIENTE"_s, u"MES"_s, u"VALOR"_s, u"QTD"_s}));
    // An index past the end is accepted and puts the column last in its own band; it does not
    // cross into another.
    valor->SetColIndex(5);
    EXPECT_EQ(campos(), (QStringList{u"CLIENTE"_s, u"MES"_s, u"QTD"_s, u"VALOR"_s}));
    // CLIENTE is named too but sits in the other band, so it stays visible: the function touches
    // the columns of the given band.
    OcultarColunasBanda(valores, {&dados.ds.FieldByName(u"VALOR"_s), &dados.ds.FieldByName(u"CLIENTE"_s)});
    EXPECT_EQ(campos(), (QStringList{u"CLIENTE"_s, u"MES"_s, u"QTD"_s}));
    EXPECT_FALSE(valor->VisibleForCustomization());
    ExibirColunasBanda(valores);
    EXPECT_TRUE(valor->Visible());
    // The bands not listed are hidden. With a single band left its header is switched off, and it
    // returns when both are shown.
    ExibirBandas(&view, {valores});
    EXPECT_FALSE(view.OptionsBands.BandHeaders);
    EXPECT_EQ(campos(), (QStringList{u"QTD"_s, u"VALOR"_s}));
    ExibirBandas(&view, {venda, valores});
    EXPECT_TRUE(view.OptionsBands.BandHeaders);
    // The band is as wide as its visible columns, CLIENTE and MES at 80 each.
    EXPECT_EQ(venda->Width(), 2 * 80);
}

// The preview text adds height to every row alike, whatever the record's own text, so row
// positions can follow from one common height.
TEST(GridTableView, RowPreviewMakesEveryDataRowTallerAlike)
{
    TVendasTeste dados;
    TGrid grid;
    auto* view = grid.CreateView<TGridTableView>();
    grid.CreateLevel()->SetGridView(view);
    criarColunas(*view, dados.ds);
    grid.resize(500, 300);
    grid.show();
    const int antes = grid.Site()->RowRect(0).height();
    view->Preview.Visible = true;
    view->Preview.Column = view->GetColumnByFieldName(u"MEMO"_s);
    view->Preview.LineCount = 2;
    // The preview settings are plain members, so the view has to be told of the change before the
    // new row height is measured.
    view->Changed(gcStructure);
    const int depois = grid.Site()->RowRect(0).height();
    // Two preview lines must add more than one line of text; the exact number of pixels is left
    // open.
    EXPECT_GT(depois, antes + grid.Site()->fontMetrics().height());
    EXPECT_EQ(grid.Site()->RowRect(3).height(), depois);
    // Row 1 starts where row 0 ends, so the space of the preview counts in the position of the
    // rows below.
    EXPECT_EQ(grid.Site()->RowRect(1).top(), depois);
}
} // namespace
