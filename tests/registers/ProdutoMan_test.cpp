/*
 * Drives the product editor, the supply form and the supplier merge through real widgets and, in
 * the first two tests, against the test server and its demo schema. Rows are prepared with direct
 * SQL, the editor is opened as a modal window, and the steps to take inside it are registered as
 * callbacks before it appears. A dialog that opens from another dialog needs its own callback,
 * registered just before the call that opens it. Once the editor is closed the database is queried
 * again to see what was stored. The last test uses a frame whose rule rows stay in memory.
 */
#include "FormsTestSupport.h"
#include "RegistersServerTest.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/UnificadorDadosClient.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/ProdutoConsts.h"
#include "registers/RepresentanteDataClient.h"
#include "registers/ui/FormFornecimentoMan.h"
#include "registers/ui/FormProdutoMan.h"
#include "registers/ui/FormSelecaoFornecedor.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "registers/ui/PessoaProdutoImpostoFrame.h"
#include "shell/ClientConnectionRest.h"
#include "data/AutorizacaoIntf.h"

#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ImageComboBox.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The RETURNING clause is what gives valorDemo a value to hand back, here the generated key. The
// name goes through FormatarTexto, which makes it an SQL literal.
QString pessoaProduto(const QString& nome)
{
    return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() +
                     ", 'J') RETURNING pessoa_id");
}

// A null descricao is written as SQL NULL, not as empty text. Other descriptions are placed
// between quotes as they are, so callers pass plain words such as Bloqueio.
QString fornecimentoDe(const QString& produto, const QString& pessoa, const char* descricao = nullptr)
{
    return valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id, descricao) VALUES ('" + produto.toUtf8() + "', '" +
                     pessoa.toUtf8() + "', " + (descricao ? "'" + QByteArray(descricao) + "'" : QByteArray("NULL")) +
                     ") RETURNING fornecimento_id");
}

// Answers the next question with the button of that text.
void responder(const QString& botao, std::function<void()> depois = {})
{
    // The handler runs after responder has returned, so it keeps copies of both arguments instead
    // of references.
    AoAbrirModal([botao, depois](QWidget* w) {
        auto* dialogo = qobject_cast<TDialogoMensagem*>(w);
        // A window of another kind is closed after the failure is noted; left open, it would keep
        // the modal loop running and the test would hang.
        if (!dialogo) {
            ADD_FAILURE() << "no question";
            w->close();
            return;
        }
        // This runs while the question is still open, so a handler registered here is in place
        // before the click lets the code go on to its next dialog.
        if (depois)
            depois();
        QTest::mouseClick(dialogo->Botao(botao), Qt::LeftButton);
    });
}

// The user may do everything: the server decides.
class TAutorizacaoLivre : public IAutorizacao
{
public:
    bool HasPermission(const QString&, const QString&) override { return true; }
    void CheckPermission(const QString&, const QString&) override {}
};

