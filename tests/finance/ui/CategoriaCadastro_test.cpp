// The categories register against the local server: new categories take the kind asked for and
// the focused row's group only when it is of that kind, the group lookup keeps to the kind, a
// group row deletes its categories, and a merge keeps to the kind and moves the entries' lines.
#include "FinanceServerTest.h"
#include "FormsTestSupport.h"

#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "forms/UnificadorDadosClient.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "finance/ui/FormCategoriaFinanceiroCon.h"
#include "finance/ui/FormCategoriaFinanceiroMan.h"
#include "finance/ui/FormSelecaoUnificadorCategoriaFinanceiro.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "finance/ui/GrupoCategoriaFinanceiroModule.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the category register form against the demo schema of a live PostgreSQL server and reads
// the outcome back with SQL. A test seeds its own groups with direct inserts, opens the form with
// abrir(), puts focus on a row and then calls the form's new, edit or delete method. Those calls
// run modal windows, so the handler that plays the user has to be installed before the call. The
// fixture keeps the ids of the test's groups, and TearDown removes them with their categories;
// rows put anywhere else are deleted by the test that made them.
const QString GrupoReceitasVendas = u"1f0a2b3c-4d5e-4f60-8a71-b2c3d4e5f601"_s;
const QString CatVendaPacotesCad = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s;
// An SQL expression, not an id: the server works it out, so it goes into a statement without
// quotes.
const QString FinanceiroDemo1 = u"md5('financeiro-demo-1')::uuid::text"_s;

QString valorCat(const QString& sql) { return valorDemo(sql.toUtf8()); }

// The search path travels with each statement, so bare table names resolve to demo whatever the
// session had before.
void sqlCat(const QString& texto) { PgTestCluster::instance().execute("SET search_path TO demo; " + texto.toUtf8()); }

