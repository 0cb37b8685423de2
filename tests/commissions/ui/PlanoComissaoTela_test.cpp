// The plan editor offscreen against the local server: the refusals of the adding controls (which
// are reset every time), a repeated band percentage, a product twice in a band, a role that
// already has a rule, the type switch of a rule, the intermediary's own rule editor, and a new
// plan with two bands, a product and two rules saved in one apply and read back equal.
#include "ComissoesTelasTeste.h"
#include "FormsTestSupport.h"

#include "commissions/DmPlanoComissao.h"
#include "commissions/ui/FormPercentualMetaMan.h"
#include "commissions/ui/FormPlanoComissaoMan.h"
#include "commissions/ui/FormPlanoComissaoValoresMan.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "sales/ui/CamposComissaoFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using PlanoComissaoTela = TComissoesTelasTeste;

// A key the combo lists, chosen as the user would.
void escolher(TLookupComboBox* Combo, const QString& Chave)
{
    // The list is reloaded first so that RowOf searches what is offered now. A failed ASSERT_GE
    // returns from this helper only: the calling test carries on with the combo unchanged.
    Combo->Recarregar();
    ASSERT_GE(Combo->RowOf(Chave), 0) << "not offered: " << Chave.toStdString();
    Combo->setValue(Chave);
}

// The text must be one that Currency::parse accepts, because its result is dereferenced with no
// check. The literals here use a point, as in "2.5", while the text typed into the editors uses a
// comma.
Currency valor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// The band of that percentage becomes the current one.
bool localizarFaixa(TDmPlanoComissao& Dm, const char* Percentual)
{
    // The search moves the dataset's own cursor and leaves it on the band found, which is what the
    // later reads of products and rules depend on. With no match the cursor ends at Eof.
    TQueryDataSet* faixas = Dm.cdsPlanoComissaoMeta;
    for (faixas->First(); !faixas->Eof(); faixas->Next())
        if (Dm.META_PERCENTUAL_ATINGIDO->AsCurrency() == valor(Percentual))
            return true;
    return false;
}

