/*
 * Exercises the base record editor from opening to closing: saving, cancelling, deleting,
 * restoring, viewing, and the tabs for custom fields and the log. Most tests write an order with
 * direct SQL, load it into a data module, register an action with aoAbrir and then make the modal
 * call that runs it. What the editor did is then read in three places: the dataset's state and
 * change count, the database itself, and the captured messages, questions and usage events.
 * Counters such as the number of applies run on through the whole program, so they are compared
 * with a value taken beforehand.
 */
#include "EditorTestSupport.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "forms/AtalhoSecretoHelper.h"
#include "forms/BaseEditViewModel.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/cxGridUtils.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Collects one field over the whole dataset and returns to the record it started on, so a check in
// the middle of an edit does not move the current item. The result is sorted, which makes
// comparisons independent of row order.
QStringList valoresEditorTeste(TDataSet& ds, TField* f)
{
    QStringList r;
    // Keeps bound inputs and grids from following the cursor during the walk.
    ds.DisableControls();
    const int atual = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next())
        r << f->AsString();
    if (atual > 0)
        ds.setRecNo(atual);
    ds.EnableControls();
    r.sort();
    return r;
}

// Leaves the cursor on the first match, which is what callers need before they edit or delete the
// row. Without a match the cursor ends past the last row.
bool localizarEditorTeste(TDataSet& ds, TField* f, const QString& valor)
{
    for (ds.First(); !ds.Eof(); ds.Next())
        if (f->AsString() == valor)
            return true;
    return false;
}

// Replaces the text with real key presses. QLineEdit reports these as user edits, which setText
// would not do.
void digitarEditorTeste(QLineEdit* edit, const QString& texto)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, texto);
}

// Asks the tab bar, not the page: a page that is not the current one is invisible even when its
// tab is offered. It also works on an editor that has not been shown.
bool abaVisivelEditor(TFormBaseEditDx& f, QWidget* aba)
{
    return f.cxPageControl()->isTabVisible(f.cxPageControl()->indexOf(aba));
}
} // namespace

class FormBaseEditDx : public TEditorServidorTeste
{
protected:
    // The order by its key, with its items and the first item's fees.
    void carregar(const QString& id)
    {
        ASSERT_TRUE(dm->pedido->TryGetRecordByPK(id));
        dm->pedido->FetchDetails();
        // Fees belong to the current item, so the cursor has to be on an item before its details
        // are fetched.
        dm->itens->First();
        dm->itens->FetchDetails();
    }
};

