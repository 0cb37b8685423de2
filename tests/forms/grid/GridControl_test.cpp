/*
 * Drives the grid as a user would, with synthetic keys, clicks and tool-tip events, and checks the
 * result in the data controller, the dataset, the painted pixels or the printable rows. The
 * GridControl fixture wires sample dataset, view, level, grid and window together; mostrar() has
 * to run before keys or clicks are sent, since keys go to the widget holding the focus. The tests
 * on GridControlServidor save orders and items through datasets on the local server, then edit
 * them in a grid and read them back, or open them as master and detail rows.
 */
#include "GridServidor.h"
#include "GridTestData.h"

#include "forms/FormatoNumero.h"
#include "forms/GridFilter.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridFilterPopup.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridTableViewEditEnterESCForwarder.h"

#include <QApplication>
#include <functional>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A shown window with one grid over a view of the sample sales.
class GridControl : public testing::Test
{
protected:
    // Builds the grid without showing it, so a test can still set options, grouping or cell kinds
    // before the first paint. The level must receive the view for the site to display it; site and
    // dc are kept as shortcuts to the two objects the tests question.
    GridControl()
    {
        auto* layout = new QVBoxLayout(&janela);
        grid = new TGrid(&janela);
        layout->addWidget(grid);
        view = grid->CreateView<TGridTableView>();
        grid->CreateLevel()->SetGridView(view);
        criarColunas(*view, dados.ds);
        site = grid->Site();
        dc = view->DataController();
        // The size matters to the mouse tests: a cell has to be on screen for CellRect to give a
        // point that can be clicked.
        janela.resize(640, 400);
    }
    // An ASSERT that fails here leaves this helper but not the test that called it. The focus is
    // set after the window is up, and the pending events are run so that the next key finds a
    // focused widget.
    void mostrar()
    {
        ASSERT_TRUE(mostrarJanela(janela));
        grid->setFocus();
        QApplication::processEvents();
    }
    // The target is looked up at the moment of the key, so the same call reaches the grid or,
    // while a cell is being edited, its editor. Without a focused widget there is nothing to send
    // to.
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m); }
    // linha is a row position in the view, group rows included, not a record index. The click
    // lands in the middle of the cell, in viewport coordinates; a null rectangle means there is no
    // cell on screen to click.
    void clicar(int linha, const QString& campo, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const QRect r = site->CellRect(linha, col(campo));
        ASSERT_FALSE(r.isNull());
        QTest::mouseClick(site->viewport(), Qt::LeftButton, m, r.center());
    }
    TGridColumn* col(const QString& campo) { return view->GetColumnByFieldName(campo); }

    // Declared before janela on purpose of order: members are destroyed in reverse, so the window
    // and the grid it parents go away while the dataset under the view still exists.
    TVendasTeste dados;
    QWidget janela;
    TGrid* grid;
    TGridTableView* view;
    TGridSite* site;
    TGridDataController* dc;
};

// Walks one selection through its changes: a plain arrow selects the focused row alone, Shift
// extends from the row where the selection began, and Ctrl moves the focus or toggles one row
// while leaving the others selected.
TEST_F(GridControl, KeyboardMovesTheFocusAndExtendsTheSelection)
{
    view->OptionsSelection.MultiSelect = true;
    mostrar();
    ASSERT_EQ(dc->FocusedRowIndex(), 0);
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Down);
    EXPECT_EQ(dc->FocusedRowIndex(), 2);
    // RecNo counts from 1 and row indexes from 0, so row 2 is record number 3: moving the grid's
    // focus also moves the dataset's cursor.
    EXPECT_EQ(dados.ds.RecNo(), 3);
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{2}));
    tecla(Qt::Key_Down, Qt::ShiftModifier);
    tecla(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{2, 3, 4}));
    // Ctrl+Up takes the focus from row 4 to row 3 without touching the selection {2, 3, 4};
    // Ctrl+Space then toggles row 3 off, leaving {2, 4}.
    tecla(Qt::Key_Up, Qt::ControlModifier);
    tecla(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{2, 4}));
    tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dc->FocusedRowIndex(), 5);
    tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dc->SelectedRowCount(), 6);
    clicar(1, u"CLIENTE"_s);
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{1}));
    // The plain click on row 1 dropped the six selected rows and became the new starting point, so
    // Shift+click on row 3 gives 1 to 3. The Ctrl+click that follows removes row 2 from the
    // middle.
    clicar(3, u"CLIENTE"_s, Qt::ShiftModifier);
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{1, 2, 3}));
    clicar(2, u"CLIENTE"_s, Qt::ControlModifier);
    EXPECT_EQ(dc->SelectedRowIndexes(), (std::vector<int>{1, 3}));
}

