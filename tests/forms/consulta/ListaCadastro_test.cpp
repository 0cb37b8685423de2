// The registry list against the local server: its actions and tool bar, selection mode, soft and
// hard deletion, and the merge of a referenced duplicate (server/schema/03-arvore.sql: orders
// refer to customers).
#include "ListaConsultaTeste.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "forms/BaseConsultaCadastroViewModel.h"
#include "forms/UnificadorDados.h"
#include "forms/UnificadorDadosClient.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/FormAutoEdit.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/SelecaoForm.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The right asked for before a merge: ConfigUnificacao names it, and the fixture's authorization
// grants it.
const QString PermissaoUnificarTeste = u"{5D0C3B9E-6F14-4A8B-9C27-3E1F0A2B4C6D}"_s;
}

// The demo customers as a register: hard deletion (no deleted mark), merged through the lookup of
// its own class.
class TDmClienteCadastroTeste : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the module be created from its QMetaObject, which is all that
    // ConfigUnificacao hands over as the lookup class; newInstance finds no other constructors.
    Q_INVOKABLE explicit TDmClienteCadastroTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cdsCliente"_s);
        cds->setProviderName(u"dspArvoreCliente"_s);
        CLIENTE_ID = cds->CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
        CLIENTE_ID->setVisible(false);
        // The id is part of the key and of the condition of an update, so a changed row is found
        // by it.
        CLIENTE_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 60);
        NOME->setDisplayLabel(u"Nome"_s);
        // An ordinary hidden field by default, which leaves deletion hard. The tests of soft
        // deletion hand it to setExcluidoField themselves.
        EXCLUIDO = cds->CreateField(u"EXCLUIDO"_s, TFieldType::ftString, 1);
        EXCLUIDO->setVisible(false);
        cds->setPKField(CLIENTE_ID);
        // A new record gets its id without help from the editor: the insert tests fill in nothing
        // but NOME.
        cds->setAutoGeneratePKID(true);
        cds->CamposLookup() = {NOME};
        SetDataSet(cds);
    }
    void OpenLookups() override
    {
        // Does nothing on a dataset already open. The condition keeps the lookup to customers
        // named by marcaCadastro, whose names start with this text.
        if (!cds->Active()) {
            cds->AddCondition(u"NOME"_s, qcLike, u"Cadastro teste%"_s);
            cds->Open();
        }
    }
    void ConfigUnificacao(TDadosUnificacao& Dados) override
    {
        // Leaving Dados untouched tells the list that this module cannot merge, and the server's
        // refusal of a deletion then reaches the caller.
        if (!unifica)
            return;
        Dados.Tabela = u"ARVORE_CLIENTE"_s;
        // The name of the current record, quoted in the last confirmation as the one to be
        // deleted.
        Dados.Nome = NOME->AsString();
        Dados.Permissao = PermissaoUnificarTeste;
        // The module serves as its own lookup, so the merge target is picked from the same table.
        Dados.LookupClass = &TDmClienteCadastroTeste::staticMetaObject;
    }

    bool unifica = true;
    TQueryDataSet* cds;
    TField *CLIENTE_ID, *NOME, *EXCLUIDO;
};