// Follows a new order with two items and one fee from typing to the tables, and expects the whole
// tree to travel in a single apply.
TEST_F(FormBaseEditDx, NewRecordSavedWithItsDetailsInOneApply)
{
    dm->pedido->AddCondition(dm->NUMERO, qcEqual, -1);
    dm->pedido->Open();
    const int numero = novoNumeroEditor();
    const int antes = appliesEditor();
    aoAbrir([&](TFormBaseEditDx& f) {
        auto& e = static_cast<TFormPedidoEditor&>(f);
        EXPECT_TRUE(f.EmInclusao());
        EXPECT_TRUE(f.ViewModel()->IsNovo());
        // A new record cannot be deleted yet.
        EXPECT_FALSE(f.ButtonExcluir()->isVisible());
        EXPECT_FALSE(f.LayoutGroupRestaurar()->isVisible());
        digitarEditorTeste(e.EditNumero, QString::number(numero));
        // A pasted line break does not reach the one-line text.
        dm->DESCRICAO->setAsString(u"Novo pela tela\r\nsem quebra"_s);
        // Fetching is done only when the items are still closed, so details the editor has already
        // opened are left alone.
        if (!dm->itens->Active())
            dm->pedido->FetchDetails();
        for (const QString& produto : {u"aéreo"_s, u"hotel"_s}) {
            dm->itens->Append();
            dm->PRODUTO->setAsString(produto);
            dm->itens->Post();
        }
        // The last item posted is still the current one, so this fee goes to "hotel".
        dm->taxas->Append();
        dm->TAXA_DESCRICAO->setAsString(u"embarque"_s);
        dm->taxas->Post();
        f.ActionOkExecute();
    });
    EXPECT_TRUE(TFormBaseEditDx::Novo<TFormPedidoEditor>(dm.get(), true, true));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(appliesEditor() - antes, 1);
    const QString id = valorEditor(u"SELECT pedido_id FROM arvore_pedido WHERE numero = %1"_s.arg(numero));
    ASSERT_FALSE(id.isEmpty());
    // The carriage return and line feed are removed with nothing put in their place, hence
    // "telasem".
    EXPECT_EQ(valorEditor(u"SELECT descricao FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id)),
              u"Novo pela telasem quebra"_s);
    EXPECT_EQ(contarEditor(u"SELECT 1 FROM arvore_pedido_item WHERE pedido_id = '%1'"_s.arg(id)), 2);
    EXPECT_EQ(contarEditor(u"SELECT 1 FROM arvore_pedido_item_taxa t JOIN arvore_pedido_item i USING (item_id) "
                           "WHERE i.pedido_id = '%1'"_s.arg(id)),
              1);
    EXPECT_EQ(TAnalyticsGravador::eventos, QStringList{u"Registro Incluído|Pedido"_s});
    EXPECT_EQ(dm->pedido->ChangeCount(), 0);
    // Saved to the server, the editor closed the details.
    EXPECT_FALSE(dm->itens->Active());
    EXPECT_FALSE(dm->taxas->Active());
}

// Cancel has to return to the state at the moment the editor opened, which is not the state on the
// server: the caller's unsaved item must survive while all that was done in the editor disappears.
TEST_F(FormBaseEditDx, CancelPutsEveryDetailBackAsItWasWhenEditingBegan)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"original"_s, true);
    carregar(id);
    // A pending change made before the editor opened (a caller that saves later) stays.
    dm->itens->Append();
    dm->PRODUTO->setAsString(u"pendente"_s);
    dm->itens->Post();
    dm->itens->First();
    ASSERT_EQ(dm->PRODUTO->AsString(), u"a"_s);
    dm->itens->FetchDetails();
    ASSERT_EQ(dm->taxas->RecordCount(), 1);
    // Taken after the caller's pending insert, so this count, not zero, is what cancelling must
    // restore.
    const int itensAntes = dm->itens->ChangeCount();
    const int antes = appliesEditor();

    aoAbrir([&](TFormBaseEditDx& f) {
        auto& e = static_cast<TFormPedidoEditor&>(f);
        EXPECT_EQ(e.EditDescricao->text(), u"original"_s);
        digitarEditorTeste(e.EditDescricao, u"alterado"_s);
        // Inserted, deleted and changed rows, and a fee two levels down (a new item reloads
        // the fees, so it comes first).
        dm->itens->Append();
        dm->PRODUTO->setAsString(u"c"_s);
        dm->itens->Post();
        ASSERT_TRUE(localizarEditorTeste(*dm->itens, dm->PRODUTO, u"b"_s));
        dm->itens->Delete();
        ASSERT_TRUE(localizarEditorTeste(*dm->itens, dm->PRODUTO, u"a"_s));
        dm->itens->FetchDetails();
        dm->taxas->First();
        dm->taxas->Edit();
        dm->TAXA_DESCRICAO->setAsString(u"mudou"_s);
        dm->taxas->Post();
        dm->taxas->Append();
        dm->TAXA_DESCRICAO->setAsString(u"nova taxa"_s);
        dm->taxas->Post();
        // Left being typed.
        dm->itens->Edit();
        dm->QUANTIDADE->setAsInteger(99);
        // The quantity was typed but not posted, so cancelling has to abandon an open edit as well
        // as undo posted changes.
        f.ActionCancelarExecute();
    });
    // Saved by the caller: the details stay open.
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPedidoEditor>(dm.get(), false));
    EXPECT_EQ(appliesEditor(), antes);
    EXPECT_EQ(dm->pedido->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(dm->DESCRICAO->AsString(), u"original"_s);
    EXPECT_EQ(dm->pedido->ChangeCount(), 0);
    EXPECT_EQ(dm->itens->State(), TDataSetState::dsBrowse);
    // "c" is gone, "b" is back, and "pendente" is still there because it came before the editor.
    EXPECT_EQ(valoresEditorTeste(*dm->itens, dm->PRODUTO), (QStringList{u"a"_s, u"b"_s, u"pendente"_s}));
    EXPECT_EQ(dm->itens->ChangeCount(), itensAntes);
    ASSERT_TRUE(localizarEditorTeste(*dm->itens, dm->PRODUTO, u"a"_s));
    // The quantity the item was created with; the unposted 99 left no trace.
    EXPECT_EQ(dm->QUANTIDADE->AsInteger(), 1);
    EXPECT_EQ(valoresEditorTeste(*dm->taxas, dm->TAXA_DESCRICAO), QStringList{u"t"_s});
    EXPECT_EQ(dm->taxas->ChangeCount(), 0);
    EXPECT_TRUE(TAnalyticsGravador::eventos.isEmpty());
}

// The fees are closed when editing begins, so there is no earlier state of theirs to return to.
// Cancelling must therefore drop all their changes.
TEST_F(FormBaseEditDx, DetailOpenedDuringTheEditLosesAllItsChanges)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"original"_s, true);
    ASSERT_TRUE(dm->pedido->TryGetRecordByPK(id));
    // Opens only the items. Loading through carregar would open the fees too and defeat the case.
    dm->pedido->FetchDetail(dm->itens);
    ASSERT_FALSE(dm->taxas->Active());
    aoAbrir([&](TFormBaseEditDx& f) {
        ASSERT_TRUE(localizarEditorTeste(*dm->itens, dm->PRODUTO, u"b"_s));
        dm->itens->FetchDetails();
        dm->taxas->Append();
        dm->TAXA_DESCRICAO->setAsString(u"da edição"_s);
        dm->taxas->Post();
        EXPECT_EQ(dm->taxas->ChangeCount(), 1);
        f.ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPedidoEditor>(dm.get(), false));
    ASSERT_TRUE(dm->taxas->Active());
    EXPECT_EQ(dm->taxas->ChangeCount(), 0);
    // Item "b" was created without fees, so once the one added in the editor is undone there are
    // none.
    EXPECT_EQ(dm->taxas->RecordCount(), 0);
}