// RowCount counts the rows on display, so it tells which groups are open: 2 with both closed, 4
// with the two rows of Abril showing, 8 once the four rows of Março show as well.
TEST_F(GridControl, GroupRowsOpenAndCloseFromTheKeyboardAndTheMouse)
{
    col(u"MES"_s)->SetGroupIndex(0);
    mostrar();
    ASSERT_EQ(dc->RowCount(), 2);
    tecla(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(dc->FocusedRowIndex(), 0);
    tecla(Qt::Key_Right); // [Abril] opens
    EXPECT_EQ(dc->RowCount(), 4);
    tecla(Qt::Key_Down);
    EXPECT_TRUE(dc->FocusedRow().IsData());
    tecla(Qt::Key_Left, Qt::NoModifier); // to the first cell
    // Left steps through the cells before it leaves the row. Putting the focus on the first
    // visible column makes sure the next Left goes up to the group row, whatever column was
    // focused before.
    view->SetFocusedColumn(view->VisibleColumns().front());
    tecla(Qt::Key_Left); // to the group above
    EXPECT_EQ(dc->FocusedRowIndex(), 0);
    tecla(Qt::Key_Left); // closes it
    EXPECT_EQ(dc->RowCount(), 2);
    tecla(Qt::Key_Return);
    EXPECT_EQ(dc->RowCount(), 4);
    // With Abril open, row 0 is its group row, rows 1 and 2 are its data, and row 3 is the group
    // row of Março. The rectangle must be read after Abril opens, because the position shifts.
    const QRect linha = site->RowRect(3);
    QTest::mouseDClick(site->viewport(), Qt::LeftButton, Qt::NoModifier, linha.center());
    EXPECT_EQ(dc->RowCount(), 8); // [Março] opened by a double click
}

// Incremental search works on the focused column and ignores case: "ca" finds Caio. Editing is
// turned off so that a typed letter goes to the search instead of opening a cell editor.
TEST_F(GridControl, TypingFindsTheFirstRowThatStartsWithTheText)
{
    view->OptionsBehavior.IncSearch = true;
    view->OptionsData.Editing = false;
    mostrar();
    view->SetFocusedColumn(col(u"CLIENTE"_s));
    QTest::keyClicks(site, u"ca"_s);
    EXPECT_EQ(view->IncSearchingText(), u"ca"_s);
    EXPECT_EQ(dc->FocusedRecordIndex(), 2); // Caio
    tecla(Qt::Key_Backspace);
    EXPECT_EQ(view->IncSearchingText(), u"c"_s);
    // "cx" starts no client's name, so the letter is refused and the search text remains "c".
    QTest::keyClicks(site, u"x"_s); // no row: the text stays
    EXPECT_EQ(view->IncSearchingText(), u"c"_s);
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(view->IncSearchingText().isEmpty());
    QTest::keyClicks(site, u"ana"_s);
    EXPECT_EQ(dc->FocusedRecordIndex(), 3);
    tecla(Qt::Key_Down, Qt::ControlModifier); // the next match
    EXPECT_EQ(dc->FocusedRecordIndex(), 5);
}

// Sorting reorders the rows but not the records: after the second click, row 0 shows record 5, the
// largest VALOR. Ctrl+click takes the column out of the sort.
TEST_F(GridControl, HeaderClicksSortAndTheQuickCustomizationHidesColumns)
{
    mostrar();
    QWidget* cabecalho = site->findChild<QWidget*>(u"GridSiteCabecalho"_s);
    ASSERT_TRUE(cabecalho);
    const QRect celula = site->CellRect(0, col(u"VALOR"_s));
    // The header is a widget of its own, but its sections line up with the columns below, so the x
    // of a cell in row 0 also serves for the column's header. The 10 pixels keep the click away
    // from the section's left edge.
    const QPoint noCabecalho(celula.left() + 10, cabecalho->height() / 2);
    QTest::mouseClick(cabecalho, Qt::LeftButton, Qt::NoModifier, noCabecalho);
    EXPECT_EQ(col(u"VALOR"_s)->SortOrder(), soAscending);
    QTest::mouseClick(cabecalho, Qt::LeftButton, Qt::NoModifier, noCabecalho);
    EXPECT_EQ(col(u"VALOR"_s)->SortOrder(), soDescending);
    EXPECT_EQ(dc->Row(0).RecordIndex, 5);
    QTest::mouseClick(cabecalho, Qt::LeftButton, Qt::ControlModifier, noCabecalho);
    EXPECT_EQ(col(u"VALOR"_s)->SortOrder(), soNone);

    view->OptionsCustomize.ColumnsQuickCustomization = true;
    TGridColumn* movida = nullptr;
    view->OnColumnPosChanged = [&](TGridTableView*, TGridColumn* c) { movida = c; };
    // The menu belongs to the caller, hence the unique_ptr. Its entries are found by text, and
    // triggering a checked one unticks it, which hides the column and raises OnColumnPosChanged
    // with that column.
    std::unique_ptr<QMenu> menu(site->CriarMenuColunas());
    QAction* memo = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == u"MEMO"_s)
            memo = a;
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->isChecked());
    memo->trigger();
    EXPECT_FALSE(col(u"MEMO"_s)->Visible());
    EXPECT_EQ(movida, col(u"MEMO"_s));
}

