/*
 * Drives a TVerticalGrid with real key and mouse events to check how focus moves when a
 * TVerticalGridHelper is attached to the window around it. Each focus test adds rows, constructs
 * the helper, shows the window, gives the grid the focus as Tab would, and then compares
 * FocusedRow, FocusedCellIndex and the application's focus widget after every step. The helper is
 * built before the window is shown and lives until the test body ends. Header drawing is checked
 * by calling the installed handler on an image, and row reordering on a bare grid without helper
 * or window.
 */
#include "GridTestData.h"

#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridHelper.h"
#include "forms/ui/VerticalGridRow.h"
#include "platform/Exception.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A form with a text box before and after one vertical grid.
class VerticalGridHelper : public testing::Test
{
protected:
    // Qt's default focus chain follows the order in which widgets are created, not their place in
    // the layout, so the text box, the grid and the second text box are constructed in the order
    // Tab must visit them. The form is their parent and deletes them.
    VerticalGridHelper()
    {
        auto* layout = new QVBoxLayout(&form);
        antes = new QLineEdit(&form);
        antes->setObjectName(u"antes"_s);
        grid = new TVerticalGrid(&form);
        grid->OptionsBehavior.GoToNextCellOnTab = true;
        depois = new QLineEdit(&form);
        depois->setObjectName(u"depois"_s);
        layout->addWidget(antes);
        layout->addWidget(grid);
        layout->addWidget(depois);
        form.resize(400, 300);
    }
    // A failed ASSERT_TRUE returns from this function only; the calling test carries on with its
    // next line.
    void mostrar() { ASSERT_TRUE(mostrarJanela(form)); }
    // Sends the key to whichever widget holds the focus, which may be an editor inside the grid,
    // so the window must be shown and something focused first.
    void tab(bool shift = false)
    {
        QWidget* alvo = QApplication::focusWidget();
        ASSERT_TRUE(alvo);
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab, so both the
        // key and the modifier change.
        QTest::keyClick(alvo, shift ? Qt::Key_Backtab : Qt::Key_Tab, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // Lets queued events run, so that the expectations after the call see the focus where it
        // finally settles.
        QApplication::processEvents();
    }
    // An open cell editor is a descendant of the grid and takes the keyboard focus itself, so
    // comparing with the grid alone is not enough.
    bool focoNoGrid() const
    {
        QWidget* f = QApplication::focusWidget();
        return f && (f == grid || grid->isAncestorOf(f));
    }

    QWidget form;
    QLineEdit* antes;
    TVerticalGrid* grid;
    QLineEdit* depois;
};

// Row 0 has one editor and row 1 has three. From row 0, three Tabs land on cells 0, 1 and 2 of the
// second row, and the fourth reaches the text box after the grid.
TEST_F(VerticalGridHelper, TabWalksAMultiEditorRowToItsLastEditorThenLeaves)
{
    grid->AddEditorRow(u"Nome"_s, QString());
    TVerticalGridRow* telefone = grid->AddMultiEditorRow();
    telefone->AddCell(u"DDD"_s, QString());
    telefone->AddCell(u"Telefone"_s, QString());
    telefone->AddCell(u"Ramal"_s, QString());
    TVerticalGridHelper helper(&form);
    mostrar();
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->FocusedRow(), grid->Rows(0)); // entering: the first focusable row
    tab();
    EXPECT_EQ(grid->FocusedRow(), telefone);
    EXPECT_EQ(grid->FocusedCellIndex(), 0);
    tab();
    EXPECT_EQ(grid->FocusedCellIndex(), 1);
    tab();
    EXPECT_EQ(grid->FocusedCellIndex(), 2);
    // The cell index alone does not tell whether the keyboard is still in the grid, so that is
    // checked before the Tab that must leave it.
    EXPECT_TRUE(focoNoGrid());
    tab();
    EXPECT_EQ(QApplication::focusWidget(), depois);
}