class CategoriaCadastro : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be tested again
        // here before the server is used.
        if (IsSkipped())
            return;
        // Nothing here unregisters the module, so later tests of the same process find it in place
        // and must not add it twice.
        if (!ModuleManager().FindModule(QString::fromLatin1(TDmGrupoCategoriaFinanceiro::ModuleIDGrupoCategoria)))
            ModuleManager().RegisterModule(std::unique_ptr<TModule>(TModule::Criar<TGrupoCategoriaFinanceiroModule>()));
        // The shared groups and categories read afresh: other tests write them.
        descartarCompartilhado<TDmCategoriaFinanceiro>();
        descartarCompartilhado<TDmGrupoCategoriaFinanceiro>();
        dm = std::make_unique<TDmCategoriaFinanceiro>();
        dm->AfterConstruction();
        // Post is static and shared by the whole process: the old value is kept so that TearDown
        // can put it back, and until then merges go through the demo connection.
        postAnterior = TUnificadorDadosClient::Post;
        TUnificadorDadosClient::Post = [](const QString& uri, const QString& payload) {
            return conexaoDemo().Post(uri, payload);
        };
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skipped SetUp. postAnterior was never filled then,
        // and restoring it would overwrite the real Post.
        if (IsSkipped())
            return;
        TUnificadorDadosClient::Post = postAnterior;
        // The form holds a bare pointer to dm, so it has to go first.
        form.reset();
        dm.reset();
        for (const QString& g : grupos) {
            // Categories go before their group because they refer to it by id. Deleting by group
            // also catches categories that a test added or renamed.
            sqlCat(u"DELETE FROM categoria_financeiro WHERE grupo_categoria_financeiro_id = '%1'"_s.arg(g));
            sqlCat(u"DELETE FROM grupo_categoria_financeiro WHERE grupo_categoria_financeiro_id = '%1'"_s.arg(g));
        }
    }

    // A group of this test with categories named after it; the ids of the categories.
    QStringList grupoComCategorias(const QString& tipo, const QString& nome, int quantidade)
    {
        // Ids are kept in lower case, like the constants above, because the tests compare them as
        // plain strings.
        const QString g = NovoGUID().toLower();
        // Noted before the insert, so the cleanup covers the group even if the test stops halfway.
        grupos << g;
        sqlCat(u"INSERT INTO grupo_categoria_financeiro (grupo_categoria_financeiro_id, descricao, tipo) VALUES ('%1', '%2', '%3')"_s
                   .arg(g, nome, tipo));
        QStringList ids;
        for (int i = 0; i < quantidade; ++i) {
            ids << NovoGUID().toLower();
            // The two-string arg fills %1 and %2 in one go, then each later arg takes the lowest
            // marker left: the counter goes to %3 and the group to %4. With quantidade 2 and the
            // name "X" the rows are "X 1" and "X 2", in the order of the returned ids.
            sqlCat(u"INSERT INTO categoria_financeiro (categoria_financeiro_id, descricao, grupo_categoria_financeiro_id) "
                   "VALUES ('%1', '%2 %3', '%4')"_s.arg(ids.back(), nome).arg(i + 1).arg(g));
        }
        return ids;
    }
    // Shows the form on dm. Tests seed their groups before calling it, so that the refresh of the
    // groups below finds them; the grid is refreshed after the data for the same reason.
    void abrir()
    {
        form = std::make_unique<TFormCategoriaFinanceiroCon>();
        form->SetStoreGrid(false);
        form->SetDataModule(dm.get());
        dm->OpenLookups();
        // The groups this test wrote past the server, as the refresher would bring them.
        dm->Grupo()->cds->Refresh();
        form->GridView->DataController()->Refresh();
        form->AposPesquisar();
        form->resize(800, 600);
        form->show();
        // Lets the pending show and layout events run before a test touches the rows.
        QApplication::processEvents();
    }
    // Goes from key to record index to row index, as group rows make the two indexes differ. An
    // unknown id fails the test, but the assertion only leaves this helper: the caller goes on
    // with the focus unchanged.
    void focarCategoria(const QString& id)
    {
        TGridDataController* dc = form->GridView->DataController();
        const int r = dc->FindRecordIndexByKey(id);
        ASSERT_GE(r, 0) << id.toStdString();
        // Focus and selection are separate states in the grid. Both are moved to the record, and
        // the old selection is dropped so that a delete can't take in an earlier row.
        dc->ClearSelection();
        dc->SetFocusedRowIndex(dc->GetRowIndexByRecordIndex(r, true));
        dc->ChangeRecordSelection(r, true);
    }
    // The row of the group of categories with that name (expanding its kind).
    int linhaDoGrupo(const QString& nome)
    {
        TGridDataController* dc = form->GridView->DataController();
        // Level 0 rows are the kinds and level 1 rows their groups. The result is a row index,
        // good only until rows are folded, unfolded or reloaded; -1 means that no such row is
        // showing.
        for (int i = 0; i < dc->RowCount(); ++i)
            if (dc->Row(i).IsGroup() && dc->Row(i).Level == 1 && dc->GroupDisplayText(i) == nome)
                return i;
        return -1;
    }
    // The argument starts with the table name, as in "categoria_financeiro WHERE ...", and is
    // pasted after FROM.
    static int contar(const QString& where)
    {
        return valorCat(u"SELECT count(*) FROM "_s + where).toInt();
    }

    // Declared before form, so that even without TearDown the form would be destroyed first.
    std::unique_ptr<TDmCategoriaFinanceiro> dm;
    std::unique_ptr<TFormCategoriaFinanceiroCon> form;
    // Groups to delete in TearDown. A test that creates a group through the form must add its id
    // here itself.
    QStringList grupos;
    decltype(TUnificadorDadosClient::Post) postAnterior;
};