TEST_F(PlanoComissaoTela, ANewPlanIsBuiltOnOnePageAndSavedWithItsWholeTreeInOneApply)
{
    // Declared before the module so that it is destroyed after it, since the module's datasets are
    // given this connection below.
    TConexaoDemoContada conexao;
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    // Every dataset gets the counting connection before the first Open, so that its gravacoes
    // counter covers whatever this module saves.
    for (TQueryDataSet* ds : dm->QueryDataSets())
        ds->setClientConnection(conexao.semPosse());
    dm->cdsPlanoComissao->Open();
    const QString produto = valorDemo("SELECT id FROM produto WHERE ativo AND tipo <> 'OP' ORDER BY nome LIMIT 1");
    // This may come back empty when the demo data has no product of type 'OP'; the check that uses
    // it is then skipped.
    const QString operacaoPropria = valorDemo("SELECT id FROM produto WHERE tipo = 'OP' ORDER BY nome LIMIT 1");
    const QString nome = nomeUnico("Plano tela");
    QString plano;
    int gravacoes = -1;
    QStringList erros;

    // Registered before Novo opens the editor further down. The lambda works on the open form and
    // leaves its findings in the captured locals, which are compared once Novo has returned.
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormPlanoComissaoMan&>(e);
        TErrosTelaColetados coletados;
        QTest::keyClicks(f.EditDescricao(), nome);
        // The new plan already has its key before it is saved; it is kept here to find the plan
        // again in the read-back.
        plano = dm->PLANO_COMISSAO_ID->AsString();

        // Nothing can be added under a plan without bands; the controls start over.
        escolher(f.ComboProduto(), produto);
        EXPECT_TRUE(f.ComboProduto()->Value().isNull());
        escolher(f.ComboFuncao(), funcaoVendedor());
        EXPECT_TRUE(f.ComboFuncao()->Value().isNull());
        // Triggered while the percentage is still empty, which accounts for the third message
        // expected at the end, "Valor Inválido!".
        f.ActionAdicionarFaixaDeMeta()->trigger();
        if (!operacaoPropria.isEmpty()) {
            f.ComboProduto()->Recarregar();
            EXPECT_LT(f.ComboProduto()->RowOf(operacaoPropria), 0) << "own operations are not offered";
        }

        // 80 twice is one band; the edit is cleared either way.
        for (const char* p : {"80", "80", "100"}) {
            // Three additions leave two bands. The second 80 adds no row and no message either, as
            // the list of messages compared at the end has none for it.
            f.EditPercentual()->setValue(valor(p));
            f.ActionAdicionarFaixaDeMeta()->trigger();
            EXPECT_TRUE(f.EditPercentual()->isNull()) << p;
        }
        EXPECT_EQ(dm->cdsPlanoComissaoMeta->RecordCount(), 2);
        // The 100 band is the current one, with its general row.
        EXPECT_EQ(dm->META_PERCENTUAL_ATINGIDO->AsCurrency(), valor("100"));
        // The one row came with the band itself, before any product was chosen, so the counts that
        // follow start from 1 and not from 0.
        EXPECT_EQ(dm->cdsPlanoComissaoProduto->RecordCount(), 1);
        // Chosen twice on purpose: the general row plus one product row makes 2, where a duplicate
        // would make 3.
        escolher(f.ComboProduto(), produto);
        escolher(f.ComboProduto(), produto);
        EXPECT_EQ(dm->cdsPlanoComissaoProduto->RecordCount(), 2) << "the product once in the band";
        EXPECT_TRUE(f.ComboProduto()->Value().isNull());

        // A new salesperson rule: a percentage over two fields; "Valor" unticks them and
        // "Percentual" again leaves them unticked.
        AoAbrirEditor([&](TFormBaseEditDx& r) {
            auto* regra = qobject_cast<TFormPlanoComissaoValoresMan*>(&r);
            ASSERT_TRUE(regra);
            EXPECT_FALSE(qobject_cast<TFormPlanoComissaoValoresIntermediarioMan*>(&r));
            EXPECT_FALSE(regra->GrupoIntermediario()->isHidden());
            // For a salesperson the intermediary section is shown but stays disabled until its
            // check box is ticked; in the intermediary's own editor it is hidden instead.
            EXPECT_FALSE(regra->GrupoIntermediario()->isEnabled());
            regra->FrameSobre()->Marcar(u"ValorTotal"_s, true);
            regra->FrameSobre()->Marcar(u"Desconto"_s, true);
            // Two fields are ticked before the switch so that the empty selection afterwards
            // proves the change of type cleared them, and not that nothing had been chosen.
            regra->EscolherTipo(u"V"_s, false);
            EXPECT_TRUE(regra->ValorVisivel(false));
            EXPECT_FALSE(regra->PercentualVisivel(false));
            EXPECT_FALSE(regra->FrameSobre()->ListBox()->isEnabled());
            EXPECT_EQ(regra->FrameSobre()->Selecionados(), QString());
            regra->EscolherTipo(u"P"_s, false);
            EXPECT_TRUE(regra->PercentualVisivel(false));
            EXPECT_TRUE(regra->FrameSobre()->ListBox()->isEnabled());
            EXPECT_EQ(regra->FrameSobre()->Selecionados(), QString());
            // The switch left nothing ticked, so a field has to be chosen again. Only this one is
            // read back at the end; the "Desconto" ticked earlier must not reappear.
            regra->FrameSobre()->Marcar(u"ValorTotal"_s, true);
            // Typed with a decimal comma, as a user would; the read-back compares it with 2.5.
            QTest::keyClicks(regra->EditPercentual(), u"2,5"_s);
            // The intermediary variant needs its own fields once switched on.
            regra->CheckDiferenciarIntermediario()->setChecked(true);
            EXPECT_TRUE(regra->GrupoIntermediario()->isEnabled());
            // This first OK has to fail: the variant is switched on with no field of its own
            // ticked. The window stays open and the fourth expected message is raised; ticking one
            // field lets the second OK through.
            regra->ActionOkExecute();
            EXPECT_TRUE(regra->isVisible()) << "refused without the intermediary's fields";
            regra->FrameSobreIntermediario()->Marcar(u"TotalProdutos"_s, true);
            regra->ActionOkExecute();
            EXPECT_FALSE(regra->isVisible());
        });
        escolher(f.ComboFuncao(), funcaoVendedor());
        ASSERT_EQ(dm->cdsPlanoComissaoPessoa->RecordCount(), 1);
        // The salesperson again opens his rule.
        bool abriuExistente = false;
        AoAbrirEditor([&](TFormBaseEditDx& r) {
            // Not being in insert mode and already holding "ValorTotal" together show that the
            // stored rule was opened and not a blank one.
            abriuExistente = !r.EmInclusao() && r.DataSet()->FieldByName(u"PERCENTUAL_SOBRE"_s).AsString() == u"ValorTotal"_s;
        });
        escolher(f.ComboFuncao(), funcaoVendedor());
        EXPECT_TRUE(abriuExistente);
        EXPECT_EQ(dm->cdsPlanoComissaoPessoa->RecordCount(), 1);

        // The intermediary's rule has no intermediary section: a fixed value.
        AoAbrirEditor([&](TFormBaseEditDx& r) {
            // The cast succeeds only for the intermediary's variant of the editor, the same cast
            // that had to fail for the salesperson.
            auto* regra = qobject_cast<TFormPlanoComissaoValoresIntermediarioMan*>(&r);
            ASSERT_TRUE(regra);
            EXPECT_TRUE(regra->GrupoIntermediario()->isHidden());
            EXPECT_TRUE(regra->CheckDiferenciarIntermediario()->isHidden());
            // With the type set to a value no fields need ticking, so a single OK is enough; the
            // read-back expects PERCENTUAL_SOBRE to be null for this rule.
            regra->EscolherTipo(u"V"_s, false);
            QTest::keyClicks(regra->EditValor(), u"15"_s);
            regra->ActionOkExecute();
            EXPECT_FALSE(regra->isVisible());
        });
        escolher(f.ComboFuncao(), funcaoIntermediario());
        EXPECT_EQ(dm->cdsPlanoComissaoPessoa->RecordCount(), 2);
        EXPECT_TRUE(f.ComboFuncao()->Value().isNull());

        // The messages are copied out because their collector ends with this lambda. The save
        // counter is read just before OK, so that the difference of 1 checked later belongs to
        // this OK alone.
        erros = coletados.erros;
        gravacoes = conexao.gravacoes;
        f.ActionOkExecute();
    });
    ASSERT_TRUE(TFormBaseEditDx::Novo<TFormPlanoComissaoMan>(static_cast<TCustomDM*>(dm.get())));
    // One message for each refusal, in the order they were provoked: product without a band, role
    // without a product, empty percentage, intermediary variant without fields. The repeated band,
    // product and role add none.
    EXPECT_EQ(erros, (QStringList{u"É necessário adicionar um percentual atingido da meta antes de adicionar um produto!"_s,
                                  u"É necessário adicionar um produto antes de definir as comissões para pessoas!"_s,
                                  u"Valor Inválido!"_s, u"Selecione os campos para cálculo de comissão."_s}));
    EXPECT_EQ(conexao.gravacoes, gravacoes + 1) << "the plan with its whole tree in one apply";

    // Read back: two bands, the 100 band with its general row and the product, two rules.
    std::unique_ptr<TDmPlanoComissao> lido(TCustomDM::Criar<TDmPlanoComissao>());
    // A second module loads the plan anew, so the values compared below were really saved and are
    // not the rows still held by the first one.
    lido->AbrirPlanos();
    ASSERT_TRUE(lido->cdsPlanoComissao->Locate(u"PLANO_COMISSAO_ID"_s, plano));
    EXPECT_EQ(lido->PLANO_DESCRICAO->AsString(), nome);
    ASSERT_EQ(lido->cdsPlanoComissaoMeta->RecordCount(), 2);
    // The order of the searches matters: plan, band, product, then role, because the rows of each
    // level are those of the row selected above it.
    ASSERT_TRUE(localizarFaixa(*lido, "100"));
    ASSERT_EQ(lido->cdsPlanoComissaoProduto->RecordCount(), 2);
    ASSERT_TRUE(lido->cdsPlanoComissaoProduto->Locate(u"PRODUTO_ID"_s, produto));
    ASSERT_EQ(lido->cdsPlanoComissaoPessoa->RecordCount(), 2);
    ASSERT_TRUE(lido->cdsPlanoComissaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, funcaoVendedor()));
    EXPECT_EQ(lido->REGRA_TIPO_COMISSAO->AsString(), u"P"_s);
    EXPECT_EQ(lido->REGRA_PERCENTUAL->AsCurrency(), valor("2.5"));
    EXPECT_EQ(lido->REGRA_PERCENTUAL_SOBRE->AsString(), u"ValorTotal"_s);
    EXPECT_EQ(lido->REGRA_DIFERENCIAR_INTERMEDIARIO->AsString(), u"1"_s);
    EXPECT_EQ(lido->REGRA_PERCENTUAL_INTERMEDIARIO_SOBRE->AsString(), u"TotalProdutos"_s);
    ASSERT_TRUE(lido->cdsPlanoComissaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, funcaoIntermediario()));
    EXPECT_EQ(lido->REGRA_TIPO_COMISSAO->AsString(), u"V"_s);
    EXPECT_EQ(lido->REGRA_VALOR->AsCurrency(), valor("15"));
    EXPECT_TRUE(lido->REGRA_PERCENTUAL_SOBRE->IsNull());
    // Going back to the other band shows that the product and the rules were added to the 100 band
    // only.
    ASSERT_TRUE(localizarFaixa(*lido, "80"));
    EXPECT_EQ(lido->cdsPlanoComissaoProduto->RecordCount(), 1) << "the 80 band has its general row only";
    EXPECT_TRUE(lido->PRODUTO_PRODUTO_ID->IsNull());
}

