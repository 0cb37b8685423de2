/*
 * Checks the salesperson list and its editor on the demo data. The list test runs one search per
 * situation option and looks for a known active and a known inactive person in the result. The
 * editor test puts the dataset into edit or append state first, then starts the matching mode of
 * the form and inspects its controls.
 */
#include "RelatoriosVendasServerTest.h"

#include "commissions/ui/VendedorModule.h"
#include "registers/DmVendedor.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

using Vendedores = TRelatoriosVendasServerTest;

// Gives the tests public entry to the editor's two start steps, so they can be called directly on
// a dataset whose state the test has already set.
class TFormVendedorManTeste : public TFormVendedorMan
{
public:
    void Inserir() { IniciarInclusao(); }
    void Editar() { IniciarEdicao(); }
};

TEST_F(Vendedores, TheSituationChoosesActiveInactiveOrBoth)
{
    std::unique_ptr<TDmVendedor> dm(TCustomDM::Criar<TDmVendedor>());
    TFormVendedorCon f;
    f.SetStoreGrid(false);
    f.SetDataModule(dm.get());
    QStringList itens;
    for (int i = 0; i < f.ComboVendedorAtivo->count(); ++i)
        itens << f.ComboVendedorAtivo->itemText(i);
    EXPECT_EQ(itens, (QStringList{u"[ Todos ]"_s, u"Ativo"_s, u"Inativo"_s}));
    // One person of each kind is enough: index 1 must show the first and hide the second, index 2
    // the reverse, and index 0 both.
    const QString ativo = rvdemo::Id("vendas-demo-vendedor-0"), inativo = rvdemo::Id("vendas-demo-vendedor-2");
    const struct
    {
        int indice;
        bool comAtivo, comInativo;
    } casos[] = {{0, true, true}, {1, true, false}, {2, false, true}};
    for (const auto& c : casos) {
        f.ComboVendedorAtivo->setCurrentIndex(c.indice);
        f.ActionPesquisarExecute();
        const QSet<QString> vistos = valores(*dm->cds, u"VENDEDOR_ID"_s);
        EXPECT_EQ(vistos.contains(ativo), c.comAtivo) << c.indice;
        EXPECT_EQ(vistos.contains(inativo), c.comInativo) << c.indice;
    }
}

TEST_F(Vendedores, TheEditorOffersNaturalPersonsAndLocksAnExistingOnesPerson)
{
    std::unique_ptr<TDmVendedor> dm(TCustomDM::Criar<TDmVendedor>());
    dm->cds->Open();
    TFormVendedorManTeste f;
    f.SetDataModule(dm.get());
    // Asserted, because Edit would otherwise open whichever row the cursor happened to be on.
    ASSERT_TRUE(dm->cds->Locate(u"VENDEDOR_ID"_s, rvdemo::Id("vendas-demo-vendedor-0")));
    dm->cds->Edit();
    f.Editar();
    EXPECT_FALSE(f.FrameVendedor->isEnabled());
    EXPECT_EQ(f.FrameVendedor->TipoPessoa(), tpFisica);
    // The registration date is shown only when the record has one, so the expected visibility is
    // taken from the field itself.
    EXPECT_EQ(f.LayoutItemCadastradoEm->isHidden(), dm->CADASTRADO_EM->IsNull());
    EXPECT_TRUE(f.CheckBoxAtivo->isChecked());
    // A salesperson belongs to no company: the editor asks for none.
    for (const QLabel* l : f.findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(u"Empresa"_s)) << l->text().toStdString();
    // Dropping the edit leaves the demo record unchanged and the dataset free for the append that
    // follows.
    dm->cds->Cancel();

    dm->cds->Append();
    f.Inserir();
    // The person can be chosen only while the record is new; the edit case above finds the same
    // frame disabled.
    EXPECT_TRUE(f.FrameVendedor->isEnabled());
    EXPECT_EQ(f.FrameVendedor->TipoPessoa(), tpFisica);
    EXPECT_TRUE(f.LayoutItemCadastradoEm->isHidden());
    // Compared with the field and not with a fixed value, so the check box must mirror whatever
    // default the new record received.
    EXPECT_EQ(f.CheckBoxAtivo->isChecked(), dm->ATIVO->AsBoolean());
    dm->cds->Cancel();
}

} // namespace