// The caller has begun the insert and filled in a field before the editor opens. The editor
// continues that insert, and cancelling discards the record completely, including the caller's
// text.
TEST_F(FormBaseEditDx, InsertTakenAsItWasIsRevertedByCancel)
{
    dm->pedido->AddCondition(dm->NUMERO, qcEqual, -1);
    dm->pedido->Open();
    dm->pedido->Append();
    dm->DESCRICAO->setAsString(u"de quem chamou"_s);
    aoAbrir([&](TFormBaseEditDx& f) {
        EXPECT_EQ(f.ViewModel()->SavePoint(), -1);
        EXPECT_EQ(static_cast<TFormPedidoEditor&>(f).EditDescricao->text(), u"de quem chamou"_s);
        f.ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Novo<TFormPedidoEditor>(dm.get()));
    EXPECT_EQ(dm->pedido->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(dm->pedido->RecordCount(), 0);
    EXPECT_EQ(dm->pedido->ChangeCount(), 0);
}

// A save the server refuses must cost the user nothing: the window stays, the typing stays, and
// the same editor can save once the item is corrected.
TEST_F(FormBaseEditDx, RefusedDetailKeepsTheEditorOpenUntilCorrected)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"original"_s, true);
    carregar(id);
    const int antes = appliesEditor();
    int tentativas = 0;
    aoAbrir([&](TFormBaseEditDx& f) {
        auto& e = static_cast<TFormPedidoEditor&>(f);
        digitarEditorTeste(e.EditDescricao, u"com item repetido"_s);
        dm->itens->Append();
        // The order already has an item "a", and products are unique within an order, so the
        // database refuses this row.
        dm->PRODUTO->setAsString(u"a"_s);
        dm->itens->Post();
        f.ActionOkExecute();
        ++tentativas;
        // Refused: the message of the constraint, the editor open with everything typed.
        EXPECT_TRUE(f.isVisible());
        // mrNone means no result was set, so the modal call is still running and the second OK can
        // happen in the same window.
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_EQ(e.EditDescricao->text(), u"com item repetido"_s);
        EXPECT_EQ(dm->pedido->State(), TDataSetState::dsEdit);
        EXPECT_EQ(valoresEditorTeste(*dm->itens, dm->PRODUTO), (QStringList{u"a"_s, u"a"_s, u"b"_s}));
        // The sentence may arrive as a dialog or as a caught error; either way the user sees it,
        // so both lists are searched.
        const QString vistos = (mensagens + erros).join(u'\n');
        EXPECT_TRUE(vistos.contains(u"Este produto já está no pedido."_s)) << vistos.toStdString();
        ASSERT_TRUE(dm->itens->Locate(u"PRODUTO"_s, u"a"_s));
        // Two rows are named "a" now, so the name cannot tell them apart. Walking back from the
        // end to the row with inserted status finds the one added here; the Bof check ends the
        // loop if there is none.
        dm->itens->Last();
        while (!dm->itens->Bof() && dm->itens->UpdateStatus() != TUpdateStatus::usInserted)
            dm->itens->Prior();
        dm->itens->Edit();
        dm->PRODUTO->setAsString(u"d"_s);
        dm->itens->Post();
        f.ActionOkExecute();
        ++tentativas;
    });
    EXPECT_TRUE(TFormBaseEditDx::Editar<TFormPedidoEditor>(dm.get()));
    EXPECT_EQ(tentativas, 2);
    // The refused attempt reached the server as well, so it counts beside the successful one.
    EXPECT_EQ(appliesEditor() - antes, 2);
    EXPECT_EQ(valorEditor(u"SELECT descricao FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id)),
              u"com item repetido"_s);
    // Joins the products in a fixed order, so a single value shows both that "d" was stored and
    // that no second "a" was.
    EXPECT_EQ(valorEditor(u"SELECT string_agg(produto, ',' ORDER BY produto) FROM arvore_pedido_item "
                          "WHERE pedido_id = '%1'"_s.arg(id)),
              u"a,b,d"_s);
    // One event although OK ran twice: the refused save recorded none.
    EXPECT_EQ(TAnalyticsGravador::eventos, QStringList{u"Registro Editado|Pedido"_s});
}

TEST_F(FormBaseEditDx, ExcluirAnsweredNoChangesNothingAndYesSavesThenMarksDeleted)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"original"_s, false);
    carregar(id);
    const int antes = appliesEditor();
    // Consumed in order: the first question is declined and the second accepted.
    respostas = {false, true};
    aoAbrir([&](TFormBaseEditDx& f) {
        auto& e = static_cast<TFormPedidoEditor&>(f);
        EXPECT_TRUE(f.ButtonExcluir()->isVisible());
        EXPECT_FALSE(f.LayoutGroupRestaurar()->isVisible());
        digitarEditorTeste(e.EditDescricao, u"antes de excluir"_s);
        f.ActionExcluirExecute();
        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_TRUE(perguntas[0].contains(u"|Confirma exclusão deste registro?|"_s)) << perguntas[0].toStdString();
        // The captured text is "title|message|buttons", so section 2 is the button list, separated
        // by commas.
        EXPECT_TRUE(perguntas[0].section(u'|', 2).split(u',').contains(u"Excluir"_s)) << perguntas[0].toStdString();
        EXPECT_TRUE(f.isVisible());
        // Declining sends nothing to the server and leaves the record in edit state with its typed
        // text.
        EXPECT_EQ(appliesEditor(), antes);
        EXPECT_EQ(dm->EXCLUIDO->AsString(), u"0"_s);
        EXPECT_EQ(dm->pedido->State(), TDataSetState::dsEdit);
        f.ActionExcluirExecute();
    });
    EXPECT_TRUE(TFormBaseEditDx::Editar<TFormPedidoEditor>(dm.get()));
    EXPECT_EQ(perguntas.size(), 2);
    // The pending edits first, then the deleted mark.
    EXPECT_EQ(appliesEditor() - antes, 2);
    EXPECT_EQ(valorEditor(u"SELECT descricao || '|' || excluido FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id)),
              u"antes de excluir|1"_s);
    // The typed changes were saved along the way, yet the deletion is the only event recorded.
    EXPECT_EQ(TAnalyticsGravador::eventos, QStringList{u"Registro Excluído|Pedido"_s});
}

