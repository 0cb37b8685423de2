// The category picker over the demo categories of the local server: the typed search ignores
// accents, case and blanks, the kind and the hidden category narrow the list, the pop-up's height
// follows the rows, and the two small editors of an entry.
#include "FinanceServerTest.h"
#include "FinanceiroFalso.h"
#include "FormsTestSupport.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroIntf.h"
#include "finance/ui/FiltroSelecaoDeCategorias.h"
#include "finance/ui/FormLancamentoCategoriaMan.h"
#include "finance/ui/FormPercentualMan.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "platform/Field.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Checks the category picker frame by itself, then the editor of an entry's category line and the
// editor of a percentage with its amount. The picker filters its own copy of the categories, so
// the tests read that copy back through listadas and tipos and use the shared lookup as the
// unfiltered reference. Text is either applied at once through digitar or typed with real key
// events when the timer or the keyboard is the subject. The two editors work on datasets opened
// empty, and their handlers are installed before the modal call that opens them.
const QString CatAguaEsgoto = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"_s;
const QString CatAluguel = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705"_s;
const QString CatVendaPacotes = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s;

class CategoriaSelecao : public TFinanceServerTest
{
protected:
    // The descriptions the frame's list holds now, in its order.
    static QStringList listadas(TFrameCategoriaSelecao& f)
    {
        QStringList l;
        // Walking the list moves the frame's own cursor and leaves it at the end, so a test that
        // needs a current row has to position it again.
        TDmCategoriaFinanceiro* c = f.Categoria();
        for (c->cds->First(); !c->cds->Eof(); c->cds->Next())
            l << c->DESCRICAO->AsString();
        return l;
    }
    // The distinct kinds in order of first appearance. An empty list gives no kind, so comparing
    // with a single kind also proves that something is listed.
    static QStringList tipos(TFrameCategoriaSelecao& f)
    {
        QStringList l;
        TDmCategoriaFinanceiro* c = f.Categoria();
        for (c->cds->First(); !c->cds->Eof(); c->cds->Next())
            if (!l.contains(c->TIPO->AsString()))
                l << c->TIPO->AsString();
        return l;
    }
    // Runs the search directly, which spares the tests the wait for the timer.
    static void digitar(TFrameCategoriaSelecao& f, const QString& texto)
    {
        f.ComboCategoria()->setText(texto);
        f.AplicarTextoDigitado();
    }
};