TEST_F(PlanoComissaoTela, TheEditorOfADemoPlanShowsTheRowsOfTheSelectedBandAndProduct)
{
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    dm->cdsPlanoComissao->Open();
    ASSERT_TRUE(dm->cdsPlanoComissao->Locate(u"PLANO_COMISSAO_ID"_s, rvdemo::Id("plano-comissao-demo-padrao")));
    // A row count cannot be -1, so a handler that never ran or stopped early shows up in the
    // comparisons after Editar.
    int faixas = -1, produtos100 = -1, regrasGeral = -1, linhasFaixas = -1, linhasProdutos = -1, linhasRegras = -1;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormPlanoComissaoMan&>(e);
        faixas = dm->cdsPlanoComissaoMeta->RecordCount();
        linhasFaixas = f.GridViewFaixas()->DataController()->RecordCount();
        ASSERT_TRUE(localizarFaixa(*dm, "100"));
        produtos100 = dm->cdsPlanoComissaoProduto->RecordCount();
        ASSERT_TRUE(dm->cdsPlanoComissaoProduto->Locate(u"PLANO_COMISSAO_PRODUTO_ID"_s,
                                                        rvdemo::Id("plano-comissao-demo-padrao-100-geral")));
        regrasGeral = dm->cdsPlanoComissaoPessoa->RecordCount();
        // The dataset counts are read straight after each move of the cursor, but the product and
        // rule grids only after the pending events have been handled.
        QCoreApplication::processEvents();
        linhasProdutos = f.GridViewProdutos()->DataController()->RecordCount();
        linhasRegras = f.GridViewPessoas()->DataController()->RecordCount();
        // Cancelling makes Editar return false and leaves the demo plan as it was for other tests.
        e.ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPlanoComissaoMan>(static_cast<TCustomDM*>(dm.get())));
    EXPECT_EQ(faixas, 3);
    EXPECT_EQ(produtos100, 2) << "the general row and the air tickets'";
    EXPECT_EQ(regrasGeral, 2) << "the salesperson's and the intermediary's";
    EXPECT_EQ(linhasFaixas, 3);
    EXPECT_EQ(linhasProdutos, 2) << "the grids follow the selected band and product row";
    EXPECT_EQ(linhasRegras, 2);
}