// Cancelar over a record the user typed into asks first: "Continuar Editando" keeps the editor and
// the typing, "Descartar" closes it and saves nothing; an untouched record closes unasked, and Esc
// asks like the button.
TEST_F(FormBaseEditDx, CancelarOverTypedChangesAsksBeforeDiscarding)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"original"_s, false);
    carregar(id);
    const int antes = appliesEditor();
    // The first cancel meets an untouched record and asks nothing, so both answers are left for
    // the second editor: no for the button, yes for Esc.
    respostas = {false, true};
    aoAbrir([&](TFormBaseEditDx& f) {
        // Clicks the button instead of calling ActionCancelarExecute: other tests use that method
        // to close over typed changes with no answer queued, so the question belongs to the button
        // and to Esc.
        QTest::mouseClick(f.ButtonCancelar(), Qt::LeftButton);
        EXPECT_TRUE(perguntas.isEmpty()) << "nothing typed yet";
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPedidoEditor>(dm.get()));
    // Loaded afresh, so the second editor starts from the stored row with its details open.
    carregar(id);
    aoAbrir([&](TFormBaseEditDx& f) {
        auto& e = static_cast<TFormPedidoEditor&>(f);
        digitarEditorTeste(e.EditDescricao, u"digitado"_s);
        QTest::mouseClick(f.ButtonCancelar(), Qt::LeftButton);
        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_TRUE(perguntas[0].contains(u"Deseja descartar as alterações deste registro?"_s)) << perguntas[0].toStdString();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(e.EditDescricao->text(), u"digitado"_s);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPedidoEditor>(dm.get()));
    EXPECT_EQ(perguntas.size(), 2);
    EXPECT_EQ(appliesEditor(), antes);
    EXPECT_EQ(valorEditor(u"SELECT descricao FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id)), u"original"_s);
}

// Restoring only changes the record in the editor. The buttons switch at once, but the stored mark
// stays "1" until OK saves it, which gives two events in that order.
TEST_F(FormBaseEditDx, RestaurarIsSavedByOk)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"excluído"_s, false, u"1"_s);
    carregar(id);
    aoAbrir([&](TFormBaseEditDx& f) {
        EXPECT_FALSE(f.ButtonExcluir()->isVisible());
        EXPECT_TRUE(f.LayoutGroupRestaurar()->isVisible());
        EXPECT_EQ(f.LabelExcluido()->text(), u"Registro excluído!"_s);
        f.ActionRestaurarExecute();
        EXPECT_FALSE(f.LayoutGroupRestaurar()->isVisible());
        EXPECT_TRUE(f.ButtonExcluir()->isVisible());
        // Read from the table while the editor is still open, to show that nothing was saved yet.
        EXPECT_EQ(valorEditor(u"SELECT excluido FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id)), u"1"_s);
        f.ActionOkExecute();
    });
    EXPECT_TRUE(TFormBaseEditDx::Editar<TFormPedidoEditor>(dm.get()));
    EXPECT_EQ(valorEditor(u"SELECT excluido FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id)), u"0"_s);
    EXPECT_EQ(TAnalyticsGravador::eventos,
              (QStringList{u"Registro Restaurado|Pedido"_s, u"Registro Editado|Pedido"_s}));
}

// Opens the editor by key alone, so the record is looked up during the call. When it is missing,
// the user gets a message and no window appears.
TEST_F(FormBaseEditDx, RecordDeletedByAnotherClientIsToldWithoutAWindow)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"some"_s, true);
    sqlEditor(u"DELETE FROM arvore_pedido WHERE pedido_id = '%1'"_s.arg(id));
    // The counter is static because there is no editor to ask when none is shown; an unchanged
    // value means no window came up.
    const int exibicoes = TFormPedidoEditor::exibicoes;
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPedidoEditor>(id));
    EXPECT_EQ(mensagens, QStringList{u"Registro não encontrado.|Registro excluído por outro processo ou usuário."_s});
    EXPECT_EQ(TFormPedidoEditor::exibicoes, exibicoes);

    // Found, the editor makes its own data module from its class.
    const QString outro = criarPedidoEditor(novoNumeroEditor(), u"achado"_s, false);
    aoAbrir([&](TFormBaseEditDx& f) {
        ASSERT_NE(f.DataModule(), nullptr);
        // Being the parent, the editor destroys the module along with itself. The fixture's dm
        // plays no part here.
        EXPECT_EQ(f.DataModule()->parent(), &f);
        EXPECT_EQ(static_cast<TFormPedidoEditor&>(f).EditDescricao->text(), u"achado"_s);
        f.ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPedidoEditor>(outro));
}

// OK closes a read-only editor with a true result, like a save, but no apply reaches the server.
TEST_F(FormBaseEditDx, ReadOnlyRecordSavesNothing)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"só ver"_s, false);
    const int antes = appliesEditor();
    aoAbrir([&](TFormBaseEditDx& f) {
        auto& e = static_cast<TFormPedidoEditor&>(f);
        EXPECT_EQ(f.windowTitle(), u"Pedido - Somente Leitura"_s);
        EXPECT_FALSE(f.ButtonExcluir()->isVisible());
        EXPECT_FALSE(f.LayoutGroupRestaurar()->isVisible());
        EXPECT_TRUE(e.EditDescricao->isReadOnly());
        EXPECT_THROW(f.ValidarSomenteLeitura(), EValidationError);
        f.ActionOkExecute();
    });
    EXPECT_TRUE(TFormBaseEditDx::Visualizar<TFormPedidoEditor>(id));
    EXPECT_EQ(appliesEditor(), antes);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

TEST_F(FormBaseEditDx, RequiredFieldBlocksOnlyThroughAnEnabledEditor)
{
    dm->pedido->AddCondition(dm->NUMERO, qcEqual, -1);
    dm->pedido->Open();
    // Changes only this test's module; the table itself would accept an empty description.
    dm->DESCRICAO->setRequired(true);
    const int numero = novoNumeroEditor();
    // Counts the calls of the hook; the editor's member of the same name is the hook itself.
    int antesDeGravar = 0;
    aoAbrir([&](TFormBaseEditDx& f) {
        auto& e = static_cast<TFormPedidoEditor&>(f);
        // The editor's value is filled by the window itself when it saves.
        e.antesDeGravar = [&] {
            ++antesDeGravar;
            dm->DESCRICAO->setAsString(u"preenchida ao gravar"_s);
        };
        digitarEditorTeste(e.EditNumero, QString::number(numero));
        f.ActionOkExecute();
        EXPECT_EQ(erros, QStringList{u"\"Descrição\" é obrigatório."_s});
        // The required check ran and stopped the save before BeforePost, so the hook had no chance
        // to fill the field.
        EXPECT_EQ(antesDeGravar, 0);
        EXPECT_TRUE(f.isVisible());
        // An input the user cannot reach must not block the save. With it disabled the check
        // passes over the field, BeforePost runs and the hook supplies the text.
        e.EditDescricao->setEnabled(false);
        f.ActionOkExecute();
    });
    EXPECT_TRUE(TFormBaseEditDx::Novo<TFormPedidoEditor>(dm.get())) << erros.join(u'\n').toStdString();
    EXPECT_EQ(antesDeGravar, 1);
    EXPECT_EQ(valorEditor(u"SELECT descricao FROM arvore_pedido WHERE numero = %1"_s.arg(numero)),
              u"preenchida ao gravar"_s);
}

// Sends key releases to a child of the window and counts how often the secret shortcut fires.
TEST_F(FormBaseEditDx, HiddenSequenceRunsOnce)
{
    struct Caso
    {
        QList<int> teclas;
        int execucoes;
    };
    // The sequence is F9, F4, F5.
    const int k1 = TAtalhoSecretoHelper::Sequencia[0], k2 = TAtalhoSecretoHelper::Sequencia[1],
              k3 = TAtalhoSecretoHelper::Sequencia[2];
    // A key out of place resets the count and is itself used up. In {k1, k1, k2, k3} the second k1
    // only resets, so k2 and k3 match nothing. After a completed sequence the next key is spent in
    // the same way: k1 there loses the second run, while an unrelated key before k1 saves it.
    const Caso casos[] = {
        {{k1, k2, k3}, 1},
        {{k1, k1, k2, k3}, 0},
        {{k1, k2, k3, k2, k3}, 1},
        // The key after a completed sequence only starts the count again.
        {{Qt::Key_A, k1, k2, k3, k1, k2, k3}, 1},
        {{k1, k2, k3, Qt::Key_A, k1, k2, k3}, 2},
    };
    for (const Caso& c : casos) {
        // A new editor for each case, so neither the count nor a half-typed sequence carries over.
        TFormPedidoEditor f;
        for (int tecla : c.teclas) {
            QKeyEvent evento(QEvent::KeyRelease, tecla, Qt::NoModifier);
            // sendEvent delivers before it returns and does not take ownership, so the event can
            // live on the stack and the count is ready after the loop.
            QApplication::sendEvent(f.dxLayoutControlDetalhes(), &evento);
        }
        EXPECT_EQ(f.atalhos, c.execucoes) << c.teclas.size();
    }
}

TEST_F(FormBaseEditDx, WindowAndFooter)
{
    TFormPedidoEditor f;
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The expected size goes through the form's own scaling, so the check also holds on a scaled
    // display.
    EXPECT_EQ(f.size(), QSize(f.Escalar(450), f.Escalar(232)));
    QStringList abas;
    for (int i = 0; i < f.cxPageControl()->count(); ++i)
        abas << f.cxPageControl()->tabText(i);
    EXPECT_EQ(abas, (QStringList{u"Detalhes"_s, u"Campos Personalizados"_s, u"Log"_s}));
    EXPECT_EQ(f.ActionBaseConfiguracoes()->text(), u"Configurações"_s);
    EXPECT_EQ(f.ActionExportarHistoricoHTML()->text(), u"Exportar"_s);
    EXPECT_TRUE(f.ButtonOk()->isDefault());
    EXPECT_TRUE(f.AjudaURI().endsWith(u"-edicao"_s));
    EXPECT_TRUE(f.CloseDetails());
}

namespace {
// An editor with a settings frame of its own.
class TFormPedidoComConfiguracao : public TFormPedidoEditor
{
public:
    // Rises when the returned factory runs, not when the editor asks for it, so it shows whether
    // the frame was really created.
    int frames = 0;

protected:
    TClasseFrameConfiguracao ClasseFrameConfiguracao() override
    {
        // The frame belongs to the owner passed in. The lambda keeps a pointer to this editor, so
        // it must not be called after the editor is gone.
        return [this](QWidget* owner) {
            ++frames;
            return new QWidget(owner);
        };
    }
};
} // namespace

// Covers two things decided when the window is shown: whether the captions come from the fields,
// and whether the settings button appears. The button needs both a frame class from the editor and
// a handler from the program, and each is taken away in turn.
TEST_F(FormBaseEditDx, ShowTakesTheFieldCaptionsAndOffersTheSettingsFrame)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"rótulos"_s, false);
    ASSERT_TRUE(dm->pedido->TryGetRecordByPK(id));
    // The handler is static and shared by all editors, so it is kept here and put back at the end.
    const auto abrirAnterior = TFormBaseEditDx::AbrirFrameConfiguracao;
    QWidget* paiDoFrame = nullptr;
    TFormBaseEditDx::AbrirFrameConfiguracao = [&](const TClasseFrameConfiguracao& classe, QWidget* parent) {
        paiDoFrame = parent;
        QWidget dono;
        // The frame is created and deleted at once, which is enough to prove the factory was
        // called. A deleted child leaves its parent, so dono does not delete it again.
        delete classe(&dono);
    };
    {
        TFormPedidoComConfiguracao f;
        // Has to be set before show, because the captions are replaced at that moment.
        f.SetCarregarCaptionsDosCampos(true);
        f.SetDataModule(dm.get());
        f.show();
        auto rotulo = [&](QWidget* editor) {
            return static_cast<QLabel*>(f.LayoutDetalhes()->labelForField(editor))->text();
        };
        EXPECT_EQ(rotulo(f.EditNumero), u"Número:"_s);
        EXPECT_EQ(rotulo(f.EditDescricao), u"Descrição:"_s);
        EXPECT_EQ(rotulo(f.EditDataInicio), u"Início:"_s);
        EXPECT_TRUE(f.EditDataInicio->displayFormat().contains(u"yyyy"_s));
        ASSERT_TRUE(f.cxButtonConfiguracoesRodape()->isVisible());
        EXPECT_TRUE(f.cxButtonConfiguracoesRodape()->text().isEmpty());
        f.cxButtonConfiguracoesRodape()->click();
        EXPECT_EQ(paiDoFrame, &f);
        EXPECT_EQ(f.frames, 1);
    }
    {
        // Without a frame, or without the program's settings dialog, no button.
        TFormPedidoEditor f;
        f.SetDataModule(dm.get());
        f.show();
        EXPECT_FALSE(f.cxButtonConfiguracoesRodape()->isVisible());
        // Without the caption option the editor keeps the text given in its constructor.
        EXPECT_EQ(f.LayoutDetalhes()->labelForField(f.EditNumero)->property("text").toString(), u"Nº"_s);
    }
    // Now the editor offers a frame but there is nothing to open it, so the button must stay
    // hidden.
    TFormBaseEditDx::AbrirFrameConfiguracao = nullptr;
    {
        TFormPedidoComConfiguracao f;
        f.SetDataModule(dm.get());
        f.show();
        EXPECT_FALSE(f.cxButtonConfiguracoesRodape()->isVisible());
    }
    TFormBaseEditDx::AbrirFrameConfiguracao = abrirAnterior;
}