TEST_F(CategoriaSelecao, TheSearchIgnoresAccentsCaseAndBlanksAndKeepsKindAndHiddenCategory)
{
    TFrameCategoriaSelecao f;
    // Each text is folded before it is compared: "   AGUA  " loses its blanks, and its case and
    // accents don't count, so it finds "Água e Esgoto". "ÁGUA e esg" shows that a match may run
    // across words and stop inside one.
    const struct
    {
        const char* texto;
        QStringList esperadas;
    } casos[] = {
        {"agua", {u"Água e Esgoto"_s}},
        {"   AGUA  ", {u"Água e Esgoto"_s}},
        {"ÁGUA e esg", {u"Água e Esgoto"_s}},
        {"tarifa", {u"Tarifas bancárias"_s}},
        {"nada assim", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        digitar(f, QString::fromUtf8(c.texto));
        EXPECT_EQ(listadas(f), c.esperadas);
    }
    TDmCategoriaFinanceiro* compartilhado = GetLookup().Obter<TDmCategoriaFinanceiro>();
    // Taken before any filter is set, and compared again at the end to show that the shared rows
    // were left alone.
    const int todas = compartilhado->cds->RecordCount();
    ASSERT_GE(todas, 8);
    digitar(f, QString());
    EXPECT_EQ(listadas(f).size(), todas) << "an empty text lists everything again";

    f.FiltrarTipo(u"D"_s);
    EXPECT_EQ(tipos(f), QStringList{u"D"_s});
    EXPECT_TRUE(listadas(f).contains(u"Aluguel"_s));
    EXPECT_FALSE(listadas(f).contains(u"Venda de pacotes"_s));
    f.OcultarCategoria(CatAguaEsgoto);
    digitar(f, u"agua"_s);
    EXPECT_TRUE(listadas(f).isEmpty()) << "the hidden category stays hidden while it matches";
    // Text, kind and hidden category apply together: of the expenses that are not hidden, only
    // Aluguel contains "al".
    digitar(f, u"al"_s);
    EXPECT_EQ(listadas(f), QStringList{u"Aluguel"_s});
    // Only the frame's copy is filtered: the shared categories keep every row.
    EXPECT_EQ(compartilhado->cds->RecordCount(), todas);
}

TEST_F(CategoriaSelecao, SelectingByIdTakesListedCategoriesOnlyAndDeleteLeavesItToValidation)
{
    TFrameCategoriaSelecao f;
    f.SetCategoriaID(CatAluguel);
    EXPECT_EQ(f.CategoriaID(), CatAluguel);
    EXPECT_EQ(f.CategoriaNome(), u"Aluguel"_s);
    EXPECT_EQ(f.ComboCategoria()->text(), u"Aluguel"_s);
    EXPECT_FALSE(f.Timer()->isActive()) << "showing the chosen name is no typing";
    EXPECT_NO_THROW(f.Validar());

    // An unknown id, an empty one and one outside the filter must each clear the earlier choice.
    // That is why Aluguel is chosen again at the start of each round; otherwise the later rounds
    // would start out empty and prove nothing.
    for (const QString& id : {u"nao-existe"_s, QString(), CatVendaPacotes}) {
        SCOPED_TRACE(id.toStdString());
        f.SetCategoriaID(CatAluguel);
        // Set in the last round only, and it stays on for the rest of the test. Aluguel is an
        // expense, so it can still be chosen afterwards.
        if (id == CatVendaPacotes)
            f.FiltrarTipo(u"D"_s); // a revenue category is filtered out now
        f.SetCategoriaID(id);
        EXPECT_TRUE(f.CategoriaID().isEmpty());
        EXPECT_TRUE(f.CategoriaNome().isEmpty());
        EXPECT_TRUE(f.ComboCategoria()->text().isEmpty());
    }

    f.SetCategoriaID(CatAluguel);
    ASSERT_EQ(f.CategoriaID(), CatAluguel);
    // Delete empties the choice without complaint; the missing category is reported only by
    // Validar, whose exception names the combo as the component at fault.
    QTest::keyClick(f.ComboCategoria(), Qt::Key_Delete);
    EXPECT_TRUE(f.CategoriaID().isEmpty());
    try {
        f.Validar();
        ADD_FAILURE() << "no category passed";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Selecione uma categoria!"_s);
        EXPECT_EQ(e.component(), f.ComboCategoria());
    }
}

TEST_F(CategoriaSelecao, PopupHeightIsUpToEightRowsPlus42AndEnterPicksTheFocusedCategory)
{
    TFrameCategoriaSelecao f;
    f.resize(300, 24);
    const int linha = f.cxGrid()->Site()->RowHeight();
    // The frame's own copy holds 3 expense categories, then 20.
    TDmCategoriaFinanceiro* c = f.Categoria();
    f.FiltrarTipo(u"D"_s);
    // The ids are collected first and deleted afterwards, because deleting during the walk would
    // move the cursor under the loop.
    QStringList fora;
    for (c->cds->First(); !c->cds->Eof(); c->cds->Next())
        if (c->CATEGORIA_FINANCEIRO_ID->AsString() != CatAluguel && c->CATEGORIA_FINANCEIRO_ID->AsString() != CatAguaEsgoto)
            fora << c->CATEGORIA_FINANCEIRO_ID->AsString();
    for (const QString& id : fora)
        if (c->cds->Locate(u"CATEGORIA_FINANCEIRO_ID"_s, id))
            c->cds->Delete();
    auto despesa = [&](int i) {
        c->cds->Append();
        c->cds->Append();
        c->CATEGORIA_FINANCEIRO_ID->setAsString(u"local-%1"_s.arg(i));
        c->DESCRICAO->setAsString(u"Despesa %1"_s.arg(i));
        c->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(u"1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f602"_s);
        c->cds->Post();
    };
    // Two demo categories were kept, so this one makes three. The height counts categories and not
    // the group rows above them: with rows of 20 pixels it is 3 * 20 + 42 = 102.
    despesa(2);
    ASSERT_EQ(c->cds->RecordCount(), 3);
    EXPECT_EQ(f.AlturaPopup(), 3 * linha + 42);
    // i runs from 3 to 19, which adds 17 rows to the 3 there and makes 20. The height stops at
    // eight rows: with rows of 20 pixels that is 8 * 20 + 42 = 202.
    for (int i = 3; i < 20; ++i)
        despesa(i);
    ASSERT_EQ(c->cds->RecordCount(), 20);
    EXPECT_EQ(f.AlturaPopup(), 8 * linha + 42);

    // Typing opens the list on the matches; Enter in the list on the focused category picks it.
    f.show();
    digitar(f, u"alug"_s);
    ASSERT_TRUE(f.PopupAberto());
    EXPECT_EQ(f.Popup()->width(), f.ComboCategoria()->width());
    TGridDataController* dc = f.GridView()->DataController();
    // Keeps the last data row, since rows above it are groups. Only Aluguel matches "alug", so
    // that row is the one to pick.
    int categoria = -1;
    for (int i = 0; i < dc->RowCount(); ++i)
        if (dc->Row(i).IsData())
            categoria = i;
    ASSERT_GE(categoria, 0);
    // Enter on a group row folds it, on a category row picks it.
    dc->SetFocusedRowIndex(0);
    ASSERT_TRUE(dc->Row(0).IsGroup());
    QTest::keyClick(f.cxGrid()->Site(), Qt::Key_Return);
    EXPECT_FALSE(dc->Expanded(0));
    // The second Enter opens the group again, which the test needs: while it is folded, the row
    // index found above points at no category.
    QTest::keyClick(f.cxGrid()->Site(), Qt::Key_Return);
    ASSERT_TRUE(dc->Expanded(0));
    dc->SetFocusedRowIndex(categoria);
    QTest::keyClick(f.cxGrid()->Site(), Qt::Key_Return);
    EXPECT_EQ(f.CategoriaID(), CatAluguel);
    EXPECT_EQ(f.ComboCategoria()->text(), u"Aluguel"_s);
    EXPECT_FALSE(f.PopupAberto());
}

TEST_F(CategoriaSelecao, TypingStartsTheTimerOnceAndItFiltersWhenItFires)
{
    TFrameCategoriaSelecao f;
    f.show();
    EXPECT_EQ(f.Timer()->interval(), 1000);
    EXPECT_FALSE(f.Timer()->isActive());
    QTest::keyClicks(f.ComboCategoria(), u"ag"_s);
    ASSERT_TRUE(f.Timer()->isActive());
    // If a later key restarted the timer, the time left would be back near 1000 ms. Without a
    // restart it has dropped by about the 250 ms waited, so it must be below this value.
    const int restante = f.Timer()->remainingTime();
    QTest::qWait(250);
    QTest::keyClicks(f.ComboCategoria(), u"ua"_s);
    EXPECT_LT(f.Timer()->remainingTime(), restante) << "a later change must not restart the second";
    EXPECT_EQ(listadas(f).size(), GetLookup().Obter<TDmCategoriaFinanceiro>()->cds->RecordCount())
        << "nothing is filtered before the timer fires";
    EXPECT_GT(listadas(f).size(), 1);
    // The timer takes one second; the longer limit leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!f.Timer()->isActive(), 3000);
    // The search uses the text present when the timer fires, "agua", and not the "ag" that started
    // it.
    EXPECT_EQ(listadas(f), QStringList{u"Água e Esgoto"_s});
    EXPECT_TRUE(f.PopupAberto());
}

TEST_F(CategoriaSelecao, ALineEditorShowsTheNameForANewLineAndAPickerOfItsKindForAnOldOne)
{
    TFinanceiroFalso financeiro;
    // Given a pointer to financeiro, so it is declared after it and destroyed before it.
    std::unique_ptr<TDmFinanceiroCategoriaClient> linhas(TDmFinanceiroCategoriaClient::Criar(nullptr, &financeiro));
    linhas->cds->OpenEmpty();

    // New: the category was chosen before the editor opened.
    linhas->Adicionar(CatAluguel);
    linhas->FINANCEIRO_ID->setAsString(u"F1"_s);
    linhas->VALOR->setAsCurrency(Currency::fromUnits(120));
    {
        TFormLancamentoCategoriaMan form;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& f = static_cast<TFormLancamentoCategoriaMan&>(e);
            EXPECT_EQ(f.windowTitle(), u"Categoria"_s);
            EXPECT_FALSE(f.SeletorVisivel());
            EXPECT_TRUE(f.LabelCategoria()->isVisible());
            EXPECT_FALSE(f.FrameCategoria()->isVisible());
            EXPECT_EQ(f.LabelCategoria()->text(), u"Aluguel"_s);
            EXPECT_TRUE(f.LabelCategoria()->font().bold());
            f.ActionOkExecute();
        });
        EXPECT_TRUE(form.EditarRegistro(linhas.get(), false));
    }
    // OK must have posted the line. The next editor treats it as an existing one, and shows the
    // picker, because it is no longer being inserted.
    ASSERT_EQ(linhas->cds->State(), TDataSetState::dsBrowse);

    // Existing: a picker of expense categories on the line's category; the pick replaces it.
    {
        TFormLancamentoCategoriaMan form;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& f = static_cast<TFormLancamentoCategoriaMan&>(e);
            EXPECT_TRUE(f.SeletorVisivel());
            EXPECT_TRUE(f.FrameCategoria()->isVisible());
            EXPECT_EQ(f.FrameCategoria()->CategoriaID(), CatAluguel);
            // The kind comes from the line's present category: Aluguel is an expense, so only
            // expenses are offered.
            EXPECT_EQ(tipos(*f.FrameCategoria()), QStringList{u"D"_s});
            f.FrameCategoria()->SetCategoriaID(CatAguaEsgoto);
            f.ActionOkExecute();
        });
        EXPECT_TRUE(form.EditarRegistro(linhas.get(), false));
    }
    EXPECT_EQ(linhas->CATEGORIA_FINANCEIRO_ID->AsString(), CatAguaEsgoto);
    // The stored name has to change along with the id, or the line would show the old category.
    EXPECT_EQ(linhas->CATEGORIA_NOME->AsString(), u"Água e Esgoto"_s);

    // A line left without a category is not accepted.
    {
        // The exception is caught inside the handler and no OK follows, so EditarRegistro returns
        // false and the line keeps the category it had.
        TFormLancamentoCategoriaMan form;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& f = static_cast<TFormLancamentoCategoriaMan&>(e);
            f.FrameCategoria()->Clear();
            try {
                f.Salvar();
                ADD_FAILURE() << "a line without a category was saved";
            } catch (const EValidationError& erro) {
                EXPECT_EQ(erro.message(), u"Selecione uma categoria!"_s);
            }
        });
        EXPECT_FALSE(form.EditarRegistro(linhas.get(), false));
    }
    EXPECT_EQ(linhas->CATEGORIA_FINANCEIRO_ID->AsString(), CatAguaEsgoto);
}

