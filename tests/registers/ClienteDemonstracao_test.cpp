// The demonstration register of the local server's customers: offered by the start-up step only
// when asked, its list opens over the server, and its duplicate merges through the real
// connection with the merge permission the catalogue declares.
#include "RegistersServerTest.h"

#include "FormsTestSupport.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/SQLUtils.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/UnificadorDadosClient.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/FormBaseEditDx.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/SelecaoForm.h"
#include "forms/ui/TratamentoExcecao.h"
#include "registers/ClienteDemonstracaoModule.h"
#include "registers/DmClienteDemonstracao.h"
#include "shell/GanchosShell.h"
#include "shell/ModuleManager.h"
#include "support/AutorizacaoFalsa.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the customer list. Errors that would be shown on screen are gathered in erros, so a
// test can run a whole action and then require the list to be empty, with the collected messages
// as the failure text.
class ClienteDemonstracao : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        GetLookup().Registrar<TDmClienteDemonstracao>();
        // Sends the merge request over the test's logged-in connection. Post is static and
        // outlives the fixture, so TearDown clears it.
        TUnificadorDadosClient::Post = [](const QString& uri, const QString& payload) {
            return connection().Post(uri, payload);
        };
        // The handler captures this and has to be taken out before the fixture is destroyed. The
        // error arrives as an exception_ptr and is thrown again to get at its message; only
        // Exception and its descendants are collected.
        SetTratadorExcecaoTela([this](std::exception_ptr erro, QWidget*) {
            try {
                std::rethrow_exception(erro);
            } catch (const Exception& e) {
                erros << e.message();
            }
        });
    }
    void TearDown() override
    {
        // Not guarded by IsSkipped: when SetUp returned early there is nothing set, and clearing
        // it changes nothing.
        TUnificadorDadosClient::Post = {};
        SetTratadorExcecaoTela(nullptr);
    }
    QStringList erros;
};

TEST_F(ClienteDemonstracao, TheStartUpStepOffersItOnlyWhenAsked)
{
    // Registrar only adds a step to the start-up group. The module appears when that group runs,
    // and the variable is read at that moment, which is why the test can change it between runs.
    TClienteDemonstracaoModule::Registrar();
    const QString id = QString::fromLatin1(TClienteDemonstracaoModule::ModuleID);
    // Cleared first, in case the environment that runs the tests already has it set.
    qunsetenv("ZINVO_CADASTROS_DEMONSTRACAO");
    TGanchosShell::Executar(TGanchosShell::grRegistrarModulos);
    EXPECT_EQ(ModuleManager().FindModule(id), nullptr);
    qputenv("ZINVO_CADASTROS_DEMONSTRACAO", "1");
    // Run twice in a row with the variable set: repeating the step must leave the module
    // registered and usable.
    TGanchosShell::Executar(TGanchosShell::grRegistrarModulos);
    TGanchosShell::Executar(TGanchosShell::grRegistrarModulos);
    // Cleared before the assertions, since a failing ASSERT leaves the test at once and would let
    // the variable reach the next one.
    qunsetenv("ZINVO_CADASTROS_DEMONSTRACAO");
    TModule* m = ModuleManager().FindModule(id);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Caption(), u"Clientes (demonstração)"_s);
    EXPECT_EQ(m->MenuCategory(), u"&Cadastros"_s);
}