// ---- custom fields and the "Log" tab ---------------------------------------------------------------

namespace {
// Grants the one permission the log tab asks for, in any company.
class TAutorizacaoLogEditor : public IAutorizacao
{
public:
    bool HasPermission(const QString& PermissionID, const QString&) override
    {
        return PermissionID == TDmPedidoCampos::PermissaoLog;
    }
    void CheckPermission(const QString& PermissionID, const QString& EmpresaID) override
    {
        if (!HasPermission(PermissionID, EmpresaID))
            throw EValidationError(u"Sem permissão"_s);
    }
};
} // namespace

// Adds to the common fixture what the log tab depends on: an authorisation that grants its
// permission and the registered log client class. Both live in the program-wide registry, so
// TearDown removes the class and puts back the earlier authorisation.
class FormBaseEditDxAbas : public TEditorServidorTeste
{
protected:
    void SetUp() override
    {
        TEditorServidorTeste::SetUp();
        // A skip in the base method returns only from that method. Without this check the code
        // would go on to create a data module with no server behind it.
        if (IsSkipped())
            return;
        m_autorizacaoAnterior = TAppRegistry::Instance().TryGet<IAutorizacao>();
        TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoLogEditor>(), true);
        TAppRegistry::Instance().AddClass<TDmLogClient>();
        campos.reset(TCustomDM::Criar<TDmPedidoCampos>());
    }
    void TearDown() override
    {
        campos.reset();
        TAppRegistry::Instance().RemoveClass(TDmLogClient::staticMetaObject);
        if (m_autorizacaoAnterior)
            TAppRegistry::Instance().Add<IAutorizacao>(m_autorizacaoAnterior, true);
        TEditorServidorTeste::TearDown();
    }

    // Writes a log row past the server. The id is the key of the order the row is about, so one
    // order can have many rows.
    void logEditor(const QString& id, const QString& descricao)
    {
        sqlEditor(u"INSERT INTO log (log_id, log_acao, descricao, origem) VALUES ('%1', 'Edição', '%2', 'testes')"_s
                      .arg(id, descricao));
    }

    std::unique_ptr<TDmPedidoCampos> campos;