// Types a number (written with a point) into the edit as a user in Brazil would.
void digitarValor(TCurrencyEdit* edit, const char* numero)
{
    edit->setFocus();
    // Selecting the old content makes the first key replace it. The point becomes the decimal
    // comma of the Brazilian locale, so "33.3333" is typed as "33,3333".
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(numero).replace(u'.', u','));
    // The signal is sent by hand because neither Enter nor a change of focus ends the typing here.
    emit edit->editingFinished();
}

TEST_F(CategoriaSelecao, ThePercentageEditorKeepsZeroToHundredAndAPositiveAmount)
{
    // The edits write and the checks read numbers as the program does.
    const TLocaleBrasil brasil;
    TQueryDataSet ds;
    TField* percentual = ds.CreateField(u"PERCENTUAL"_s, TFieldType::ftFloat);
    TField* valor = ds.CreateField(u"VALOR"_s, TFieldType::ftBCD);
    ds.OpenEmpty();

    // The percentage must lie within 0 and 100 with both ends allowed, so 150 and -1 are refused
    // while 0 and 100 pass. The amount may be zero but not negative.
    const struct
    {
        const char* caso;
        const char* percentual;
        const char* valor;
        // Only the start of the message is compared; the limits that follow it are left out.
        QString mensagem; // empty: accepted
    } casos[] = {
        {"150 %", "150", "10", u"Digite um valor válido entre"_s},
        {"negativo", "-1", "10", u"Digite um valor válido entre"_s},
        {"valor negativo", "10", "-5", u"Digite um valor maior que"_s},
        {"valor zero, como começa", "0", "0", QString()},
        {"quatro casas", "33.3333", "10", QString()},
        {"100 %", "100", "0.01", QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case gets a fresh form over the same two fields, while the dataset is shared and
        // keeps the rows of accepted cases.
        TFormPercentualMan form(nullptr, percentual, valor);
        form.SetDataSet(&ds);
        QString mensagem;
        bool aceito = false;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& f = static_cast<TFormPercentualMan&>(e);
            EXPECT_EQ(f.windowTitle(), u"Percentual"_s);
            EXPECT_EQ(f.EditPercentual()->value(), Currency()) << "a new share starts at zero";
            EXPECT_FALSE(f.EditPercentual()->isNullable());
            digitarValor(f.EditPercentual(), c.percentual);
            digitarValor(f.EditValor(), c.valor);
            // A refusal leaves aceito false and keeps the message for the checks after the dialog;
            // mrOk is given only when the save went through.
            try {
                f.Salvar();
                aceito = true;
                f.SetModalResult(mrOk);
            } catch (const EValidationError& erro) {
                mensagem = erro.message();
            }
        });
        const bool ok = form.NovoRegistro(&ds, false, false);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(aceito) << mensagem.toStdString();
            EXPECT_TRUE(ok);
            // Reads the row just saved. The table writes numbers with a point, which is what parse
            // takes, and exact equality on 33.3333 shows that four decimals survive the edit.
            EXPECT_EQ(percentual->AsCurrency(), *Currency::parse(QString::fromLatin1(c.percentual)));
        } else {
            EXPECT_FALSE(aceito);
            EXPECT_TRUE(mensagem.startsWith(c.mensagem)) << mensagem.toStdString();
        }
    }
}

} // namespace