// Four rows, two of them ruled out in different ways: one is invisible, the other refuses focus.
// That leaves a total of 2, with the third row as the first focusable one and the fourth as the
// last.
TEST_F(VerticalGridHelper, ShiftTabOnTheFirstFocusableRowLeavesBackwards)
{
    grid->AddEditorRow(u"Oculta"_s, QString())->SetVisible(false);
    grid->AddEditorRow(u"Sem foco"_s, QString())->SetFocusing(false);
    TVerticalGridRow* nome = grid->AddEditorRow(u"Nome"_s, QString());
    TVerticalGridRow* cidade = grid->AddEditorRow(u"Cidade"_s, QString());
    TVerticalGridHelper helper(&form);
    EXPECT_EQ(TVerticalGridHelper::TotalLinhasFocaveis(grid), 2);
    EXPECT_EQ(TVerticalGridHelper::GetFirstFocusableRow(grid), nome);
    EXPECT_EQ(TVerticalGridHelper::GetLastFocusableRow(grid), cidade);
    mostrar();
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->FocusedRow(), nome);
    tab();
    EXPECT_EQ(grid->FocusedRow(), cidade);
    // The first Shift+Tab only goes back one row, from cidade to nome. The second finds no
    // focusable row above nome, although two rows stand there, and so leaves the grid.
    tab(true);
    EXPECT_EQ(grid->FocusedRow(), nome);
    tab(true);
    EXPECT_EQ(QApplication::focusWidget(), antes);
}

TEST_F(VerticalGridHelper, ASingleFocusableRowIsLeftByTabAtOnce)
{
    grid->AddEditorRow(u"Único"_s, QString());
    grid->AddEditorRow(u"Leitura"_s, QString())->SetFocusing(false);
    TVerticalGridHelper helper(&form);
    mostrar();
    grid->setFocus(Qt::TabFocusReason);
    // Makes sure that entering did focus a row; otherwise the Tab below would say nothing about
    // leaving one.
    ASSERT_TRUE(grid->FocusedRow());
    tab();
    EXPECT_EQ(QApplication::focusWidget(), depois);
}

TEST_F(VerticalGridHelper, RowsUnderACollapsedCategoryAreNeverFocusedOnEntering)
{
    TVerticalGridRow* endereco = grid->AddCategory(u"Endereço"_s);
    // The category itself refuses focus, so that with the category expanded the first focusable
    // row is its child rua and not the category.
    endereco->SetFocusing(false);
    TVerticalGridRow* rua = grid->AddEditorRow(u"Rua"_s, QString(), nullptr, endereco);
    grid->AddEditorRow(u"Número"_s, QString(), nullptr, endereco);
    TVerticalGridRow* telefone = grid->AddEditorRow(u"Telefone"_s, QString());
    endereco->SetExpanded(false);
    TVerticalGridHelper helper(&form);
    EXPECT_FALSE(TVerticalGridHelper::LinhaFocavel(rua));
    mostrar();
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->FocusedRow(), telefone);
    // The focus has to leave the grid first: setFocus on a widget that already has it brings no
    // new focus-in event, and it is the entering that picks the row.
    depois->setFocus();
    endereco->SetExpanded(true);
    grid->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(grid->FocusedRow(), rua);
    // A row whose parent is no category never takes the focus.
    TVerticalGridRow* editor = grid->AddEditorRow(u"Pai"_s, QString());
    // Here the parent is an ordinary editor row, so the child is refused without anything being
    // collapsed.
    EXPECT_FALSE(TVerticalGridHelper::LinhaFocavel(grid->AddEditorRow(u"Filho"_s, QString(), nullptr, editor)));
}