namespace {

// Each question kept as "title|text|yes,no|default" and answered from a queue (yes when empty).
class TPerguntasCadastro
{
public:
    // The answering function keeps a pointer to this object, so the object must not move while it
    // is in use.
    TPerguntasCadastro()
        : m_resposta([this](TDialogoMensagem& d) -> TModalResult {
              QStringList botoes;
              for (QPushButton* b : d.Botoes())
                  botoes << b->text();
              const QString padrao = d.BotaoPadrao() ? d.BotaoPadrao()->text() : QString();
              // The labels hold rich text.
              const QString mensagem = QString(d.LabelMensagem()->text()).replace(u"&quot;"_s, u"\""_s);
              textos << d.LabelTitulo()->text() + u'|' + mensagem + u'|' + botoes.join(u',') + u'|' + padrao;
              // A dialog with a single button asks nothing: its text is kept, but no answer is
              // taken from the queue.
              if (d.Botoes().size() < 2)
                  return mrOk;
              // Answers are used up in order and an empty queue means yes, so {true, false}
              // accepts the first question, declines the second and accepts those after it.
              const bool sim = respostas.isEmpty() || respostas.takeFirst();
              return sim ? mrOk : mrCancel;
          })
    {
    }
    QStringList textos;
    QList<bool> respostas;

private:
    // Declared last, so it is destroyed first, and no dialog is answered once the two lists are
    // gone.
    TRespostaAutomaticaDialogo m_resposta;
};

QString marcaCadastro()
{
    // The clock in base 36 sets this run apart from earlier ones, and the counter sets the calls
    // of one run apart. The prefix with 1 would also match the one with 10, but a test has done
    // its searches by the time later numbers are given out.
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    static int n = 0;
    return u"Cadastro teste %1 %2"_s.arg(run).arg(++n);
}

// The search path goes along in the same call, so the statements can name tables without their
// schema.
void sqlCadastro(const QString& texto) { PgTestCluster::instance().execute("SET search_path TO demo; " + texto.toUtf8()); }

int contarCadastro(const QString& where)
{
    // A connection of its own sees only what has been committed, so a count proves that the change
    // reached the database. The argument starts with the table name, as "demo." is put before it.
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SELECT count(*) FROM demo." + where.toUtf8());
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
}

int numeroPedidoCadastro()
{
    // Stays within an int: the remainder is at most 79999999, so the start is at most 1100000000 +
    // 799999990 = 1899999990, below 2147483647. The factor of ten leaves room for ten numbers per
    // millisecond before two runs could meet.
    static int n = 1100000000 + int(QDateTime::currentMSecsSinceEpoch() % 80000000) * 10;
    return ++n;
}

class ListaCadastro : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Connecting and registering need the server; without it the suite stops here and SetUp
        // skips each test.
        if (!PgTestCluster::instance().available())
            return;
        conexaoDemo();
        GetLookup().Registrar<TDmClienteCadastroTeste>();
    }
    void SetUp() override
    {
        // A skip in SetUp still runs TearDown, which therefore has to work with the pointers below
        // still null.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        // The usage events are shared by the tests, so those of an earlier one must not be counted
        // here.
        EventosUso().clear();
        TTotalEmpresas::SetProvedor({});
        perguntas = std::make_unique<TPerguntasCadastro>();
        excecoes = std::make_unique<TExcecoesTela>();
        // Notes each request and then passes it on to the real connection, so a merge does take
        // place in the database. It holds a pointer to this fixture and is cleared in TearDown.
        TUnificadorDadosClient::Post = [this](const QString& uri, const QString& payload) {
            enviados << uri + u' ' + payload;
            return conexaoDemo().Post(uri, payload);
        };
        dm.reset(TCustomDM::Criar<TDmClienteCadastroTeste>());
        form = std::make_unique<TFormBaseConsultaCadastro>();
        form->setWindowTitle(u"Clientes"_s);
        form->SetStoreGrid(false);
        form->SetAutorizacao(autorizacao);
    }
    void TearDown() override
    {
        // The form goes before the module whose dataset it shows.
        form.reset();
        dm.reset();
        TUnificadorDadosClient::Post = {};
        excecoes.reset();
        perguntas.reset();
        // The merge picker's shared list is read once; the next test's customers are written past
        // the server, so it is read again.
        TLookup& lookup = GetLookup();
        for (const auto& instancia : lookup.Instancias()) {
            if (instancia->metaObject() == &TDmClienteCadastroTeste::staticMetaObject) {
                // Removing an instance changes the list being walked, so the loop ends right after
                // it.
                lookup.Remover(instancia.get());
                break;
            }
        }
    }

    // Customers of this test, written past the server; the list opens on them.
    QStringList clientes(int quantidade, const QString& nome)
    {
        QStringList ids;
        QStringList valores;
        for (int i = 0; i < quantidade; ++i) {
            // Kept in lower case, the form in which the ids read back are compared.
            ids << NovoGUID().toLower();
            // Names are numbered from 1, so ids[0] belongs to "nome 1". The deleted mark is left
            // to the column's default, which the "0" condition in abrir has to match.
            valores << u"('%1', '%2 %3')"_s.arg(ids.back(), nome).arg(i + 1);
        }
        sqlCadastro(u"INSERT INTO arvore_cliente (cliente_id, nome) VALUES "_s + valores.join(u','));
        return ids;
    }
    void pedidoDe(const QString& cliente)
    {
        // This order is what makes the customer impossible to delete: it refers to the customer's
        // id.
        sqlCadastro(u"INSERT INTO arvore_pedido (pedido_id, numero, cliente_id) VALUES ('%1', %2, '%3')"_s.arg(
            NovoGUID().toLower(), QString::number(numeroPedidoCadastro()), cliente));
    }
    void abrir(const QString& nome)
    {
        dm->cds->Close();
        // Old conditions are dropped first, or a second call would narrow the list by both names.
        // The EXCLUIDO condition is what makes a marked row leave the list at the next refresh.
        dm->cds->ClearConditions();
        dm->cds->AddCondition(u"NOME"_s, qcLike, QString(nome + u'%'));
        dm->cds->AddCondition(u"EXCLUIDO"_s, qcEqual, u"0"_s);
        dm->cds->Open();
        // The module is attached once, with its dataset already open; later calls only reload the
        // grid.
        if (!form->DataModule())
            form->SetDataModule(dm.get());
        form->GridView->DataController()->Refresh();
    }
    void exibir()
    {
        form->resize(1000, 600);
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        // The second round runs what the first one has queued.
        QApplication::processEvents();
    }
    void selecionar(const QStringList& ids)
    {
        TGridDataController* dc = form->GridView->DataController();
        dc->ClearSelection();
        for (const QString& id : ids) {
            const int r = dc->FindRecordIndexByKey(id);
            // A failed ASSERT leaves only this helper; the test that called it goes on with an
            // incomplete selection.
            ASSERT_GE(r, 0) << id.toStdString();
            dc->ChangeRecordSelection(r, true);
            // The focus ends on the last id of the list, which matters to the tests that act on
            // the focused row.
            dc->SetFocusedRecordIndex(r);
        }
        QApplication::processEvents();
    }
    QStringList idsNaLista() const
    {
        QStringList r;
        TDataSetHelper::ForEach(*dm->cds, [&] { r << dm->CLIENTE_ID->AsString().toLower(); });
        return r;
    }
    // The merge target chosen in the selection dialog once it shows, with the ids it offered.
    void escolherNaSelecao(const QString& id, QStringList* oferecidos = nullptr, bool ok = true)
    {
        // Captured by value, because the function runs after this helper has returned. The list
        // behind oferecidos must still exist when the dialog opens.
        AoAbrirModal([id, oferecidos, ok](QWidget* w) {
            auto* selecao = qobject_cast<TFormSelecao*>(w);
            // Any other dialog is reported and closed, so that the test fails instead of waiting
            // in it.
            if (!selecao) {
                ADD_FAILURE() << "not the selection dialog: " << w->metaObject()->className();
                w->close();
                return;
            }
            if (oferecidos)
                for (int i = 0; i < selecao->Combo()->count(); ++i)
                    *oferecidos << selecao->Combo()->KeyAt(i).toString().toLower();
            // Set even when the dialog is then rejected, so that case proves the cancel counts
            // although a target was chosen.
            selecao->Combo()->setValue(id);
            if (ok)
                selecao->accept();
            else
                selecao->reject();
        });
    }

    // The fixture keeps its own reference next to the form's, so a test can withdraw the right
    // later.
    std::shared_ptr<TAutorizacaoFalsa> autorizacao =
        std::make_shared<TAutorizacaoFalsa>(QSet<QString>{PermissaoUnificarTeste + u'|'});
    std::unique_ptr<TPerguntasCadastro> perguntas;
    std::unique_ptr<TExcecoesTela> excecoes;
    std::unique_ptr<TDmClienteCadastroTeste> dm;
    std::unique_ptr<TFormBaseConsultaCadastro> form;
    QStringList enviados;
};

} // namespace