// The focused category sits in a revenue group. Asking for an expense must leave the group empty,
// while asking for revenue must take that group over.
TEST_F(CategoriaCadastro, ANewCategoryTakesTheFocusedGroupOnlyWhenItIsOfTheSameKind)
{
    abrir();
    // Kinds open, groups closed: two kind rows and their groups.
    TGridDataController* dc = form->GridView->DataController();
    ASSERT_GT(dc->RowCount(), 0);
    EXPECT_EQ(dc->GroupDisplayText(0), u"Despesa"_s);
    focarCategoria(CatVendaPacotesCad);

    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormCategoriaFinanceiroMan&>(e);
        EXPECT_EQ(f.TipoCategoria(), u"D"_s);
        EXPECT_EQ(dm->TIPO->AsString(), u"D"_s);
        EXPECT_TRUE(dm->GRUPO_CATEGORIA_FINANCEIRO_ID->AsString().isEmpty()) << "a revenue group for an expense";
    });
    // The handler above only looks and never confirms, so the call has to report that nothing was
    // created.
    EXPECT_FALSE(form->NovaCategoria(u"D"_s));

    // The name is unique because the new row is found again by its description further down.
    const QString nome = nomeUnico("Receita teste");
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormCategoriaFinanceiroMan&>(e);
        EXPECT_EQ(dm->TIPO->AsString(), u"R"_s);
        EXPECT_EQ(dm->GRUPO_CATEGORIA_FINANCEIRO_ID->AsString(), GrupoReceitasVendas);
        EXPECT_EQ(f.ComboGrupo()->Value().toString(), GrupoReceitasVendas);
        f.EditDescricao()->setText(nome);
        // QLineEdit emits textEdited for user input only, not for setText, so the signal is sent
        // by hand.
        emit f.EditDescricao()->textEdited(nome);
        f.ActionOkExecute();
    });
    EXPECT_TRUE(form->NovaCategoria(u"R"_s));
    const QString id = valorCat(u"SELECT categoria_financeiro_id FROM categoria_financeiro WHERE descricao = '"_s + nome + u"'"_s);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(valorCat(u"SELECT grupo_categoria_financeiro_id FROM categoria_financeiro WHERE categoria_financeiro_id = '"_s + id + u"'"_s),
              GrupoReceitasVendas);
    // This category was saved into a demo group that is not listed in grupos, so TearDown would
    // leave it behind.
    sqlCat(u"DELETE FROM categoria_financeiro WHERE categoria_financeiro_id = '%1'"_s.arg(id));
}

// Walks down the three row levels: a kind allows neither action, a group allows only delete, and a
// category can be edited. ActionListUpdate is called after each move because the enabled states
// are worked out there.
TEST_F(CategoriaCadastro, EditAndDeleteFollowTheFocusedRowAndEditKeepsTheRowsKind)
{
    const QString nome = nomeUnico("Grupo editar");
    const QStringList ids = grupoComCategorias(u"D"_s, nome, 1);
    abrir();
    TGridDataController* dc = form->GridView->DataController();
    dc->ClearSelection();
    dc->SetFocusedRowIndex(0);
    dc->ChangeRowSelection(0, true);
    form->ActionListUpdate();
    EXPECT_FALSE(form->ActionEditar->isEnabled()) << "a kind row";
    EXPECT_FALSE(form->ActionExcluir->isEnabled()) << "a kind row is selected";

    const int grupo = linhaDoGrupo(nome);
    ASSERT_GE(grupo, 0);
    dc->ClearSelection();
    dc->SetFocusedRowIndex(grupo);
    dc->ChangeRowSelection(grupo, true);
    form->ActionListUpdate();
    EXPECT_FALSE(form->ActionEditar->isEnabled()) << "a group row";
    EXPECT_TRUE(form->ActionExcluir->isEnabled());

    focarCategoria(ids[0]);
    form->ActionListUpdate();
    EXPECT_TRUE(form->ActionEditar->isEnabled());
    const QString novo = nomeUnico("Despesa editada");
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormCategoriaFinanceiroMan&>(e);
        EXPECT_EQ(f.TipoCategoria(), u"D"_s);
        // The helper numbers from 1, so the only seeded category is the group's name followed by "
        // 1".
        EXPECT_EQ(f.EditDescricao()->text(), nome + u" 1"_s);
        f.EditDescricao()->setText(novo);
        emit f.EditDescricao()->textEdited(novo);
        // mrOk is set only once Salvar has returned, so a true result from EditarRegistro means
        // that the save did not throw.
        try {
            f.Salvar();
            f.SetModalResult(mrOk);
        } catch (const Exception& erro) {
            ADD_FAILURE() << erro.message().toStdString();
        }
    });
    EXPECT_TRUE(form->EditarRegistro());
    EXPECT_EQ(valorCat(u"SELECT descricao FROM categoria_financeiro WHERE categoria_financeiro_id = '%1'"_s.arg(ids[0])), novo);
}

