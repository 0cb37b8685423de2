/*
 * Checks the sales-by-product report and the invoice rule editor, first through two shared helpers
 * alone in memory and then through the real forms on top of the local server. The helper tests
 * read back the condition text and the ticked ids directly. The server tests share one fixture,
 * which builds a report form with open permissions and compares the rows fetched with ids derived
 * from demonstration keys. The editor tests drive the form's opening and posting hooks by hand
 * around a dataset row, and end in a cancel rather than a post.
 */
#include "ModuloVendasFalso.h"
#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "invoices/ui/FormRegraNotaFiscalMan.h"
#include "invoices/ui/FormVendasPorProduto.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/RegistrarSales.h"
#include "sales/ui/CamposComissaoFrame.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoProduto.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

void vpptRegistrarVendas()
{
    // The static initialiser runs once per process, so several tests can call this in any order
    // and the sales registration still happens a single time.
    static const bool registrado = [] {
        RegistrarSales(GetParamManager());
        return true;
    }();
    Q_UNUSED(registrado);
}

// Returns the condition text the helper adds to a bare dataset that is never opened, so no server
// is needed. A refusal thrown by the helper passes straight through to the caller, which the
// empty-selection case below relies on.
QString vpptCondicao(TConfiguradorCheckComboSituacaoProduto& h)
{
    TQueryDataSet ds;
    TField* status = ds.CreateField(u"STATUS"_s, TFieldType::ftInteger);
    h.AdicionarCondicoes(ds, status);
    return ds.Where();
}

// --- the shared helpers, in memory ---------------------------------------------------------------

TEST(ConfiguradorCheckComboSituacaoProduto, StatesAndTheirConditions)
{
    TCheckComboBox combo;
    auto* h = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoProduto>(&combo);
    // The two states sit at positions 1 and 2, one above the status values they stand for: item 1
    // gives status 0 and item 2 gives status 1.
    ASSERT_EQ(combo.QuantidadeItens(), 3);
    EXPECT_EQ(combo.Descricao(1), u"Ativo"_s);
    EXPECT_EQ(combo.Descricao(2), u"Cancelado"_s);
    h->PreencherFiltroPadrao();
    EXPECT_EQ(h->Selecionadas(), QStringList{u"0"_s});
    EXPECT_EQ(vpptCondicao(*h), u"(#STATUS# IN (0))"_s);

    // "[ Todas ]" still leaves the deleted lines out; both states one by one are a list.
    h->SelecionarOpcaoTodas();
    EXPECT_EQ(vpptCondicao(*h), u"(#STATUS# <> 2)"_s);
    h->Limpar();
    combo.ClicarItem(1);
    combo.ClicarItem(2);
    // Ticking both states by hand does not count as choosing all, so the condition lists them, IN
    // (0,1), instead of taking the "<> 2" form.
    EXPECT_FALSE(h->TodosSelecionado());
    EXPECT_EQ(vpptCondicao(*h), u"(#STATUS# IN (0,1))"_s);

    // Nothing checked: the combo's own message, before any condition.
    h->Limpar();
    // Stays empty if nothing is thrown, so the comparison after the catch also fails when the
    // refusal is missing.
    QString recusa;
    try {
        vpptCondicao(*h);
    } catch (const EValidationError& e) {
        recusa = e.message();
    }
    EXPECT_EQ(recusa, u"Selecione um item."_s);
}