TEST_F(ListaCadastro, ActionsToolBarAndReadOnlyDataSets)
{
    const struct
    {
        QAction* acao;
        const char* texto;
        const char* dica;
        // An empty sequence stands for no shortcut; for Excluir, the Delete key is named in the
        // tooltip alone.
        QKeySequence atalho;
    } acoes[] = {
        {form->ActionNovo, "Novo", "Novo Registro", QKeySequence(u"Ctrl+N"_s)},
        {form->ActionEditar, "Editar", "Editar Registro Atual", QKeySequence(u"Ctrl+E"_s)},
        {form->ActionExcluir, "Excluir", "Excluir Registro(s) Selecionado(s) (Delete)", QKeySequence()},
        {form->ActionSelecionar, "Selecionar", "Selecionar", QKeySequence()},
        {form->ActionImportarDados, "Importar Dados", "Importar Dados", QKeySequence(u"Ctrl+Shift+F1"_s)},
        {form->ActionRefreshDataSet, "Atualizar", "Atualizar", QKeySequence()},
    };
    for (const auto& a : acoes) {
        SCOPED_TRACE(a.texto);
        EXPECT_EQ(a.acao->text(), QString::fromUtf8(a.texto));
        EXPECT_EQ(a.acao->toolTip(), QString::fromUtf8(a.dica));
        EXPECT_EQ(a.acao->shortcut(), a.atalho);
    }
    EXPECT_FALSE(form->ActionSelecionar->isVisible());
    EXPECT_FALSE(form->ActionRefreshDataSet->isVisible());
    EXPECT_EQ(form->ManFormClass(), &TFormAutoEdit::staticMetaObject);

    // Novo, Editar, Excluir; Exportar, Imprimir; Pesquisar.
    QStringList barra;
    // Written out as one line, with "|" for a separator. Visibility is asked of the action, since
    // the form is not shown yet and its buttons would report themselves hidden.
    for (QAction* a : form->dxBarManagerBar1->actions()) {
        if (a->isSeparator())
            barra << u"|"_s;
        else if (auto* b = qobject_cast<QToolButton*>(form->dxBarManagerBar1->widgetForAction(a)); b && a->isVisible())
            barra << b->text();
    }
    EXPECT_EQ(barra.join(u' '), u"Novo Editar Excluir | Exportar Imprimir | Pesquisar"_s);

    const QString nome = marcaCadastro();
    clientes(1, nome);
    abrir(nome);
    exibir();
    EXPECT_TRUE(form->ActionNovo->isVisible());
    EXPECT_TRUE(form->ActionEditar->isEnabled());
    EXPECT_TRUE(form->dxBarButton1->isVisible());

    // A read-only dataset hides Novo, Editar and Excluir; the Delete key deletes nothing.
    std::unique_ptr<TDmClienteCadastroTeste> leitura(TCustomDM::Criar<TDmClienteCadastroTeste>());
    leitura->cds->setReadOnly(true);
    // Declared after its module, so it is destroyed before it.
    TFormBaseConsultaCadastro lista;
    lista.SetStoreGrid(false);
    lista.SetDataModule(leitura.get());
    EXPECT_FALSE(lista.ActionNovo->isVisible());
    EXPECT_FALSE(lista.ActionEditar->isVisible());
    EXPECT_FALSE(lista.ActionExcluir->isVisible());
    // Even a direct call stops before the confirmation, so nothing is asked and nothing deleted.
    lista.Excluir();
    EXPECT_TRUE(perguntas->textos.isEmpty());

    // Embedded: no filter area nor main tool bar; Atualizar once the dataset can be refreshed.
    form->HideFilterBar();
    QApplication::processEvents();
    EXPECT_FALSE(form->PesquisarOnShow());
    EXPECT_FALSE(form->LayoutControlFiltros->isVisible());
    EXPECT_FALSE(form->dxBarManagerBar1->isVisible());
    EXPECT_TRUE(form->ActionRefreshDataSet->isVisible());
    EXPECT_TRUE(form->dxBarButtonAtualizarDataset->isVisible());
}