TEST_F(VerticalGridHelper, SingleCaptionDrawsTheFirstCaptionAloneAndTurnsHintsOff)
{
    TVerticalGridRow* nome = grid->AddEditorRow(u"Nome"_s, QString());
    TVerticalGridRow* telefone = grid->AddMultiEditorRow();
    telefone->AddCell(u"Telefone"_s, QString());
    telefone->AddCell(u"Ramal"_s, QString());
    TVerticalGridRow* semCaption = grid->AddMultiEditorRow();
    semCaption->AddCell(QString(), QString());
    TVerticalGridHelper helper(&form, vgoSingleCaptionInMultiEditor);
    // Constructing the helper with this option is enough to change the grid: hints go off and a
    // header handler is installed, before any window is shown.
    EXPECT_FALSE(grid->OptionsBehavior.CellHints);
    ASSERT_TRUE(grid->OnDrawRowHeader);
    QImage imagem(200, 20, QImage::Format_RGB32);
    QPainter p(&imagem);
    // Calls the handler directly for one row with two caption areas of 75 pixels each. The flag
    // starts as false, so a true result can only come from the handler saying that it has drawn
    // the header.
    auto desenhar = [&](TVerticalGridRow* row) {
        TVerticalGridRowHeaderInfo info;
        info.Row = row;
        info.HeaderRect = QRect(0, 0, 150, 20);
        info.CaptionRects = {QRect(0, 0, 75, 20), QRect(75, 0, 75, 20)};
        info.HeaderColor = Qt::lightGray;
        info.TextColor = Qt::black;
        bool feito = false;
        grid->OnDrawRowHeader(grid, p, info, feito);
        return feito;
    };
    // Being a multi-editor row is not enough to be drawn by the handler: semCaption is one too,
    // yet it is left alone just like the plain row nome.
    EXPECT_TRUE(desenhar(telefone));
    EXPECT_FALSE(desenhar(nome));
    EXPECT_FALSE(desenhar(semCaption));
    // The slots were taken: a second helper on the same form is a programming error.
    EXPECT_THROW(TVerticalGridHelper(&form, vgoSingleCaptionInMultiEditor), EAssertionFailed);
}

// A cell of width 0 beside wider ones is out of the row: never focused by Tab, Shift+Tab, a
// click or a focus by index, and the row's visible cells share the whole value area.
TEST_F(VerticalGridHelper, ACellOfNoWidthIsSkippedByEveryWayOfFocusing)
{
    // Widths are listed by cell index. With {1, 0, 1} Tab must go from cell 0 straight to cell 2;
    // with {0, 0} no cell is wider than another, so both stay in the walk.
    const struct
    {
        const char* caso;
        std::vector<int> larguras;
        std::vector<int> visitadas; // the cells Tab walks, in order
    } casos[] = {
        {"first hidden", {0, 1}, {1}},
        {"last hidden", {1, 0}, {0}},
        {"middle hidden", {1, 0, 1}, {0, 2}},
        {"all of no width: all shown", {0, 0}, {0, 1}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case gets its own window. The helper is declared after it and is therefore
        // destroyed first, while the grid still exists.
        QWidget janela;
        auto* layout = new QVBoxLayout(&janela);
        auto* g = new TVerticalGrid(&janela);
        g->OptionsBehavior.GoToNextCellOnTab = true;
        auto* fim = new QLineEdit(&janela);
        layout->addWidget(g);
        layout->addWidget(fim);
        janela.resize(400, 200);
        g->AddEditorRow(u"Nome"_s, QString());
        TVerticalGridRow* valores = g->AddMultiEditorRow();
        for (size_t i = 0; i < c.larguras.size(); ++i) {
            valores->AddCell(u"Valor %1"_s.arg(i), QString());
            valores->Cells(int(i)).Width = c.larguras[i];
        }
        TVerticalGridHelper helper(&janela);
        ASSERT_TRUE(mostrarJanela(janela));
        g->setFocus(Qt::TabFocusReason);
        // Entering focuses the row "Nome", so one Tab is needed to reach the row under test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        const auto noGrid = [g] {
            QWidget* f = QApplication::focusWidget();
            return f && (f == g || g->isAncestorOf(f));
        };
        std::vector<int> visitadas;
        // The limit of 5 ends the loop if the focus never leaves the row; no case has more than
        // three cells.
        while (noGrid() && g->FocusedRow() == valores && visitadas.size() < 5) {
            visitadas.push_back(g->FocusedCellIndex());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        EXPECT_EQ(visitadas, c.visitadas);
        // The row focused again: its first visible cell; Shift+Tab from the last walks back.
        g->setFocus(Qt::OtherFocusReason);
        // Going through row 0 makes the next call a real change of row, which is what selects the
        // first visible cell.
        g->SetFocusedRow(g->Rows(0));
        g->SetFocusedRow(valores);
        EXPECT_EQ(g->FocusedCellIndex(), c.visitadas.front());
        g->SetFocusedCellIndex(c.visitadas.back());
        std::vector<int> voltando;
        while (noGrid() && g->FocusedRow() == valores && voltando.size() < 5) {
            // Each cell is put at the front, so a backward walk over 2 and then 0 is stored as {0,
            // 2} and compares directly with the forward list.
            voltando.insert(voltando.begin(), g->FocusedCellIndex());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QApplication::processEvents();
        }
        EXPECT_EQ(voltando, c.visitadas);
        // Shift+Tab has walked out of this row, so it is focused again before cells are asked for
        // by index.
        g->SetFocusedRow(valores);
        // Asked for each cell by index, the focus lands on a visible one.
        for (int i = 0; i < valores->CellCount(); ++i) {
            g->SetFocusedCellIndex(i);
            const int focada = g->FocusedCellIndex();
            EXPECT_NE(std::find(c.visitadas.begin(), c.visitadas.end(), focada), c.visitadas.end()) << "index " << i;
            // Only a hidden cell may be replaced by another; a visible one must be focused exactly
            // as asked.
            if (std::find(c.visitadas.begin(), c.visitadas.end(), i) != c.visitadas.end()) {
                EXPECT_EQ(focada, i);
            }
        }
        // A click at the value area's left edge and at its right edge hits the first and the last visible cell.
        const QRect linha = g->RowRect(valores);
        // The header takes its configured width but at most half of the row. In a row 300 wide
        // starting at 0, a width of 200 would put the value area at 150.
        const int inicio = linha.left() + std::min(g->OptionsView.RowHeaderWidth, linha.width() / 2);
        for (const auto& [x, esperada] : {std::pair{inicio + 3, c.visitadas.front()}, std::pair{linha.right() - 3, c.visitadas.back()}}) {
            // Focuses the opposite end first, so that the click has to move the focus. With a
            // single visible cell both ends are the same and nothing can move.
            g->SetFocusedCellIndex(c.visitadas.back() == esperada ? c.visitadas.front() : c.visitadas.back());
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(x, linha.center().y()));
            QApplication::processEvents();
            EXPECT_EQ(g->FocusedCellIndex(), esperada) << "x " << x;
        }
    }
}

} // namespace