TEST(CamposComissaoFrame, SelectionInListOrderAndTheReceitasRule)
{
    vpptRegistrarVendas();
    TCamposComissaoFrame frame;
    EXPECT_EQ(frame.Selecionados(), QString());
    frame.SetSelecionados(u"Desconto;ValorTotal"_s);
    // The ids come back in the order of the list, not in the order they were passed in.
    EXPECT_EQ(frame.Selecionados(), u"ValorTotal;Desconto"_s);

    // "Receitas" with one of its parts: the part goes.
    frame.Clear();
    frame.SetSelecionados(u"Receitas;TaxaDU"_s);
    EXPECT_EQ(frame.Selecionados(), u"Receitas"_s);
    // While "Receitas" is ticked its parts are locked, but a field outside it, such as
    // "ValorTotal", stays available.
    EXPECT_FALSE(frame.Acessivel(u"TaxaDU"_s));
    EXPECT_TRUE(frame.Acessivel(u"ValorTotal"_s));

    // A part ticked disables "Receitas"; unticking it gives it back.
    frame.Clear();
    EXPECT_TRUE(frame.Acessivel(u"Receitas"_s));
    frame.Marcar(u"TaxaDU"_s, true);
    EXPECT_FALSE(frame.Acessivel(u"Receitas"_s));
    frame.Marcar(u"TaxaDU"_s, false);
    EXPECT_TRUE(frame.Acessivel(u"Receitas"_s));

    // Ids outside the offered ones, or unknown, are ignored; ticks already set stay.
    frame.SetCamposVisiveis({u"TaxaDU"_s, u"TaxaRAV"_s});
    EXPECT_EQ(frame.ListBox()->count(), 2);
    frame.SetSelecionados(u"TaxaRAV"_s);
    // Ids are trimmed and added to what is already ticked. Here "ValorTotal" is not on offer and
    // "Inexistente" is unknown, so only "TaxaDU" joins the earlier "TaxaRAV".
    frame.SetSelecionados(u" ValorTotal ; Inexistente;TaxaDU"_s);
    EXPECT_EQ(frame.Selecionados(), u"TaxaDU;TaxaRAV"_s);
    // A blank text adds nothing and clears nothing; emptying the selection takes Clear().
    frame.SetSelecionados(u"  "_s);
    EXPECT_EQ(frame.Selecionados(), u"TaxaDU;TaxaRAV"_s);
    // The explanation of a field is its tip.
    TCamposComissaoFrame todos;
    for (int i = 0; i < todos.ListBox()->count(); ++i)
        if (todos.ListBox()->item(i)->data(Qt::UserRole).toString() == u"Receitas"_s) {
            EXPECT_TRUE(todos.ListBox()->item(i)->toolTip().startsWith(u"(Taxa DU + Taxa RAV"_s));
        }
}

// --- against the local server --------------------------------------------------------------------

class VendasPorProdutoTelas : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before the rest of the setup runs.
        if (IsSkipped())
            return;
        vpptRegistrarVendas();
        TEmpresasDisponiveis::Instalar();
        descartarCompartilhado<TDmProduto>();
    }

    // Gives the caller a form ready to search. The form and its data module each get their own
    // permission object. The period is set after the default filter so that these dates are the
    // ones left standing: from five days ago to today.
    std::unique_ptr<TFormVendasPorProduto> relatorio()
    {
        auto form = std::make_unique<TFormVendasPorProduto>();
        form->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        form->VendasPorProduto()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        form->PreencherFiltroPadrao();
        form->Periodo->SetDataInicio(QDate::currentDate().addDays(-5));
        form->Periodo->SetDataFim(QDate::currentDate());
        return form;
    }

    // Collects the line ids of the last search by walking the dataset, the field reading whichever
    // row is current. Being a set, it says nothing about order or repeated rows.
    static QSet<QString> linhas(TFormVendasPorProduto& f)
    {
        QSet<QString> r;
        TDmVendasPorProduto& dm = *f.VendasPorProduto();
        TDataSetHelper::ForEach(*dm.cdsVendasProdutos, [&] { r.insert(dm.VENDAS_PRODUTOS_ID->AsString()); });
        return r;
    }

    // Rebuilds a demonstration row's id from its readable key: the 32 hex digits of the md5 are
    // cast to a uuid on the server. The key goes into the SQL text as it is, so it must not
    // contain an apostrophe.
    static QString id(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }
};

TEST_F(VendasPorProdutoTelas, EveryProductStateStillLeavesTheDeletedLinesOut)
{
    auto f = relatorio();
    // The default: active lines of open and closed sales.
    f->ActionPesquisarExecute();
    QSet<QString> vistas = linhas(*f);
    EXPECT_TRUE(vistas.contains(id("vpp-demo-linha-PA")));
    // Left out by the default filter and found once all states are chosen, which shows that the
    // state condition is what hides it.
    EXPECT_FALSE(vistas.contains(id("vpp-demo-linha-SV")));
    EXPECT_FALSE(vistas.contains(id("vpp-demo-linha-PA-excluida")));

    f->FSituacaoProduto->SelecionarOpcaoTodas();
    f->ActionPesquisarExecute();
    vistas = linhas(*f);
    EXPECT_TRUE(vistas.contains(id("vpp-demo-linha-SV")));
    EXPECT_FALSE(vistas.contains(id("vpp-demo-linha-PA-excluida")));
    EXPECT_TRUE(f->VendasPorProduto()->cdsVendasProdutos->Where().contains(u"#STATUS# <> 2"_s));
    EXPECT_LE(f->VendasPorProduto()->cdsVendasProdutos->Limit(), TFormBaseVendasPorProduto::LimiteProdutos);

    // An empty state combo: "Selecione uma situação.", nothing fetched.
    f->FSituacaoProduto->Limpar();
    QString recusa;
    try {
        f->ActionPesquisarExecute();
    } catch (const EValidationError& e) {
        recusa = e.message();
    }
    // The form gives its own wording here, not the combo's "Selecione um item." seen in the helper
    // test.
    EXPECT_EQ(recusa, u"Selecione uma situação."_s);
}