private:
    std::shared_ptr<IAutorizacao> m_autorizacaoAnterior;
};

// The log is read when its tab is shown, not when the editor opens, and read again at the next
// visit. The export then has to contain this order's rows and no others.
TEST_F(FormBaseEditDxAbas, LogTabListsThisRecordsRowsAgainOnEveryShowAndExports)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"com log"_s, false);
    const QString outro = criarPedidoEditor(novoNumeroEditor(), u"outro"_s, false);
    logEditor(id, u"Descrição: \"com log\""_s);
    logEditor(id, u"Valor de \"1\" para \"2\""_s);
    // Belongs to the other order: the grid must show two rows, not three, and the exported file
    // must not contain this text.
    logEditor(outro, u"de outro pedido"_s);
    ASSERT_TRUE(campos->pedido->TryGetRecordByPK(id));
    // The process id in the name keeps simultaneous runs from using the same file.
    const QString arquivo = QDir::temp().filePath(u"log-editor-%1.html"_s.arg(QCoreApplication::applicationPid()));
    QFile::remove(arquivo);
    auto& escolha = EscolhaArquivoExportacao();
    const auto escolhaAnterior = escolha;
    // Answers the request for a file name without a dialog. The lambda refers to the local
    // arquivo, so the earlier chooser has to be back before this test ends.
    escolha = [&](const TPedidoArquivoExportacao&) { return arquivo; };
    const int criados = TDmLogClient::criados;
    const int liberados = TDmLogClient::liberados;
    aoAbrir([&](TFormBaseEditDx& f) {
        ASSERT_TRUE(abaVisivelEditor(f, f.TabHistorico()));
        EXPECT_EQ(f.cxPageControl()->indexOf(f.TabHistorico()), f.cxPageControl()->count() - 1);
        // The log client is created on the first visit to the tab, so an editor closed without
        // looking at the log does not pay for it.
        EXPECT_EQ(f.Log(), nullptr);
        f.cxPageControl()->setCurrentWidget(f.TabHistorico());
        ASSERT_NE(f.Log(), nullptr);
        EXPECT_EQ(f.GridViewLog()->DataController()->RecordCount(), 2);
        // The description is each row's preview; the moment keeps its time.
        EXPECT_EQ(f.GridViewLog()->Preview.Column, f.GridViewLog()->GetColumnByFieldName(u"DESCRICAO"_s));
        EXPECT_TRUE(f.GridViewLog()
                        ->DataController()
                        ->DisplayText(0, f.GridViewLog()->GetColumnByFieldName(u"DATA_HORA"_s))
                        .contains(u':'));
        EXPECT_TRUE(f.ActionExportarHistoricoHTML()->isEnabled());
        // Written while the editor is open. Leaving the tab and returning must find it, which
        // takes the count from two to three.
        logEditor(id, u"Situação de \"A\" para \"B\""_s);
        f.cxPageControl()->setCurrentWidget(f.cxTabSheetDetalhes());
        f.cxPageControl()->setCurrentWidget(f.TabHistorico());
        EXPECT_EQ(f.GridViewLog()->DataController()->RecordCount(), 3);
        // The second visit reads again through the same client instead of making another.
        EXPECT_EQ(TDmLogClient::criados, criados + 1);
        f.ActionExportarHistoricoHTMLExecute();
        f.ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPedidoEditor>(campos.get()));
    escolha = escolhaAnterior;
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // The log client went with the editor, and the edited dataset kept no link to it.
    EXPECT_EQ(TDmLogClient::liberados, liberados + 1);
    for (int i = 0; i < campos->pedido->DetailsCount(); ++i)
        EXPECT_NE(campos->pedido->GetDetail(i)->Name(), u"cdsLog"_s);
    QFile html(arquivo);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(html.readAll());
    // HTML may carry a quotation mark in text either escaped or as it is, so both spellings are
    // accepted.
    EXPECT_TRUE(texto.contains(u"Situação de &quot;A&quot; para &quot;B&quot;"_s) ||
                texto.contains(u"Situação de \"A\" para \"B\""_s))
        << texto.left(2000).toStdString();
    EXPECT_TRUE(texto.contains(u"com log"_s));
    EXPECT_FALSE(texto.contains(u"de outro pedido"_s));
    html.close();
    QFile::remove(arquivo);
}