// The register's grid menu comes up on a click below the last row too, for the selected rows;
// without a selection it stays away.
TEST_F(ListaCadastro, GridMenuBelowTheRowsForTheSelection)
{
    const QString nome = marcaCadastro();
    clientes(1, nome);
    abrir(nome);
    exibir();
    // Gives the menu an entry to show; it is taken out again at the end.
    auto* item = form->dxBarPopupMenu->addAction(u"Item da seleção"_s);
    QWidget* area = form->Grid->Site()->viewport();
    // With one customer in the list, 20 pixels under row 0 is empty grid. The check below makes
    // sure the point still lies inside the viewport.
    const QPoint abaixo(5, form->Grid->Site()->RowRect(0).bottom() + 20);
    ASSERT_LT(abaixo.y(), area->height());
    const auto cliqueDireito = [&] {
        QContextMenuEvent ev(QContextMenuEvent::Mouse, abaixo, area->mapToGlobal(abaixo));
        QApplication::sendEvent(area, &ev);
    };
    TGridDataController* dc = form->GridView->DataController();
    dc->ClearSelection();
    cliqueDireito();
    EXPECT_FALSE(form->dxBarPopupMenu->isVisible());
    dc->ChangeRowSelection(0, true);
    cliqueDireito();
    EXPECT_TRUE(form->dxBarPopupMenu->isVisible());
    // Closed before the next click, so the menu cannot count as visible from this one.
    form->dxBarPopupMenu->hide();
    // A plain grid list keeps its menu to the rows.
    form->PopupMenuSempre = false;
    // Row 0 is still selected, so the flag alone makes the difference.
    cliqueDireito();
    EXPECT_FALSE(form->dxBarPopupMenu->isVisible());
    form->dxBarPopupMenu->removeAction(item);
}