TEST_F(PlanoComissaoTela, ABandEditedInItsOwnWindowKeepsItsRowsInView)
{
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    dm->cdsPlanoComissao->Open();
    ASSERT_TRUE(dm->cdsPlanoComissao->Locate(u"PLANO_COMISSAO_ID"_s, rvdemo::Id("plano-comissao-demo-senior")));
    Currency depois;
    int produtos = -1;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormPlanoComissaoMan&>(e);
        // EditarFaixa takes no argument and works on the current band, so the 80 band has to be
        // selected first.
        ASSERT_TRUE(localizarFaixa(*dm, "80"));
        AoAbrirEditor([&](TFormBaseEditDx& b) {
            auto* faixa = qobject_cast<TFormPercentualMetaMan*>(&b);
            ASSERT_TRUE(faixa);
            // The old percentage is selected so that the typed 85 replaces it instead of being
            // added to its digits.
            faixa->EditPercentualAtingido()->selectAll();
            QTest::keyClicks(faixa->EditPercentualAtingido(), u"85"_s);
            faixa->ActionOkExecute();
        });
        f.EditarFaixa();
        // Read with no new search: the cursor must still be on the edited band, now at 85, with
        // its product row following it.
        depois = dm->META_PERCENTUAL_ATINGIDO->AsCurrency();
        produtos = dm->cdsPlanoComissaoProduto->RecordCount();
        e.ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormPlanoComissaoMan>(static_cast<TCustomDM*>(dm.get())));
    EXPECT_EQ(depois, valor("85"));
    EXPECT_EQ(produtos, 1) << "the band's general row stays in view";
    // OK in the band's window changed only the rows held in memory. The plan's editor was then
    // cancelled, so the server must still have the band at 80.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM plano_comissao_meta WHERE plano_comissao_id = md5('plano-comissao-demo-senior')::uuid::text "
                        "AND percentual_atingido = 80"),
              u"1"_s)
        << "cancelled with the plan";
}

} // namespace