TEST_F(CategoriaCadastro, TheGroupLookupKeepsToTheKindAndAGroupAddedFromItHasIt)
{
    dm->OpenLookups();
    // The editor is used here without the register, so the test itself opens the new record that
    // the chosen group is written to.
    dm->cds->Append();
    TFormCategoriaFinanceiroMan f(nullptr, QString(), u"D"_s);
    f.SetDataModule(dm.get());
    TLookupComboBox* combo = f.ComboGrupo();
    combo->Recarregar();
    ASSERT_GT(combo->count(), 0);
    for (int i = 0; i < combo->count(); ++i) {
        const QString g = combo->KeyAt(i).toString();
        // An entry with an empty key has no group whose kind could be looked up.
        if (g.isEmpty())
            continue;
        EXPECT_EQ(valorCat(u"SELECT tipo FROM grupo_categoria_financeiro WHERE grupo_categoria_financeiro_id = '"_s + g + u"'"_s),
                  u"D"_s) << combo->itemText(i).toStdString();
    }
    EXPECT_EQ(combo->RowOf(GrupoReceitasVendas), -1);

    const QString nome = nomeUnico("Grupo despesa");
    // The group editor is handled through its base class and its dataset, so the test does not
    // depend on that form's own controls.
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        TField* descricao = e.DataSet()->FindField(u"DESCRICAO"_s);
        ASSERT_TRUE(descricao);
        descricao->setAsString(nome);
        e.ActionOkExecute();
    });
    EXPECT_TRUE(f.NovoGrupo());
    const QString novo = valorCat(u"SELECT grupo_categoria_financeiro_id FROM grupo_categoria_financeiro WHERE descricao = '"_s + nome + u"'"_s);
    ASSERT_FALSE(novo.isEmpty());
    // Created through the form and not by the helper, so it is handed to the cleanup here.
    grupos << novo;
    EXPECT_EQ(valorCat(u"SELECT tipo FROM grupo_categoria_financeiro WHERE grupo_categoria_financeiro_id = '"_s + novo + u"'"_s),
              u"D"_s);
    EXPECT_GE(combo->RowOf(novo), 0) << "the new group is offered";
    EXPECT_EQ(dm->GRUPO_CATEGORIA_FINANCEIRO_ID->AsString(), novo) << "and chosen";
    // The category was never posted; cancelling drops it without a write.
    dm->cds->Cancel();
}