namespace {

// A row moved among its siblings takes that place in the grid's order, under a category and at
// the top level alike; an index out of range goes to the nearest end.
TEST(VerticalGridRowIndex, MoveEntreIrmas)
{
    TVerticalGrid grid;
    TVerticalGridRow* a = grid.AddEditorRow(u"A"_s, QString());
    TVerticalGridRow* categoria = grid.AddCategory(u"C"_s);
    TVerticalGridRow* c1 = grid.AddEditorRow(u"C1"_s, QString(), nullptr, categoria);
    TVerticalGridRow* c2 = grid.AddEditorRow(u"C2"_s, QString(), nullptr, categoria);
    TVerticalGridRow* b = grid.AddEditorRow(u"B"_s, QString());
    // Lists the captions in grid order, children right after their category. The rows start as "A
    // C C1 C2 B".
    const auto ordem = [&] {
        QStringList nomes;
        for (int i = 0; i < grid.RowCount(); ++i)
            nomes << grid.Rows(i)->Caption();
        return nomes.join(u' ').toStdString();
    };
    // The cases build on each other, each starting from the order the one before left. Index 5
    // puts c2 last of its two siblings, -3 puts a first at the top level, and moving the category
    // to 1 carries C1 and C2 along.
    const struct
    {
        TVerticalGridRow* linha;
        int indice;
        const char* esperado;
    } casos[] = {
        {c2, 0, "A C C2 C1 B"},
        {c2, 5, "A C C1 C2 B"},
        {b, 0, "B A C C1 C2"},
        {a, -3, "A B C C1 C2"},
        {categoria, 1, "A C C1 C2 B"},
    };
    for (const auto& c : casos) {
        c.linha->SetIndex(c.indice);
        EXPECT_EQ(ordem(), c.esperado) << c.linha->Caption().toStdString() << " " << c.indice;
    }
    // Reordering, even of the category itself, must not change a row's parent.
    EXPECT_EQ(c1->ParentRow(), categoria);
}

} // namespace