TEST_F(ListaCadastro, SelectionModeReturnsTheChosenRow)
{
    const QString nome = marcaCadastro();
    const QStringList ids = clientes(3, nome);
    abrir(nome);
    QString titulo;
    // Registered before Selecionar, which blocks until the picker closes.
    AoAbrirModal([&](QWidget* w) {
        titulo = w->windowTitle();
        selecionar({ids[1]});
        // Enter on a row closes the picker instead of opening the editor.
        form->AbrirRegistro(form->Grid);
    });
    EXPECT_TRUE(form->Selecionar());
    EXPECT_TRUE(form->Selecionando());
    EXPECT_EQ(titulo, u"Clientes - Selecione um registro"_s);
    // The choice comes back as the current record of the dataset, here the second of three.
    EXPECT_EQ(dm->CLIENTE_ID->AsString().toLower(), ids[1]);

    // A caption that asks already is left alone; Esc answers no.
    TFormBaseConsultaCadastro outra;
    outra.SetStoreGrid(false);
    outra.setWindowTitle(u"Selecione o cliente"_s);
    outra.SetDataModule(dm.get());
    AoAbrirModal([&](QWidget* w) {
        titulo = w->windowTitle();
        // Sets the result that a cancel gives, and Selecionar turns it into false.
        outra.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(outra.Selecionar());
    EXPECT_EQ(titulo, u"Selecione o cliente"_s);
}

TEST_F(ListaCadastro, SoftDeletionMarksTheSelectedRowsInOneSave)
{
    const QString nome = marcaCadastro();
    const QStringList ids = clientes(4, nome);
    // With a mark field set, Excluir updates that field and keeps the row in the table.
    dm->cds->setExcluidoField(dm->EXCLUIDO);
    int aplicacoes = 0;
    // Counts the saves: three marked rows have to go to the server in one.
    dm->cds->BeforeApplyUpdates = [&](TClientDataSet&, QVariant&) { ++aplicacoes; };
    abrir(nome);
    exibir();
    // The third customer is left out on purpose, so a gap in the selection shows that only chosen
    // rows are marked.
    selecionar({ids[0], ids[1], ids[3]});
    form->Excluir();
    ASSERT_EQ(perguntas->textos.size(), 1);
    EXPECT_TRUE(perguntas->textos[0].contains(u"Confirma a exclusão deste(s) registro(s)?"_s)) << QString(perguntas->textos[0]).toStdString();
    EXPECT_TRUE(perguntas->textos[0].endsWith(u"|Excluir,Cancelar|Cancelar"_s)) << QString(perguntas->textos[0]).toStdString();
    EXPECT_EQ(aplicacoes, 1);
    EXPECT_EQ(contarCadastro(u"arvore_cliente WHERE nome LIKE '%1%' AND excluido = '1'"_s.arg(nome)), 3);
    // The refresh keeps the list's conditions: the marked rows are gone.
    EXPECT_EQ(idsNaLista(), QStringList{ids[2]});
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    ASSERT_FALSE(EventosUso().empty());
    EXPECT_EQ(EventosUso().back().evento, u"Registro Excluído"_s);
    EXPECT_EQ(EventosUso().back().descricao, u"Clientes"_s);
    EXPECT_EQ(EventosUso().back().quantidade, 3);

    // No at the question marks nothing.
    selecionar({ids[2]});
    // A single no, used by the first confirmation; the count of saves stays at 1.
    perguntas->respostas = {false};
    form->Excluir();
    EXPECT_EQ(aplicacoes, 1);
    EXPECT_EQ(idsNaLista(), QStringList{ids[2]});

    // Without a selection the marking refuses.
    form->GridView->DataController()->ClearSelection();
    // Caught by hand so that the message can be compared; reaching the line after the call is
    // itself a failure.
    try {
        form->MarcarRegistrosExcluidos();
        ADD_FAILURE() << "no refusal";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Você precisa selecionar um ou mais registros para executar esta operação."_s);
    }
}

TEST_F(ListaCadastro, ARefusedSoftDeletionLeavesNoMark)
{
    const QString nome = marcaCadastro();
    const QStringList ids = clientes(2, nome);
    dm->cds->setExcluidoField(dm->EXCLUIDO);
    abrir(nome);
    // The view model is used without a form here, so no selection limits it and the marking runs
    // over both rows.
    TBaseConsultaCadastroViewModel vm;
    vm.SetDataSet(dm->cds);
    int marcados = 0;
    // A mark the server refuses: a name longer than its column.
    vm.OnMarcarRegistroComoExcluido = [&](TBaseConsultaCadastroViewModel* Sender) {
        ++marcados;
        Sender->DataSet()->Edit();
        // Seventy characters against a field of 60: the value is accepted locally and refused on
        // saving, after the rows were already marked.
        dm->NOME->setAsString(QString(70, u'x'));
        dm->EXCLUIDO->setAsString(u"1"_s);
        Sender->DataSet()->Post();
    };
    EXPECT_ANY_THROW(vm.MarcarComoExcluidos());
    // Both rows are marked before anything is sent, so the refusal comes with two changes pending.
    EXPECT_EQ(marcados, 2);
    // The pending marks have to be undone after the refusal, or the next save of this dataset
    // would send them again.
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    EXPECT_EQ(contarCadastro(u"arvore_cliente WHERE nome LIKE '%1%' AND excluido = '0'"_s.arg(nome)), 2);
}

TEST_F(ListaCadastro, HardDeletionOfAFreeRowAndARefusalWithoutMerge)
{
    const QString nome = marcaCadastro();
    const QStringList ids = clientes(3, nome);
    // The first customer is now in use, while the third stays free and can be deleted outright.
    pedidoDe(ids[0]);
    abrir(nome);
    exibir();
    selecionar({ids[2]});
    form->Excluir();
    EXPECT_EQ(contarCadastro(u"arvore_cliente WHERE cliente_id = '%1'"_s.arg(ids[2])), 0);
    EXPECT_EQ(idsNaLista(), (QStringList{ids[0], ids[1]}));
    ASSERT_FALSE(EventosUso().empty());
    EXPECT_EQ(EventosUso().back().quantidade, 1);

    // A module that merges nothing: the referenced row comes back with the server's reason.
    dm->unifica = false;
    // Emptied so that the counts below concern the second deletion alone.
    perguntas->textos.clear();
    EventosUso().clear();
    selecionar({ids[0]});
    try {
        form->Excluir();
        ADD_FAILURE() << "no refusal";
    } catch (const EValidationError& e) {
        EXPECT_TRUE(e.message().contains(u"Existem registros relacionados"_s)) << QString(e.message()).toStdString();
    }
    EXPECT_EQ(perguntas->textos.size(), 1); // the confirmation only
    // The selection came back with the rows.
    EXPECT_EQ(form->GridView->DataController()->SelectedRecordCount(), 1);
    EXPECT_EQ(idsNaLista(), (QStringList{ids[0], ids[1]}));
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    EXPECT_TRUE(EventosUso().empty());
    EXPECT_TRUE(enviados.isEmpty());
}

TEST_F(ListaCadastro, AReferencedDuplicateIsMergedIntoTheChosenCustomer)
{
    const QString nome = marcaCadastro();
    const QStringList ids = clientes(3, nome);
    pedidoDe(ids[0]);
    pedidoDe(ids[0]);
    abrir(nome);
    exibir();
    selecionar({ids[0]});
    EXPECT_EQ(dm->RegistrosSelecionados(), 1);
    QStringList oferecidos;
    // Prepared before Excluir, which runs the whole chain in one call: confirmation, refusal by
    // the server, offer to merge, picker and last confirmation.
    escolherNaSelecao(ids[1], &oferecidos);
    form->Excluir();
    EXPECT_TRUE(excecoes->textos.isEmpty()) << QString(excecoes->textos.join(u'\n')).toStdString();
    // The deletion, the offer and the final confirmation. The picker is a form of its own and is
    // not counted among the questions.
    ASSERT_EQ(perguntas->textos.size(), 3) << QString(perguntas->textos.join(u'\n')).toStdString();
    const QString oferta = perguntas->textos[1];
    EXPECT_TRUE(oferta.contains(u"Esse cadastro não pode ser excluído pois possui registros relacionados."_s)) << QString(oferta).toStdString();
    EXPECT_TRUE(oferta.contains(u"Caso seja um cadastro duplicado, você pode mover os registros relacionados para o "
                                u"cadastro correto e excluir este."_s))
        << QString(oferta).toStdString();
    EXPECT_TRUE(oferta.endsWith(u"|Mover os registros,Cancelar|Cancelar"_s)) << QString(oferta).toStdString();
    const QString confirmacao = perguntas->textos[2];
    // The name from the current record comes first and the one chosen in the picker second, which
    // shows the direction of the move.
    EXPECT_TRUE(confirmacao.contains(u"O cadastro \"%1 1\" será excluído e todos os registros relacionados a ele serão "
                                     u"movidos para \"%1 2\"."_s.arg(nome)))
        << QString(confirmacao).toStdString();
    EXPECT_TRUE(confirmacao.endsWith(u"|Mover e Excluir,Cancelar|Cancelar"_s)) << QString(confirmacao).toStdString();
    // The record being deleted was not offered.
    EXPECT_FALSE(oferecidos.contains(ids[0]));
    EXPECT_TRUE(oferecidos.contains(ids[1]));

    EXPECT_EQ(contarCadastro(u"arvore_cliente WHERE cliente_id = '%1'"_s.arg(ids[0])), 0);
    // Both orders changed owner; the table is read directly because the list shows only customers.
    EXPECT_EQ(contarCadastro(u"arvore_pedido WHERE cliente_id = '%1'"_s.arg(ids[1])), 2);
    EXPECT_EQ(contarCadastro(u"arvore_pedido WHERE cliente_id = '%1'"_s.arg(ids[0])), 0);
    EXPECT_EQ(idsNaLista(), (QStringList{ids[1], ids[2]}));
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_TRUE(enviados[0].startsWith(u"UnificadorDados {\"Tabela\":\"ARVORE_CLIENTE\",\"FieldName\":\"CLIENTE_ID\""_s))
        << QString(enviados[0]).toStdString();
}

TEST_F(ListaCadastro, MergeWithoutTheRightOrCancelledSendsNothing)
{
    const QString nome = marcaCadastro();
    const QStringList ids = clientes(2, nome);
    pedidoDe(ids[0]);
    abrir(nome);
    exibir();

    // Cancelled at the offer, then at the picker.
    selecionar({ids[0]});
    // Yes to the deletion and no to the offer, so two questions are asked and the picker never
    // opens.
    perguntas->respostas = {true, false};
    form->Excluir();
    EXPECT_EQ(perguntas->textos.size(), 2);
    selecionar({ids[0]});
    escolherNaSelecao(ids[1], nullptr, false);
    form->Excluir();
    // Two more questions, answered yes from the empty queue; the rejected picker comes before the
    // final confirmation, which is not asked.
    EXPECT_EQ(perguntas->textos.size(), 4);
    EXPECT_TRUE(enviados.isEmpty());

    // Without the right to delete records in use.
    autorizacao->direitos.clear();
    // The record is still in use, so the server refuses again, and the missing right now turns the
    // offer into an error that Excluir throws.
    selecionar({ids[0]});
    try {
        form->Excluir();
        ADD_FAILURE() << "no refusal";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível excluir este item pois ele possui registros relacionados e você não possui "
                               u"permissão para excluir cadastros com vínculo."_s);
    }
    EXPECT_TRUE(enviados.isEmpty());
    EXPECT_EQ(idsNaLista(), ids);
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    EXPECT_EQ(contarCadastro(u"arvore_pedido WHERE cliente_id = '%1'"_s.arg(ids[0])), 1);
}

TEST_F(ListaCadastro, NewAndEditWithoutModuleUseTheGeneratedEditorAndDropWhatIsLeft)
{
    const QString nome = marcaCadastro();
    clientes(1, nome);
    abrir(nome);
    exibir();
    QString classe, titulo;
    AoAbrirModal([&](QWidget* w) {
        classe = QString::fromLatin1(w->metaObject()->className());
        titulo = w->windowTitle();
        auto* editor = qobject_cast<TFormBaseEditDx*>(w);
        ASSERT_NE(editor, nullptr);
        editor->DataSet()->FieldByName(u"NOME"_s).setAsString(nome + u" novo"_s);
        editor->ActionOkExecute();
    });
    // Returns once the editor has closed, so the values copied inside it are ready for the checks.
    form->ActionNovo->trigger();
    EXPECT_TRUE(excecoes->textos.isEmpty()) << QString(excecoes->textos.join(u'\n')).toStdString();
    EXPECT_EQ(classe, u"TFormAutoEdit"_s);
    EXPECT_EQ(titulo, u"Clientes"_s);
    EXPECT_EQ(contarCadastro(u"arvore_cliente WHERE nome = '%1 novo'"_s.arg(nome)), 1);
    EXPECT_EQ(dm->cds->RecordCount(), 2);

    // An edit cancelled leaves nothing pending.
    AoAbrirModal([&](QWidget* w) {
        auto* editor = qobject_cast<TFormBaseEditDx*>(w);
        ASSERT_NE(editor, nullptr);
        editor->ActionCancelarExecute();
    });
    form->ActionEditar->trigger();
    EXPECT_EQ(dm->cds->ChangeCount(), 0);

    // New on a closed list opens it empty first.
    dm->cds->Close();
    // Closes the editor at once; what matters is the state in which the list is left.
    AoAbrirModal([&](QWidget* w) { qobject_cast<TFormBaseEditDx*>(w)->ActionCancelarExecute(); });
    form->ActionNovo->trigger();
    EXPECT_TRUE(dm->cds->Active());
    // Zero although two matching customers exist: the dataset was opened for the insert without
    // loading them.
    EXPECT_EQ(dm->cds->RecordCount(), 0);
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
}

TEST_F(ListaCadastro, WhileANewRecordIsOpenTheRowsOfTheListKeepTheirValues)
{
    const QString nome = marcaCadastro();
    const QStringList ids = clientes(3, nome);
    abrir(nome);
    exibir();
    TGridDataController* dc = form->GridView->DataController();
    TGridColumn* coluna = form->GridView->GetColumnByFieldName(u"NOME"_s);
    ASSERT_NE(coluna, nullptr);
    // Reads each row both through the grid and straight from the dataset, joined by '|', so that a
    // wrong value in either one shows.
    const auto textos = [&] {
        QStringList r;
        for (int i = 0; i < dc->RecordCount(); ++i)
            r << dc->DisplayText(i, coluna) + u'|' + dm->cds->displayTextAt(i, *dm->NOME);
        return r;
    };
    const QStringList antes = textos();
    ASSERT_EQ(antes.size(), 3);

    struct Caso
    {
        const char* nome;
        int foco;
        bool gravar;
        // Three customers to start with: a cancelled insert leaves 3 and a saved one makes 4. The
        // saving case comes last, as it changes the list the others compare with.
        int linhasDepois;
    };
    const Caso casos[] = {
        {"first row, cancelled", 0, false, 3},
        {"middle row, cancelled", 1, false, 3},
        {"last row, saved", 2, true, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The focus decides where the insert starts, so the first, the middle and the last row are
        // each tried.
        selecionar({ids[c.foco]});
        const QStringList atual = textos();
        QStringList durante;
        TDataSetState estado = TDataSetState::dsBrowse;
        AoAbrirModal([&](QWidget* w) {
            auto* editor = qobject_cast<TFormBaseEditDx*>(w);
            ASSERT_NE(editor, nullptr);
            estado = dm->cds->State();
            editor->DataSet()->FieldByName(u"NOME"_s).setAsString(nome + u" inserido"_s);
            // Read after the new name was set in the editor, when a row borrowing the record being
            // inserted would show it.
            durante = textos();
            if (c.gravar)
                editor->ActionOkExecute();
            else
                editor->ActionCancelarExecute();
        });
        form->ActionNovo->trigger();
        EXPECT_TRUE(excecoes->textos.isEmpty()) << QString(excecoes->textos.join(u'\n')).toStdString();
        EXPECT_EQ(estado, TDataSetState::dsInsert);
        EXPECT_EQ(durante, atual) << "the focused row shows the record being inserted";
        EXPECT_EQ(dc->RecordCount(), c.linhasDepois);
    }
    // The saved row shows the same name in the grid and in the dataset, once on each side of the
    // '|'.
    EXPECT_TRUE(textos().contains(nome + u" inserido|"_s + nome + u" inserido"_s));
    // Only presence is checked, as the new row may have moved the others.
    for (const QString& t : antes)
        EXPECT_TRUE(textos().contains(t)) << t.toStdString();
}

TEST(UnificadorDadosClient, OneCompactOrderedObjectWithEscapesAndNoCallOntoItself)
{
    TConfigUnificacao c;
    c.Tabela = u"PESSOA"_s;
    c.PKFieldName = u"PESSOA_ID"_s;
    c.PKValueFrom = u"a1"_s;
    c.DescricaoFrom = u"João \"Zé\" Açaí"_s;
    c.PKValueTo = u"b2"_s;
    c.DescricaoTo = u"Ω 😀"_s;
    c.Provider = u"dspPessoa"_s;
    // Compared as a whole text, which fixes the order of the keys, the lack of spaces and the
    // escaping of quotes and accents.
    EXPECT_EQ(TUnificadorDados(c).ToJson(),
              uR"({"Tabela":"PESSOA","FieldName":"PESSOA_ID","PKValueFrom":"a1","DescricaoFrom":"Jo\u00e3o \"Z\u00e9\" A\u00e7a\u00ed","PKValueTo":"b2","DescricaoTo":"\u03a9 \ud83d\ude00","Provider":"dspPessoa"})"_s);

    QStringList chamadas;
    const auto anterior = TUnificadorDadosClient::Post;
    // Replaces the request with a recorder that answers with an empty text; the former function is
    // put back at the end, because Post is shared by the whole program.
    TUnificadorDadosClient::Post = [&](const QString& uri, const QString& corpo) {
        chamadas << uri + u' ' + corpo;
        return QString();
    };
    // Source and target are now the same record. The refusal has to come before any request, as
    // the list of calls checks.
    c.PKValueTo = c.PKValueFrom;
    try {
        TUnificadorDadosClient::Unificar(c);
        ADD_FAILURE() << "no refusal";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível mover os dados para o cadastro que será excluído.|"
                               u"Selecione registros distintos para unificar."_s);
    }
    EXPECT_TRUE(chamadas.isEmpty());
    c.PKValueTo = u"b2"_s;
    // With different ids again, the same settings send exactly one request.
    TUnificadorDadosClient::Unificar(c);
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_TRUE(chamadas[0].startsWith(u"UnificadorDados {\"Tabela\""_s));
    TUnificadorDadosClient::Post = anterior;
}