// A column the user may not hide keeps its checked, disabled entry in the columns menu, and even
// a toggle of that entry leaves it shown; a hidden one can still be shown again.
TEST_F(GridControl, AColumnThatCannotBeHiddenStaysShown)
{
    mostrar();
    col(u"MEMO"_s)->SetHideable(false);
    col(u"CLIENTE"_s)->SetHideable(false);
    // SetHideable(false) does not stop code from hiding the column; it concerns the entry in the
    // menu. The menu is created after these calls, so that its entries reflect them.
    col(u"CLIENTE"_s)->SetVisible(false);
    std::unique_ptr<QMenu> menu(site->CriarMenuColunas());
    const auto entrada = [&](const QString& texto) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    };
    const struct
    {
        QString campo;
        bool habilitada, visivelDepois;
    } casos[] = {
        {u"MEMO"_s, false, true},    // shown and not hideable: stays
        {u"CLIENTE"_s, true, true},  // hidden: may be shown
        {u"VALOR"_s, true, false},   // an ordinary column hides
    };
    for (const auto& c : casos) {
        QAction* a = entrada(c.campo);
        ASSERT_TRUE(a) << c.campo.toStdString();
        EXPECT_EQ(a->isEnabled(), c.habilitada) << c.campo.toStdString();
        // setChecked changes a disabled action too, while trigger() would be ignored. That is what
        // lets the MEMO case check that the column itself refuses to hide, not just that its entry
        // is greyed.
        a->setChecked(!a->isChecked());
        EXPECT_EQ(col(c.campo)->Visible(), c.visivelDepois) << c.campo.toStdString();
    }
}

// A header hint goes after the view's pause; with a pause of 0 it stays while the mouse is there.
TEST_F(GridControl, AHeaderHintWithAndWithoutTimeout)
{
    mostrar();
    col(u"VALOR"_s)->SetHeaderHint(u"Valor da venda"_s);
    QWidget* cabecalho = site->findChild<QWidget*>(u"GridSiteCabecalho"_s);
    ASSERT_TRUE(cabecalho);
    const QRect celula = site->CellRect(0, col(u"VALOR"_s));
    const QPoint ponto(celula.left() + 10, cabecalho->height() / 2);
    for (const auto& [pausa, visivel] : {std::pair{150, false}, std::pair{0, true}}) {
        QToolTip::hideText();
        QTest::qWait(50);
        view->OptionsBehavior.HintHidePause = pausa;
        // The tip is asked for directly instead of by hovering. The event carries both the
        // header's own position, which picks the column, and the global one; sendEvent returns
        // after it is handled, so visibility can be checked at once.
        QHelpEvent ajuda(QEvent::ToolTip, ponto, cabecalho->mapToGlobal(ponto));
        QApplication::sendEvent(cabecalho, &ajuda);
        ASSERT_TRUE(QToolTip::isVisible()) << pausa;
        EXPECT_EQ(QToolTip::text(), u"Valor da venda"_s);
        // 600 ms is well past the pause of 150, so that tip must have closed; with a pause of 0
        // the same wait must leave it open.
        QTest::qWait(600);
        EXPECT_EQ(QToolTip::isVisible(), visivel) << pausa;
    }
    QToolTip::hideText();
}