TEST_F(ClienteDemonstracao, ItsListMergesADuplicateThroughTheServer)
{
    const QString nome = nomeUnico("Cliente demonstração");
    const QString duplicado = NovoGUID().toLower(), correto = NovoGUID().toLower();
    // Two customers with the same name but for the last letter, and one order that belongs to the
    // duplicate; the merge has to move that order. Its number is drawn from 1200000000 up to
    // 1299999999, which fits a 32-bit integer.
    valorDemo("INSERT INTO arvore_cliente (cliente_id, nome) VALUES ('" + duplicado.toUtf8() + "', '" + nome.toUtf8() +
              " B'), ('" + correto.toUtf8() + "', '" + nome.toUtf8() + " A'); "
              "INSERT INTO arvore_pedido (pedido_id, numero, cliente_id) VALUES ('" + NovoGUID().toLower().toUtf8() +
              "', " + QByteArray::number(QRandomGenerator::global()->bounded(1200000000, 1300000000)) + ", '" +
              duplicado.toUtf8() + "') RETURNING 1");

    auto modulo = TModule::Criar<TClienteDemonstracaoModule>();
    // Declared after the module, so it is destroyed before it.
    std::unique_ptr<QWidget> form(modulo->GetFormInstance(nullptr));
    auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(form.get());
    ASSERT_NE(lista, nullptr);
    lista->SetStoreGrid(false);
    // Grants the merge permission and nothing else, in the same form with a closing '|' that the
    // other rights use.
    lista->SetAutorizacao(std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{QString::fromLatin1(TDmClienteDemonstracao::PermissaoUnificar) + u'|'}));
    // Shown: it searches once up, then by the text.
    lista->resize(900, 500);
    lista->show();
    // The first pass shows the window and the second handles what the first one queued, so the
    // opening search is done before the dataset is checked.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(lista->DataSet()->Active());
    // section with -1 takes what follows the last space of the name. That piece must occur in both
    // customers and in no other, or the count of 2 fails.
    lista->EditPesquisar->setText(nome.section(u' ', -1));
    lista->ActionPesquisarExecute();
    ASSERT_EQ(lista->DataSet()->RecordCount(), 2);

    TGridDataController* dc = lista->GridView->DataController();
    const int r = dc->FindRecordIndexByKey(duplicado);
    ASSERT_GE(r, 0);
    // Leaves the duplicate as the only selected and focused record, so the action cannot take the
    // other customer.
    dc->ClearSelection();
    dc->ChangeRecordSelection(r, true);
    dc->SetFocusedRecordIndex(r);
    // Answers the message dialogs with OK. It is a named object so that it is still there when
    // Excluir asks.
    const TRespostaAutomaticaDialogo sim([](TDialogoMensagem&) { return mrOk; });
    // Prepared before Excluir, which opens the selection and waits. The customer chosen here is
    // the one that stays.
    AoAbrirModal([&](QWidget* w) {
        auto* selecao = qobject_cast<TFormSelecao*>(w);
        ASSERT_NE(selecao, nullptr);
        selecao->Combo()->setValue(correto);
        selecao->accept();
    });
    lista->Excluir();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // The duplicate is gone and its order now belongs to the remaining customer, so the merge
    // moved the order and did not delete it.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM arvore_cliente WHERE cliente_id = '" + duplicado.toUtf8() + "'"), u"0"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM arvore_pedido WHERE cliente_id = '" + correto.toUtf8() + "'"), u"1"_s);
    // The list shows the result with no new search from the test, and no change is left waiting to
    // be applied.
    EXPECT_EQ(lista->DataSet()->RecordCount(), 1);
    EXPECT_EQ(lista->DataSet()->ChangeCount(), 0);
}

// A customer saved with Novo is edited at once from the same list: the record holds what the
// server gave it, so the edit saves without "modificados por outro usuário" and reaches the server.
TEST_F(ClienteDemonstracao, ANewCustomerIsEditedAtOnceFromTheList)
{
    auto modulo = TModule::Criar<TClienteDemonstracaoModule>();
    std::unique_ptr<QWidget> form(modulo->GetFormInstance(nullptr));
    auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(form.get());
    ASSERT_NE(lista, nullptr);
    lista->SetStoreGrid(false);
    lista->resize(900, 500);
    lista->show();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(lista->DataSet()->Active());
    const QString nome = nomeUnico("Cliente novo"), outro = nomeUnico("Cliente revisto");
    // Types into the first line edit that is visible, enabled and writable, then presses OK.
    // selectAll makes the keys replace the old name, so the same steps serve a new customer and an
    // edited one.
    const auto digitarNome = [](TFormBaseEditDx& e, const QString& texto) {
        QLineEdit* edit = nullptr;
        for (QLineEdit* l : e.findChildren<QLineEdit*>())
            if (l->isVisible() && l->isEnabled() && !l->isReadOnly() && !edit)
                edit = l;
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, texto);
        e.ActionOkExecute();
    };
    // Set up before the trigger, because the action opens the editor and returns only after it
    // closes.
    AoAbrirEditor([&](TFormBaseEditDx& e) { digitarNome(e, nome); });
    lista->ActionNovo->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // An ASSERT, because the second half edits this very row and means nothing if it was not
    // stored.
    ASSERT_EQ(valorDemo("SELECT count(*) FROM arvore_cliente WHERE nome = " + TSQLUtils::FormatarTexto(nome).toUtf8()),
              u"1"_s);
    AoAbrirEditor([&](TFormBaseEditDx& e) { digitarNome(e, outro); });
    // No search comes between the two actions: the list must still be on the new customer, with
    // the values the server returned for it.
    lista->ActionEditar->trigger();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    // Looks for the revised name in the table itself, so the edit is known to have passed beyond
    // the list's own dataset.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM arvore_cliente WHERE nome = " + TSQLUtils::FormatarTexto(outro).toUtf8()),
              u"1"_s);
    EXPECT_EQ(lista->DataSet()->ChangeCount(), 0);
}

} // namespace