class ProdutoManServidor : public TLoggedInServerTest
{
protected:
    void TearDown() override
    {
        // With no authorization registered beforehand the entry is removed instead of being
        // replaced by a null one, so later tests find the registry as it was.
        if (m_autorizacaoAntes)
            TAppRegistry::Instance().Add<IAutorizacao>(m_autorizacaoAntes, true);
        else
            TAppRegistry::Instance().Remove<IAutorizacao>();
    }
    void SetUp() override
    {
        // The base class goes first, so an authorization it may register is also the one
        // remembered below and given back later.
        TLoggedInServerTest::SetUp();
        m_autorizacaoAntes = TAppRegistry::Instance().TryGet<IAutorizacao>();
        TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoLivre>(), true);
        // The hook is static and is filled just when empty, then stays set for later tests. It
        // asks for the connection on each call, so it does not hold on to the one of this test.
        if (!TUnificadorDadosClient::Post)
            TUnificadorDadosClient::Post = [](const QString& uri, const QString& payload) {
                return connection().Post(uri, payload);
            };
    }
    // The product editor on the product; acao runs once it is up; the editor is cancelled after.
    static void editar(const QString& produto, const std::function<void(TFormProdutoMan&)>& acao)
    {
        TFormProdutoMan form;
        auto* dm = TCustomDM::Criar<TDmProduto>(&form);
        dm->cdsProduto->GetRecordByPK(produto);
        form.SetDataModule(dm);
        // Registered before EditarRegistro, because that call shows the form and does not return
        // until it is closed.
        AoAbrirModal([acao](QWidget* w) {
            auto* f = qobject_cast<TFormProdutoMan*>(w);
            if (!f) {
                ADD_FAILURE() << "no product editor";
                w->close();
                return;
            }
            acao(*f);
            // The action may have closed the editor itself. A failed ASSERT inside the action
            // leaves just that lambda, so this line is still reached and the modal loop ends.
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        form.EditarRegistro(true);
    }
    // Null when nothing was registered before the test; TearDown then removes the entry.
    std::shared_ptr<IAutorizacao> m_autorizacaoAntes;
};

// The product already has a supply of f1 without a description. Adding f1 again breaks the
// server's rule on supplier and description, and the editor must drop the row it had prepared.
TEST_F(ProdutoManServidor, FornecedorRecusadoDesfazOQueFicouPendente)
{
    const QString marca = nomeUnico("Produto editor");
    const QString f1 = pessoaProduto(marca + u" F1"_s);
    const QString produto = valorDemo("INSERT INTO produto (nome) VALUES (" + TSQLUtils::FormatarTexto(marca).toUtf8() + ") RETURNING id");
    fornecimentoDe(produto, f1);
    editar(produto, [&](TFormProdutoMan& f) {
        TQueryDataSet* fornecimentos = f.Produto()->Fornecedor()->cdsFornecedor;
        ASSERT_EQ(fornecimentos->RecordCount(), 1);
        EXPECT_TRUE(f.GroupFornecedores()->isVisibleTo(&f));
        // The same supplier again, confirmed in the supply form: the server refuses the save.
        AoAbrirModal([](QWidget* w) {
            auto* fornecimento = qobject_cast<TFormFornecimentoMan*>(w);
            ASSERT_NE(fornecimento, nullptr);
            EXPECT_EQ(fornecimento->windowTitle(), u"Fornecimento"_s);
            EXPECT_TRUE(fornecimento->ComissaoPercentualVisivel());
            EXPECT_FALSE(fornecimento->ValorComissaoVisivel());
            // A new supply starts with a percentage commission. Index 1 selects the other kind,
            // which swaps the two edits, so that one of them shows at a time.
            fornecimento->ComboTipoComissao()->setCurrentIndex(1);
            EXPECT_FALSE(fornecimento->ComissaoPercentualVisivel());
            EXPECT_TRUE(fornecimento->ValorComissaoVisivel());
            EXPECT_FALSE(fornecimento->RestituiLeiKandirVisivel()) << "not a Lei Kandir product";
            fornecimento->ActionOkExecute();
        });
        try {
            f.AdicionarFornecedor(f1);
            ADD_FAILURE() << "a repeated supplier was saved";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Fornecedor e Descrição já cadastrados neste produto."_s);
        }
        // The two counts prove different things: one row means that the refused supply left the
        // list, and no changes means that the next save will not send it again.
        EXPECT_EQ(fornecimentos->RecordCount(), 1);
        EXPECT_EQ(fornecimentos->ChangeCount(), 0);
        EXPECT_TRUE(f.FrameAdicionarFornecedor()->PessoaID().isEmpty());
    });
    EXPECT_EQ(valorDemo("SELECT count(*) FROM fornecimento WHERE produto_id = '" + produto.toUtf8() + "'"), u"1"_s);
}

// Merges supply de into supply para. The representation that hangs on de has to move to para
// before de disappears, and the editor's list must follow without a save of its own.
TEST_F(ProdutoManServidor, UnificarFornecimentoMoveRepresentacoesEORemove)
{
    const QString marca = nomeUnico("Unificar");
    const QString f1 = pessoaProduto(marca + u" A"_s), f2 = pessoaProduto(marca + u" B"_s), rep = pessoaProduto(marca + u" R"_s);
    const QString produto = valorDemo("INSERT INTO produto (nome) VALUES (" + TSQLUtils::FormatarTexto(marca).toUtf8() + ") RETURNING id");
    const QString de = fornecimentoDe(produto, f1);
    const QString para = fornecimentoDe(produto, f2, "Bloqueio");
    valorDemo("INSERT INTO representacao (fornecimento_id, representante_id) VALUES ('" + de.toUtf8() + "', '" + rep.toUtf8() +
              "') RETURNING 1");
    editar(produto, [&](TFormProdutoMan& f) {
        TQueryDataSet* fornecimentos = f.Produto()->Fornecedor()->cdsFornecedor;
        ASSERT_TRUE(fornecimentos->LocateRecordByPk(de));
        // The windows come in this order: a question, the supplier choice, a second question. Each
        // handler is registered from inside the one before it, as the next window does not exist
        // yet.
        responder(u"Sim"_s, [&] {
            AoAbrirModal([&](QWidget* w) {
                auto* escolha = qobject_cast<TFormSelecaoFornecedor*>(w);
                ASSERT_NE(escolha, nullptr);
                // The supply going away is not offered.
                TLookupComboBox* combo = escolha->ComboFornecedor();
                // The product has two supplies; with de left out, para is the single choice.
                ASSERT_EQ(combo->count(), 1);
                EXPECT_EQ(combo->KeyAt(0).toString(), para);
                combo->setValue(para);
                // Has to precede ActionOKExecute, which asks for confirmation before it merges.
                responder(u"Sim"_s);
                EXPECT_TRUE(escolha->ActionOKExecute());
            });
        });
        f.UnificarFornecedor();
        EXPECT_FALSE(fornecimentos->LocateRecordByPk(de));
        EXPECT_EQ(fornecimentos->ChangeCount(), 0) << "the deletion is not sent again";
    });
    EXPECT_EQ(valorDemo("SELECT count(*) FROM fornecimento WHERE fornecimento_id = '" + de.toUtf8() + "'"), u"0"_s);
    EXPECT_EQ(valorDemo("SELECT fornecimento_id FROM representacao WHERE representante_id = '" + rep.toUtf8() + "'"), para);
}

// Deletes several selected rules with one call, then the last one, and checks that the actions
// follow the state of the dataset.
TEST_F(ProdutoManServidor, RegrasDoFrameExcluidasDeUmaVez)
{
    GetLookup().Registrar<TDmProduto>();
    std::unique_ptr<TDmPessoaProdutoImpostoClient> dm(TCustomDM::Criar<TDmPessoaProdutoImpostoClient>());
    dm->cds->OpenEmpty();
    // The rows are posted to the local dataset and are not applied to the server, so the fixed
    // person id needs no matching row.
    for (const char* produto : {ProdutoConsts::PassagemAerea, ProdutoConsts::SeguroViagem, ProdutoConsts::Transporte}) {
        dm->cds->Append();
        dm->PESSOA_ID->setAsString(u"00000000-0000-4000-9000-000000000001"_s);
        dm->PRODUTO_ID->setAsString(QString::fromLatin1(produto));
        dm->cds->Post();
    }
    TPessoaProdutoImpostoFrame frame;
    frame.SetDataSet(dm->cds);
    dm->cds->First();
    EXPECT_EQ(dm->PRODUTO_NOME->AsString(), u"Passagem Aérea"_s) << "the name from the product lookup";
    EXPECT_TRUE(frame.ActionEditar()->isEnabled());
    TGridDataController* dc = frame.GridView()->DataController();
    // Starts from an empty selection, so that exactly rows 0 and 2 are marked.
    dc->ClearSelection();
    dc->ChangeRowSelection(0, true);
    dc->ChangeRowSelection(2, true);
    frame.Excluir();
    // Rows 0, 1 and 2 follow the order of insertion, so row 1, SeguroViagem, must remain. Once row
    // 0 is gone the former row 2 stands at 1, which is where a deletion that counts by stale
    // positions would go wrong.
    ASSERT_EQ(dm->cds->RecordCount(), 1);
    dm->cds->First();
    EXPECT_EQ(dm->PRODUTO_ID->AsString(), QString::fromLatin1(ProdutoConsts::SeguroViagem));
    frame.Excluir();
    EXPECT_TRUE(dm->cds->IsEmpty());
    EXPECT_FALSE(frame.ActionEditar()->isEnabled());
    EXPECT_FALSE(frame.ActionExcluir()->isEnabled());
}

} // namespace