// The list opens with the blank and non-blank entries at 0 and 1, followed by the column's values.
// A popup shows the filter as it stood when it was created, so each step here builds a new one
// after the previous filter was applied or cleared.
TEST_F(GridControl, TheFilterListUsesTheColumnsWordsForBlanks)
{
    mostrar();
    col(u"VALOR"_s)->SetBlanksCaption(u"Sistema"_s);
    col(u"VALOR"_s)->SetNonBlanksCaption(u"Não Sistema"_s);
    TGridFilterPopup popup(view, col(u"VALOR"_s));
    ASSERT_GE(popup.EntryCount(), 7);
    EXPECT_EQ(popup.EntryText(0), u"Sistema"_s);
    EXPECT_EQ(popup.EntryText(1), u"Não Sistema"_s);
    popup.SetEntryChecked(0, true);
    popup.Aplicar();
    EXPECT_EQ(linhas(*view, u"ID"_s), (QStringList{u"5"_s}));
    EXPECT_EQ(dc->Filter().FilterText(), u"[VALOR] = Sistema"_s);
    EXPECT_TRUE(site->FilterBoxVisible());
    // Another column's list offers the values the rows left by this filter have.
    TGridFilterPopup soBia(view, col(u"CLIENTE"_s));
    // The filter leaves just the row with ID 5, so the CLIENTE list has the two fixed entries plus
    // that row's one value: 2 + 1 = 3.
    ASSERT_EQ(soBia.EntryCount(), 3);
    EXPECT_EQ(soBia.EntryText(2), u"Bia"_s);
    TGridFilterPopup limpar(view, col(u"VALOR"_s));
    EXPECT_TRUE(limpar.EntryChecked(0));
    limpar.LimparFiltro();
    // Two values of a list: either one.
    TGridFilterPopup outro(view, col(u"CLIENTE"_s));
    for (int i = 0; i < outro.EntryCount(); ++i)
        if (outro.EntryText(i) == u"Bia"_s || outro.EntryText(i) == u"Caio"_s)
            outro.SetEntryChecked(i, true);
    outro.Aplicar();
    EXPECT_EQ(linhas(*view, u"ID"_s), (QStringList{u"1"_s, u"3"_s, u"5"_s}));
    EXPECT_EQ(dc->Filter().FilterText(), u"[CLIENTE] em ('Bia', 'Caio')"_s);
}