// The tab needs both the registered class and the permission. One is missing in each of the first
// two cases, and the last has both, which shows that the tab was absent for those reasons.
TEST_F(FormBaseEditDxAbas, LogTabAbsentWithoutAClassOrThePermission)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"sem log"_s, false);
    ASSERT_TRUE(campos->pedido->TryGetRecordByPK(id));
    TAppRegistry::Instance().RemoveClass(TDmLogClient::staticMetaObject);
    {
        // Each case uses a new editor, because the tab is settled when the data module is
        // assigned; the window need not be shown.
        TFormPedidoEditor f;
        f.SetDataModule(campos.get());
        EXPECT_FALSE(abaVisivelEditor(f, f.TabHistorico()));
    }
    TAppRegistry::Instance().AddClass<TDmLogClient>();
    campos->setPermissaoVisualizarLogID(u"outra_permissao"_s);
    {
        TFormPedidoEditor f;
        f.SetDataModule(campos.get());
        EXPECT_FALSE(abaVisivelEditor(f, f.TabHistorico()));
    }
    campos->setPermissaoVisualizarLogID(TDmPedidoCampos::PermissaoLog);
    TFormPedidoEditor f;
    f.SetDataModule(campos.get());
    EXPECT_TRUE(abaVisivelEditor(f, f.TabHistorico()));
}