TEST_F(VendasPorProdutoTelas, CancellationDateChecksEveryProductStateFirst)
{
    auto f = relatorio();
    // Makes sure the check after the index change proves something: the states were not all chosen
    // beforehand.
    EXPECT_FALSE(f->FSituacaoProduto->TodosSelecionado());
    f->ComboDataDe->setCurrentIndex(3);
    EXPECT_TRUE(f->FSituacaoProduto->TodosSelecionado());
    // Even when the user unticked it again afterwards.
    f->FSituacaoProduto->PreencherFiltroPadrao();
    // The search itself chooses all the states again, overriding the default filter restored just
    // above.
    f->ActionPesquisarExecute();
    EXPECT_TRUE(f->FSituacaoProduto->TodosSelecionado());
    const QSet<QString> vistas = linhas(*f);
    EXPECT_TRUE(vistas.contains(id("vpp-demo-linha-SV")));
    EXPECT_FALSE(vistas.contains(id("vpp-demo-linha-PA")));
}

TEST_F(VendasPorProdutoTelas, ARowOpensItsSaleAndTheListIsReadAgain)
{
    TModuloVendasFalso::Registrar();
    auto f = relatorio();
    f->ActionPesquisarExecute();
    TDmVendasPorProduto& dm = *f->VendasPorProduto();
    // AbrirRegistro gets no sender and works from the current row, so the row must be found first;
    // without it the rest of the test would mean nothing.
    ASSERT_TRUE(dm.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, id("vpp-demo-linha-PA")));
    // The list is static and outlives a single test, so it is emptied just before the opening it
    // has to record.
    TModuloVendasFalso::Abertas.clear();
    f->AbrirRegistro(nullptr);
    // The row was found by its line id, but what gets opened is the sale that line belongs to.
    EXPECT_EQ(TModuloVendasFalso::Abertas, QStringList{id("vpp-demo-venda")});
    EXPECT_TRUE(dm.cdsVendasProdutos->Active());
}

using RegraNotaFiscalEditor = VendasPorProdutoTelas;

// The editor's hooks as its base runs them when it opens and before it posts.
class TFormRegraNotaFiscalManTeste : public TFormRegraNotaFiscalMan
{
public:
    // These three only make the hooks callable from a test, which can then run them without
    // showing the form or posting. The dataset must already be on the row to work with: appended
    // before Inserir, located before Editar.
    void Inserir() { IniciarInclusao(); }
    void Editar() { IniciarEdicao(); }
    void AntesDeGravar() { BeforePost(); }
};