// The flip keeps the field's own notation, "1" to "0" and back, and leaves the dataset in dsBrowse
// with no further key needed, for the mouse and for the space bar alike.
TEST_F(GridControl, ACheckBoxFlipsWithAClickAndPostsAtOnce)
{
    dados.ds.FieldByName(u"NUMERO"_s).setTag(10);
    TDmRepositorioDx& repo = TDmRepositorioDx::Instance();
    col(u"NUMERO"_s)->SetProperties(repo.cxEditRepositoryCheckBoxItem);
    // Some numbers as "1"/"0" texts.
    dados.ds.setRecNo(2);
    dados.ds.Edit();
    dados.ds.FieldByName(u"NUMERO"_s).setAsString(u"1"_s);
    dados.ds.Post();
    mostrar();
    clicar(1, u"NUMERO"_s);
    EXPECT_EQ(dados.ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(dados.ds.FieldByName(u"NUMERO"_s).AsString(), u"0"_s);
    tecla(Qt::Key_Space);
    EXPECT_EQ(dados.ds.FieldByName(u"NUMERO"_s).AsString(), u"1"_s);
    // A read-only kind does not flip.
    col(u"NUMERO"_s)->SetProperties(repo.cxEditRepositoryCheckBoxItemReadOnly);
    clicar(1, u"NUMERO"_s);
    EXPECT_EQ(dados.ds.FieldByName(u"NUMERO"_s).AsString(), u"1"_s);
}

// Shows the order of the two reactions to a click: OnCellClick runs first, and what it leaves in
// handled decides whether the check box flips. The handler reads tratar by reference, so changing
// the variable changes the answer without installing it again.
TEST_F(GridControl, ATableViewsCellClickTakesAPlainClickBeforeTheCellsOwnAction)
{
    dados.ds.FieldByName(u"NUMERO"_s).setTag(10);
    col(u"NUMERO"_s)->SetProperties(TDmRepositorioDx::Instance().cxEditRepositoryCheckBoxItem);
    dados.ds.setRecNo(2);
    const QString antes = dados.ds.FieldByName(u"NUMERO"_s).AsString();
    int cliques = 0;
    int registro = -1;
    bool tratar = true;
    view->OnCellClick = [&](TGridTableView*, const TGridRowInfo& r, TGridColumn* c, bool& handled) {
        if (c != col(u"NUMERO"_s))
            return;
        ++cliques;
        registro = r.RecordIndex;
        handled = tratar;
    };
    mostrar();
    clicar(1, u"NUMERO"_s);
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(registro, dc->RecordAtPosition(1));
    // Handled: the check box stays as it was.
    dados.ds.setRecNo(2);
    EXPECT_EQ(dados.ds.FieldByName(u"NUMERO"_s).AsString(), antes);
    // Not handled: the cell does what it does.
    tratar = false;
    clicar(1, u"NUMERO"_s);
    EXPECT_EQ(cliques, 2);
    dados.ds.setRecNo(2);
    EXPECT_NE(dados.ds.FieldByName(u"NUMERO"_s).AsString(), antes);
}

// Typing on a money cell as a keyboard does, each key to the widget holding the focus: the first
// key opens the editor and stays in it, the next ones follow, Enter writes the whole value.
TEST_F(GridControl, TypingOnAMoneyCellKeepsEveryKey)
{
    auto* moeda = new TEditItemMoeda(TFormatoNumero::Moeda(), view);
    col(u"VALOR"_s)->SetProperties(moeda);
    mostrar();
    view->SetFocusedColumn(col(u"VALOR"_s));
    for (const QChar c : u"1234,5"_s)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    ASSERT_TRUE(site->Editing());
    tecla(Qt::Key_Return);
    // The comma typed is the decimal separator of the money format: "1234,5" must be stored as
    // 1234.5. A first key lost or replaced when the editor opened would give a different number,
    // such as 234.5.
    EXPECT_EQ(dados.ds.FieldByName(u"VALOR"_s).AsCurrency(), *Currency::parse(u"1234.5"_s));
}

// Two levels of cancelling are involved. Enter tries to write -5, the field's OnValidate throws,
// the message is shown once and the editor stays open; the first Esc closes the editor, the second
// cancels the dataset's edit, and QTD is still 1.
TEST_F(GridControl, ARefusedValueStaysInTheEditorAndEscCancelsIt)
{
    TExcecoesMostradas excecoes;
    dados.ds.FieldByName(u"QTD"_s).OnValidate = [](TField& f) {
        if (f.AsInteger() < 0)
            throw EValidationError(u"Quantidade inválida."_s);
    };
    mostrar();
    view->SetFocusedColumn(col(u"QTD"_s));
    tecla(Qt::Key_F2);
    ASSERT_TRUE(site->Editing());
    auto* e = qobject_cast<QLineEdit*>(site->Editor());
    ASSERT_TRUE(e);
    e->selectAll();
    QTest::keyClicks(e, u"-5"_s);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(excecoes.mensagens, (std::vector<QString>{u"Quantidade inválida."_s}));
    EXPECT_TRUE(site->Editing());
    QTest::keyClick(site->Editor(), Qt::Key_Escape);
    EXPECT_FALSE(site->Editing());
    tecla(Qt::Key_Escape); // the record's own edit is cancelled too
    EXPECT_EQ(dados.ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(dados.ds.FieldByName(u"QTD"_s).AsInteger(), 1);
}

// Receives the keys the forwarder queues to the form.
class TJanelaTeclas : public QWidget
{
public:
    QList<int> teclas;

protected:
    // Records the key without calling the base class, which would ignore the event.
    void keyPressEvent(QKeyEvent* e) override { teclas << e->key(); }
};

TEST(GridControlForwarder, EnterAndEscInACellEditorReachTheForm)
{
    TVendasTeste dados;
    TJanelaTeclas janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* grid = new TGrid(&janela);
    layout->addWidget(grid);
    auto* view = grid->CreateView<TGridTableView>();
    grid->CreateLevel()->SetGridView(view);
    criarColunas(*view, dados.ds);
    janela.resize(500, 300);
    ASSERT_TRUE(mostrarJanela(janela));
    auto* forwarder = new TcxGridTableViewEditEnterESCForwarder(&janela, view);
    // A view takes one forwarder at a time: a second one on the same view is refused with an
    // assertion.
    EXPECT_THROW(TcxGridTableViewEditEnterESCForwarder(&janela, view), EAssertionFailed);
    grid->setFocus();
    view->SetFocusedColumn(view->GetColumnByFieldName(u"CLIENTE"_s));
    ASSERT_TRUE(grid->Site()->ShowEditor());
    QTest::keyClick(grid->Site()->Editor(), Qt::Key_A);
    QTest::keyClick(grid->Site()->Editor(), Qt::Key_Return);
    // The forwarded key is queued, not delivered during the key press, so the list stays empty
    // until the events run.
    QApplication::processEvents();
    // Exactly one Return is expected: the letter stays in the editor and Enter is not delivered
    // twice. The value is already written by then, and the typed "a" has replaced the old name
    // entirely.
    EXPECT_EQ(janela.teclas, (QList<int>{Qt::Key_Return}));
    EXPECT_EQ(dados.ds.FieldByName(u"CLIENTE"_s).AsString(), u"a"_s);
    // Deleting the forwarder must also empty the view's event, or a later key in an editor would
    // call into a destroyed object.
    delete forwarder;
    EXPECT_FALSE(view->OnEditKeyDown);
}

TEST_F(GridControl, TheContentStyleEventHasTheLastWordOverTheSelection)
{
    // The handler hands out a pointer to this style, so it has to live as long as the view may
    // paint with it.
    TGridStyle vermelho(QColor(Qt::red));
    view->Styles.OnGetContentStyle = [&](TGridTableView*, const TGridRowInfo& r, TGridColumn*, const TGridStyle*& estilo) {
        if (r.IsData() && r.RecordIndex == 0)
            estilo = &vermelho;
    };
    mostrar();
    dc->ChangeRowSelection(0, true);
    dc->ChangeRowSelection(1, true);
    site->viewport()->repaint();
    const QImage imagem = site->viewport()->grab().toImage();
    const QRect r0 = site->CellRect(0, col(u"MES"_s)), r1 = site->CellRect(1, col(u"MES"_s));
    // Both rows are selected, yet row 0 is red and row 1 has the highlight colour. The sample is
    // taken 2 pixels inside the corner, past the border and before the text, where the plain
    // background shows.
    EXPECT_EQ(imagem.pixelColor(r0.left() + 2, r0.top() + 2), QColor(Qt::red));
    EXPECT_EQ(imagem.pixelColor(r1.left() + 2, r1.top() + 2), site->palette().color(QPalette::Highlight));
}

// The text under a row is grey, but on the selected row it takes the selected-text colour: grey
// on the selection's blue cannot be read.
TEST_F(GridControl, ThePreviewOfTheSelectedRowIsInTheSelectedTextColour)
{
    view->Preview.Visible = true;
    view->Preview.Column = col(u"CLIENTE"_s);
    // Visible and Column are plain settings written one by one; Changed announces them so that the
    // rows are laid out again with room for the preview.
    view->Changed(gcStructure);
    mostrar();
    ASSERT_EQ(dc->FocusedRowIndex(), 0);
    site->viewport()->repaint();
    const QImage imagem = site->viewport()->grab().toImage();
    const QPalette& pal = site->palette();
    // Counts the pixels of one row's preview area that satisfy a test. The row rectangle spans
    // cells and preview, so its top is moved below the cells: QRect::bottom() is the last line
    // inside, and a cell from 0 with height 20 ends at 19, which starts the preview at 20. For the
    // same reason both loops include their end.
    const auto contar = [&](int linha, const std::function<bool(const QColor&)>& conta) {
        QRect previa = site->RowRect(linha);
        previa.setTop(site->CellRect(linha, col(u"MES"_s)).bottom() + 1);
        previa.setBottom(previa.bottom() - 1); // the grid line under the row
        int n = 0;
        for (int y = previa.top(); y <= previa.bottom(); ++y)
            for (int x = previa.left(); x <= previa.right(); ++x)
                n += conta(imagem.pixelColor(x, y));
        return n;
    };
    // Text pixels of the selected row: the selected-text colour at their cores, never grey.
    EXPECT_GT(contar(0, [&](const QColor& c) { return c == pal.color(QPalette::HighlightedText); }), 0);
    // Grey means equal red, green and blue below 240: (128, 128, 128) counts, while a white
    // background at 255 does not.
    const auto cinza = [](const QColor& c) { return c.red() == c.green() && c.green() == c.blue() && c.red() < 240; };
    EXPECT_EQ(contar(0, cinza), 0);
    EXPECT_GT(contar(1, cinza), 0);
}

// The printable rows come from the view itself, so no window is shown. Groups are opened first, so
// that their data rows are among them.
TEST_F(GridControl, ThePrintedRowsCarryTheGroupRowsAndTheFooter)
{
    col(u"CLIENTE"_s)->SetGroupIndex(0);
    view->OptionsView.Footer = true;
    dc->Summary().AddFooterSummaryItem(col(u"VALOR"_s), skSum);
    dc->Summary().AddDefaultGroupSummaryItem(nullptr, skCount, u"0"_s);
    dc->FullExpand();
    TPrintControlWrapper impressao(nullptr, grid);
    const auto linhasImpressas = impressao.Linhas();
    // Three client groups, the six sales and one footer row: 10 rows in display order, with the
    // first group row at 0 and its first sale, one level deeper, at 1.
    ASSERT_EQ(linhasImpressas.size(), 3u + 6u + 1u);
    EXPECT_EQ(linhasImpressas[0].Tipo, TPrintControlWrapper::TLinhaImpressa::lpGrupo);
    EXPECT_EQ(linhasImpressas[0].Celulas.value(0), u"CLIENTE: ana (3)"_s);
    EXPECT_EQ(linhasImpressas[1].Nivel, 1);
    const auto& rodape = linhasImpressas.back();
    EXPECT_EQ(rodape.Tipo, TPrintControlWrapper::TLinhaImpressa::lpRodape);
    const auto visiveis = view->VisibleColumns();
    // Cells of a printed row are indexed by position among the visible columns, so the place of
    // VALOR is looked up rather than fixed; grouping by CLIENTE changes those positions.
    const int indiceValor = int(std::find(visiveis.begin(), visiveis.end(), col(u"VALOR"_s)) - visiveis.begin());
    EXPECT_EQ(rodape.Celulas.value(indiceValor), u"1.295,17"_s);
    EXPECT_FALSE(impressao.Titulos().contains(u"CLIENTE"_s)); // grouped: in the group rows
    // The filter is added after the wrapper was created, so this also checks that Cabecalho reads
    // the view's filter when called.
    dc->Filter().AddItem(col(u"MES"_s), foEqual, u"Abril"_s);
    EXPECT_EQ(impressao.Cabecalho(u"Vendas"_s, 1, 1).Filtro, u"[MES] = 'Abril'"_s);
}

// ---- over the local server ----------------------------------------------------------------------

// Orders and their items with fields of their own (details keep their fields across fetches).
class TPedidosGrid : public TQueryDataSet
{
public:
    TPedidosGrid()
    {
        setName(u"pedidosGrid"_s);
        setProviderName(u"dspArvorePedido"_s);
        setClientConnection(conexaoGrid());
        id = CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        numero = CreateField(u"NUMERO"_s, TFieldType::ftInteger);
        descricao = CreateField(u"DESCRICAO"_s, TFieldType::ftString, 100);
        valor = CreateField(u"VALOR"_s, TFieldType::ftBCD);
        setPKField(id);
    }
    TField *id, *numero, *descricao, *valor;
};

class TItensGrid : public TQueryDataSet
{
public:
    TItensGrid()
    {
        setName(u"itensGrid"_s);
        setProviderName(u"dspArvorePedidoItem"_s);
        setClientConnection(conexaoGrid());
        id = CreateField(u"ITEM_ID"_s, TFieldType::ftString, 36);
        pedido = CreateField(u"PEDIDO_ID"_s, TFieldType::ftString, 36);
        produto = CreateField(u"PRODUTO"_s, TFieldType::ftString, 60);
        setPKField(id);
    }
    TField *id, *pedido, *produto;
};

class GridControlServidor : public TGridServidorTeste
{
protected:
    // Orders of this run saved with their items: one per list of products.
    QStringList gravar(const std::vector<QStringList>& produtos)
    {
        TPedidosGrid pedidos;
        TItensGrid itens;
        // The condition keeps the open from bringing in stored orders, as long as none has the
        // number -1. The dataset only has to be open to accept new records.
        pedidos.AddCondition(pedidos.numero, qcEqual, -1);
        pedidos.Open();
        itens.OpenEmpty();
        // The link gives new items their order: PEDIDO_ID is not set below, and the items go to
        // the server with the ApplyUpdates of the master.
        pedidos.AddDetail(&itens, itens.pedido);
        QStringList ids;
        for (const QStringList& lista : produtos) {
            pedidos.Append();
            pedidos.numero->setAsInteger(novoNumeroGrid());
            pedidos.descricao->setAsString(u"Pedido da grade"_s);
            pedidos.Post();
            // Nothing here assigns the key; it is read after Post, when the record has one. The
            // ids are returned in the order of the lists.
            ids << pedidos.id->AsString();
            for (const QString& p : lista) {
                itens.Append();
                itens.produto->setAsString(p);
                itens.Post();
            }
            // Saved before the next order: a new master row fetches its details again.
            EXPECT_EQ(pedidos.ApplyUpdates(0), 0);
        }
        return ids;
    }
};

TEST_F(GridControlServidor, ACellEditedInTheGridReachesTheServerWithOneApply)
{
    // The outer braces hold one empty product list, so one order without items is saved and
    // front() has an element to return.
    const QString id = gravar({{}}).front();
    TPedidosGrid pedidos;
    pedidos.AddCondition(pedidos.id, qcEqual, id);
    pedidos.Open();
    ASSERT_EQ(pedidos.RecordCount(), 1);
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* grid = new TGrid(&janela);
    layout->addWidget(grid);
    auto* view = grid->CreateView<TGridTableView>();
    grid->CreateLevel()->SetGridView(view);
    colunas(*view, pedidos);
    janela.resize(600, 200);
    ASSERT_TRUE(mostrarJanela(janela));
    grid->setFocus();
    TGridSite* site = grid->Site();
    // Edits one cell from opening the editor to Enter. A failed ASSERT inside leaves the lambda
    // alone, and the test goes on with the next statement.
    auto editar = [&](const QString& campo, const QString& texto) {
        view->SetFocusedColumn(view->GetColumnByFieldName(campo));
        ASSERT_TRUE(site->ShowEditor());
        auto* e = qobject_cast<QLineEdit*>(site->Editor());
        ASSERT_TRUE(e);
        e->selectAll();
        e->insert(texto); // as typed (QTest types ASCII only)
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_FALSE(site->Editing());
    };
    editar(u"DESCRICAO"_s, u"Descrição pela grade"_s);
    editar(u"VALOR"_s, u"1234,5678"_s);
    EXPECT_EQ(pedidos.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(pedidos.valor->AsCurrency(), *Currency::parse(u"1234.5678"));
    // The counter is static and keeps growing across datasets and tests, so the difference is what
    // counts: two edited cells must cost one apply.
    const int antes = TTransporteContado::applies;
    EXPECT_EQ(pedidos.ApplyUpdates(0), 0);
    EXPECT_EQ(TTransporteContado::applies - antes, 1);

    // A second dataset reads the order from the server, since the first would show its own local
    // values. All four decimals of 1234,5678 must have survived the editor and the trip.
    TPedidosGrid lido;
    lido.AddCondition(lido.id, qcEqual, id);
    lido.Open();
    EXPECT_EQ(lido.descricao->AsString(), u"Descrição pela grade"_s);
    EXPECT_EQ(lido.valor->AsCurrency(), *Currency::parse(u"1234.5678"));
}

TEST_F(GridControlServidor, AMasterRowOpensTheDetailRowsOfItsOrder)
{
    const QStringList ids = gravar({{u"Aéreo"_s, u"Hotel"_s}, {u"Seguro"_s}});
    TPedidosGrid pedidos;
    TItensGrid itens;
    pedidos.AddDetail(&itens, itens.pedido);
    pedidos.AddCondition(pedidos.id, ids);
    pedidos.Open();
    // Brings the items of both orders, 2 + 1 = 3, not just those of the current one: the two
    // masters are expanded at the same time further down.
    pedidos.FetchAllDetails(false);
    ASSERT_EQ(itens.RecordCount(), 3);

    // Being declared after the datasets, the grid is destroyed before them, while its views can
    // still reach their data.
    TGrid grid;
    auto* mestre = grid.CreateView<TGridTableView>();
    TGridLevel* nivel = grid.CreateLevel();
    nivel->SetGridView(mestre);
    colunas(*mestre, pedidos);
    auto* detalhe = grid.CreateView<TGridTableView>();
    nivel->Add()->SetGridView(detalhe);
    colunas(*detalhe, itens);
    // Both names are set on the detail's controller: the first is read from the master record, the
    // second from the items, and the rows where they match go under that master.
    detalhe->DataController()->SetMasterKeyFieldNames(u"PEDIDO_ID"_s);
    detalhe->DataController()->SetDetailKeyFieldNames(u"PEDIDO_ID"_s);
    // Makes row 0 the order with the lower number. The checks below count on novoNumeroGrid giving
    // the order saved second a higher one.
    mestre->GetColumnByFieldName(u"NUMERO"_s)->SetSortOrder(soAscending);
    grid.resize(600, 400);
    grid.show();
    TGridSite* site = grid.Site();
    TGridDataController* dc = mestre->DataController();
    for (int linha = 0; linha < 2; ++linha) {
        site->SetDetailExpanded(linha, true);
        EXPECT_TRUE(site->DetailExpanded(linha));
    }
    // Lists the products shown under a master row. The detail controller is found by record index,
    // which sorting can make differ from the row index, and a row with no open detail gives an
    // empty list. The column comes from detalhe, the one view that serves the details of both
    // masters.
    auto produtos = [&](int linha) {
        TGridDataController* d = site->DetailDataController(dc->Row(linha).RecordIndex);
        QStringList r;
        for (int i = 0; d && i < d->RowCount(); ++i)
            r << d->DisplayText(d->Row(i).RecordIndex, detalhe->GetColumnByFieldName(u"PRODUTO"_s));
        return r;
    };
    EXPECT_EQ(produtos(0), (QStringList{u"Aéreo"_s, u"Hotel"_s}));
    EXPECT_EQ(produtos(1), (QStringList{u"Seguro"_s}));
    // The detail rows take room under their master: the second master moves down.
    EXPECT_GT(site->RowRect(1).top(), site->RowRect(0).top() + 3 * site->RowHeight());
    site->SetDetailExpanded(0, false);
    // Collapsing drops the detail's controller, and row 1 returns to directly below row 0, one row
    // height from the top. Its own detail is still open, but lies beneath it.
    EXPECT_EQ(site->DetailDataController(dc->Row(0).RecordIndex), nullptr);
    EXPECT_EQ(site->RowRect(1).top(), site->RowHeight());
}

} // namespace