// Opens an order whose stored choice is no longer offered and whose required custom field is
// empty. The first OK is refused, and the second saves both values.
TEST_F(FormBaseEditDxAbas, CustomFieldsTabWithAnOldChoiceAndARequiredField)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"campos"_s, false);
    // Custom values are stored as JSON under the field's number, the same number that names its
    // input: "301" is edited in Edit301. "X" is written directly because the combo's own choices
    // are only A and B.
    sqlEditor(u"UPDATE arvore_pedido SET campos_adicionais = '{\"301\": \"X\"}' WHERE pedido_id = '%1'"_s.arg(id));
    ASSERT_TRUE(campos->pedido->TryGetRecordByPK(id));
    aoAbrir([&](TFormBaseEditDx& f) {
        ASSERT_TRUE(abaVisivelEditor(f, f.TabCamposPersonalizaveis()));
        auto* situacao = f.findChild<QComboBox*>(u"Edit301"_s);
        ASSERT_NE(situacao, nullptr);
        EXPECT_EQ(itensCombo(situacao), (QStringList{u"A"_s, u"B"_s, u"X"_s}));
        EXPECT_EQ(situacao->currentText(), u"X"_s);
        // "Observação interna" is required by its definition.
        f.ActionOkExecute();
        EXPECT_EQ(erros, QStringList{u"\"Observação interna\" é obrigatório."_s});
        auto* observacao = f.findChild<QLineEdit*>(u"Edit302"_s);
        ASSERT_NE(observacao, nullptr);
        digitarEditorTeste(observacao, u"andar alto"_s);
        situacao->setCurrentIndex(situacao->findText(u"B"_s));
        f.ActionOkExecute();
    });
    EXPECT_TRUE(TFormBaseEditDx::Editar<TFormPedidoEditor>(campos.get()));
    // Joining with || gives null if either value is missing, which valorEditor returns as empty
    // text, so one comparison checks both fields.
    EXPECT_EQ(valorEditor(u"SELECT campos_adicionais->>'301' || '|' || (campos_adicionais->>'302') FROM arvore_pedido "
                          "WHERE pedido_id = '%1'"_s.arg(id)),
              u"B|andar alto"_s);
}

TEST_F(FormBaseEditDxAbas, CustomFieldsTabHiddenWhenTheModuleHasNone)
{
    const QString id = criarPedidoEditor(novoNumeroEditor(), u"sem campos"_s, false);
    // Uses the plain module on purpose of the case: unlike campos, it has no custom fields set up,
    // so the tab has nothing to show.
    ASSERT_TRUE(dm->pedido->TryGetRecordByPK(id));
    aoAbrir([&](TFormBaseEditDx& f) {
        EXPECT_FALSE(abaVisivelEditor(f, f.TabCamposPersonalizaveis()));
        f.ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPedidoEditor>(dm.get()));
}