// An editor opened before the list's search of the show has run (it is queued behind the show)
// keeps its record: the search waits for the editor to close instead of closing the dataset
// under it, which emptied every field the editor showed.
TEST_F(ListaCadastro, TheSearchOfTheShowWaitsForAnEditorOpenedBeforeIt)
{
    const QString nome = marcaCadastro();
    clientes(2, nome);
    abrir(nome);
    form->SetPesquisarOnShow(true);
    form->EditPesquisar->setText(nome);
    int aberturas = 0;
    // Hooked in after abrir, so its own opening is not counted.
    dm->cds->AfterOpen = [&aberturas](TDataSet&) { ++aberturas; };
    // The hook refers to a local counter while the module lives on until TearDown, so it is
    // removed however the test ends.
    const auto semEvento = qScopeGuard([this] { dm->cds->AfterOpen = {}; });
    form->resize(1000, 600);
    // Shown by hand instead of through exibir, which processes events and would run the queued
    // search before the editor opens.
    form->show();
    // This value and the -1 below match no expected result, so an editor that never opened cannot
    // pass unnoticed.
    TDataSetState estado = TDataSetState::dsInactive;
    QString durante;
    int aberturasDurante = -1;
    AoAbrirModal([&](QWidget* w) {
        auto* editor = qobject_cast<TFormBaseEditDx*>(w);
        ASSERT_NE(editor, nullptr);
        editor->DataSet()->FieldByName(u"NOME"_s).setAsString(nome + u" novo"_s);
        // The list's search of the show comes in the editor's loop.
        QTest::qWait(50);
        estado = dm->cds->State();
        durante = editor->DataSet()->FieldByName(u"NOME"_s).AsString();
        aberturasDurante = aberturas;
        editor->ActionCancelarExecute();
    });
    form->ActionNovo->trigger();
    EXPECT_EQ(estado, TDataSetState::dsInsert);
    EXPECT_EQ(durante, nome + u" novo"_s);
    EXPECT_EQ(aberturasDurante, 0) << "no search while the editor is open";
    // Gives the waiting search time to run now that the editor is closed; it must then open the
    // dataset exactly once.
    QTest::qWait(50);
    EXPECT_EQ(aberturas, 1) << "the search of the show once the editor is gone";
    EXPECT_TRUE(excecoes->textos.isEmpty()) << QString(excecoes->textos.join(u'\n')).toStdString();
}

#include "ListaCadastro_test.moc"