TEST_F(CategoriaCadastro, DeletingAGroupRowDeletesItsCategoriesAndAKindRowIsRefused)
{
    const QString nome = nomeUnico("Grupo excluir");
    const QStringList ids = grupoComCategorias(u"D"_s, nome, 2);
    abrir();
    TGridDataController* dc = form->GridView->DataController();

    // Row 0 is a kind. The refusal has to come as an exception, before any question, as no
    // automatic answer is installed yet.
    dc->SetFocusedRowIndex(0);
    ASSERT_TRUE(form->FocadoEhTipo());
    try {
        form->Excluir();
        ADD_FAILURE() << "a kind row was deleted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Selecione um grupo ou categoria para excluir"_s);
    }

    const int linha = linhaDoGrupo(nome);
    ASSERT_GE(linha, 0);
    dc->ClearSelection();
    dc->SetFocusedRowIndex(linha);
    dc->ChangeRowSelection(linha, true);
    // Collects the text of each dialog: a group with two categories must ask once, not once per
    // category.
    QStringList perguntas;
    const TRespostaAutomaticaDialogo sim([&](TDialogoMensagem& d) -> TModalResult {
        perguntas << d.LabelMensagem()->text();
        return mrOk;
    });
    form->Excluir();
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_EQ(contar(u"categoria_financeiro WHERE categoria_financeiro_id IN ('%1', '%2')"_s.arg(ids[0], ids[1])), 0);
    EXPECT_EQ(contar(u"categoria_financeiro WHERE categoria_financeiro_id = '%1'"_s.arg(CatVendaPacotesCad)), 1)
        << "nothing else went";
}

// An entry line uses the first category, so deleting that category leads to the merge dialog.
// Choosing the second one must remove the first and leave the line pointing at the second.
TEST_F(CategoriaCadastro, AMergeOffersOnlyCategoriesOfTheKindAndMovesTheEntriesLines)
{
    const QString nome = nomeUnico("Receita unificar");
    const QStringList ids = grupoComCategorias(u"R"_s, nome, 2);
    const QString linhaID = NovoGUID().toLower();
    sqlCat(u"INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, tipo, valor) "
           "VALUES ('%1', %2, '%3', 'R', 0)"_s.arg(linhaID, FinanceiroDemo1, ids[0]));
    abrir();
    focarCategoria(ids[0]);

    QStringList tiposOferecidos;
    // Starts as true so that the check at the end also fails if the dialog never opens.
    bool ofereceuAPropria = true;
    AoAbrirModal([&](QWidget* w) {
        auto* selecao = qobject_cast<TFormSelecaoUnificadorCategoriaFinanceiro*>(w);
        if (!selecao) {
            ADD_FAILURE() << "not the category merge dialog: " << w->metaObject()->className();
            // A different window is closed at once; otherwise the modal call in Excluir would keep
            // waiting.
            w->close();
            return;
        }
        EXPECT_EQ(selecao->windowTitle(), u"Selecione uma categoria"_s);
        TDmCategoriaFinanceiro* c = selecao->FrameCategoria()->Categoria();
        ofereceuAPropria = false;
        for (c->cds->First(); !c->cds->Eof(); c->cds->Next()) {
            if (!tiposOferecidos.contains(c->TIPO->AsString()))
                tiposOferecidos << c->TIPO->AsString();
            ofereceuAPropria = ofereceuAPropria || c->CATEGORIA_FINANCEIRO_ID->AsString() == ids[0];
        }
        // OK without a choice is refused.
        try {
            selecao->ValidarEntradas();
            ADD_FAILURE() << "no category was accepted";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Por favor selecione uma categoria."_s);
        }
        selecao->FrameCategoria()->SetCategoriaID(ids[1]);
        selecao->accept();
    });
    const TRespostaAutomaticaDialogo sim([](TDialogoMensagem&) -> TModalResult { return mrOk; });
    form->Excluir();
    // Comparing with exactly one kind also rules out an empty list, which would collect no kind at
    // all.
    EXPECT_EQ(tiposOferecidos, QStringList{u"R"_s});
    EXPECT_FALSE(ofereceuAPropria);
    EXPECT_EQ(contar(u"categoria_financeiro WHERE categoria_financeiro_id = '%1'"_s.arg(ids[0])), 0);
    EXPECT_EQ(valorCat(u"SELECT categoria_financeiro_id FROM financeiro_categoria WHERE financeiro_categoria_id = '"_s + linhaID + u"'"_s),
              ids[1]);
    // Goes before TearDown, since the line now refers to a category that TearDown deletes.
    sqlCat(u"DELETE FROM financeiro_categoria WHERE financeiro_categoria_id = '%1'"_s.arg(linhaID));
}

} // namespace