TEST_F(RegraNotaFiscalEditor, OneFieldOneTakerAndTheKeyCombos)
{
    // Declared before the form, which receives only a raw pointer to it; locals are destroyed in
    // reverse order, so the form goes first.
    std::unique_ptr<TDmRegraNotaFiscal> dm(TCustomDM::Criar<TDmRegraNotaFiscal>());
    dm->cds->Open();
    TFormRegraNotaFiscalManTeste f;
    f.SetDataModule(dm.get());
    dm->cds->Append();
    f.Inserir();

    // "ValorComissao" of the payer is unavailable to the supplier and the representative.
    f.GrupoPagante.Receitas->Marcar(u"ValorComissao"_s, true);
    EXPECT_FALSE(f.GrupoFornecedor.Receitas->Acessivel(u"ValorComissao"_s));
    EXPECT_FALSE(f.GrupoRepresentante.Receitas->Acessivel(u"ValorComissao"_s));
    EXPECT_TRUE(f.GrupoPagante.Receitas->Acessivel(u"ValorComissao"_s));
    EXPECT_TRUE(f.GrupoFornecedor.Receitas->Acessivel(u"ValorOver"_s));
    f.GrupoPagante.Receitas->Marcar(u"ValorComissao"_s, false);
    EXPECT_TRUE(f.GrupoFornecedor.Receitas->Acessivel(u"ValorComissao"_s));

    // With no product every supplier; choosing the air ticket limits them to its supplies and
    // clears supplier and representative.
    const int todos = f.Fornecedores()->RecordCount();
    // Both combos are filled beforehand so that their being empty after the product change is a
    // real effect.
    f.ComboFornecedor->setValue(id("fornecedor-operadora-mar-aberto"));
    f.ComboRepresentante->setValue(id("demo-financeiro-venda-representante"));
    f.ComboProduto->setValue(u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    // The change handler is called explicitly after the value is set, as RepresentanteAlterado is
    // further down.
    f.ProdutoAlterado();
    EXPECT_TRUE(f.ComboFornecedor->Value().toString().isEmpty());
    EXPECT_TRUE(f.ComboRepresentante->Value().toString().isEmpty());
    EXPECT_LT(f.Fornecedores()->RecordCount(), todos);
    EXPECT_TRUE(f.Fornecedores()->Locate(u"FORNECEDOR_ID"_s, id("fornecedor-aerea-azul-celeste")));
    EXPECT_FALSE(f.Fornecedores()->Locate(u"FORNECEDOR_ID"_s, id("fornecedor-operadora-mar-aberto")));

    // "[ Nenhum ]" hides the representative's part and unticks it; the key goes out empty.
    f.GrupoRepresentante.Receitas->Marcar(u"ValorOver"_s, true);
    f.GrupoFornecedor.Receitas->Marcar(u"TaxaDU"_s, true);
    f.ComboRepresentante->setValue(TDmRegraNotaFiscal::TextoNenhum());
    f.RepresentanteAlterado();
    // isHidden() reports an explicit hide even though the form is never shown; isVisible() would
    // be false for every widget here.
    EXPECT_TRUE(f.GrupoRepresentante.Grupo->isHidden());
    EXPECT_EQ(f.GrupoRepresentante.Receitas->Selecionados(), QString());
    // The representative had taken "ValorOver"; unticking it on hiding gives it back to the
    // supplier.
    EXPECT_TRUE(f.GrupoFornecedor.Receitas->Acessivel(u"ValorOver"_s));
    f.AntesDeGravar();
    // No representative is stored as three things together: an empty key, the "[ Nenhum ]" text as
    // name and a false flag.
    EXPECT_TRUE(dm->REPRESENTANTE_ID->IsNull());
    EXPECT_EQ(dm->REPRESENTANTE_NOME->AsString(), TDmRegraNotaFiscal::TextoNenhum());
    EXPECT_FALSE(dm->EXISTE_REPRESENTANTE->AsBoolean());
    EXPECT_EQ(dm->PRODUTO_ID->AsString().trimmed(), u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    // The product change emptied the supplier, and an empty supplier is written as the text for
    // all of them.
    EXPECT_EQ(dm->FORNECEDOR_NOME->AsString(), TDmRegraNotaFiscal::TextoTodos());
    // Only "TaxaDU" was ticked for the supplier; "TaxaCCDU" is added to it when the parts are
    // written to the row.
    EXPECT_EQ(dm->REGRA_FORNECEDOR->AsString(), u"TaxaCCDU;TaxaDU"_s);
    EXPECT_TRUE(dm->REGRA_REPRESENTANTE->IsNull());
    // The "[ Nenhum ]" row is the editor's list's own, never a pending row of the register.
    EXPECT_EQ(f.Representantes()->ChangeCount(), 1);
    dm->cds->Cancel();
}

TEST_F(RegraNotaFiscalEditor, ASavedRuleLoadsItsPartsAndItsRepresentativeChoice)
{
    std::unique_ptr<TDmRegraNotaFiscal> dm(TCustomDM::Criar<TDmRegraNotaFiscal>());
    dm->cds->Open();
    // Editar loads the form from the current row, so the test stops here if the demonstration rule
    // is not found.
    ASSERT_TRUE(dm->cds->Locate(u"REGRA_NOTA_FISCAL_ID"_s, id("vpp-demo-regra-aereo")));
    TFormRegraNotaFiscalManTeste f;
    f.SetDataModule(dm.get());
    f.Editar();
    EXPECT_EQ(f.ComboProduto->Value().toString().trimmed(), u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    // The saved rule has no representative, and the combo shows that as the "[ Nenhum ]" choice
    // instead of staying blank.
    EXPECT_EQ(f.ComboRepresentante->Value().toString(), TDmRegraNotaFiscal::TextoNenhum());
    EXPECT_TRUE(f.GrupoRepresentante.Grupo->isHidden());
    // Each list ticks what it offers of its taker's whole part; the card fees are not offered.
    EXPECT_EQ(f.GrupoPagante.Receitas->Selecionados(), u"TaxaDU;TaxaRAV"_s);
    EXPECT_EQ(f.GrupoFornecedor.Receitas->Selecionados(), u"ValorComissao;ValorOver"_s);
    EXPECT_EQ(f.GrupoFornecedor.Descontos->Selecionados(), QString());
    EXPECT_FALSE(f.LayoutItemCadastradoEm->isHidden());
    // Posted unchanged, the parts come back as they were, with the card fees of the fees.
    f.AntesDeGravar();
    EXPECT_EQ(dm->REGRA_PAGANTE->AsString(), u"TaxaDU;TaxaRAV"_s);
    EXPECT_EQ(dm->REGRA_FORNECEDOR->AsString(), u"ValorComissao;ValorOver"_s);
    EXPECT_FALSE(dm->EXISTE_REPRESENTANTE->AsBoolean());
    dm->cds->Cancel();
}

} // namespace
