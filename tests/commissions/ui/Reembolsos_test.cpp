#include "RelatoriosVendasServerTest.h"

#include "commissions/ReembolsoDataClient.h"
#include "commissions/ui/FormReembolsoConsulta.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/ui/PeriodoFrame.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// A register that only records what it was asked to open.
class TModuloEditorFalso : public TEntityModule
{
public:
    explicit TModuloEditorFalso(const char* ID)
    {
        SetID(QString::fromLatin1(ID));
        SetMenuCategory(u"&Cadastros"_s);
        SetMenuCaption(QString::fromLatin1(ID));
        SetRequirePermission(false);
    }
    bool Editar(const QString& ID) override
    {
        Abertos << ID;
        return true;
    }
    inline static QStringList Abertos;
};

class Reembolsos : public TRelatoriosVendasServerTest
{
protected:
    static std::unique_ptr<TFormReembolsoConsulta> lista()
    {
        auto f = std::make_unique<TFormReembolsoConsulta>();
        f->SetStoreGrid(false);
        f->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        f->PreencherFiltroPadrao();
        f->FComboEmpresaHelper->SelecionarOpcaoTodas();
        // The kind of date and the period are set after the default filter, so that they are what
        // the search uses.
        f->ComboDataDe->setCurrentIndex(1);
        f->Periodo->SetDataInicio(QDate(2019, 3, 1));
        f->Periodo->SetDataFim(QDate(2019, 3, 31));
        return f;
    }

    // Turns short names into the keys of the demo rows: "rmb-faturado" becomes the md5 of
    // "rv-demo-item-rmb-faturado" written as a uuid, worked out by a query to the server.
    static QSet<QString> itens(std::initializer_list<const char*> chaves)
    {
        QSet<QString> r;
        for (const char* c : chaves)
            r.insert(rvdemo::Item(c));
        return r;
    }
};

TEST_F(Reembolsos, SituationAndSideChooseTheRefunds)
{
    const struct
    {
        // These are positions in the two combos, and 0 filters nothing. Sides 1 and 2 split the
        // three refunds between them without overlap.
        int situacao, tipo;
        std::initializer_list<const char*> esperados;
    } casos[] = {
        {0, 0, {"rmb-nao-faturado", "rmb-faturado", "rmb-liquidado"}},
        {1, 0, {"rmb-nao-faturado"}},
        // "Faturado" leaves settled entries out; "Liquidado" takes every settled one.
        {2, 0, {"rmb-faturado"}},
        {3, 0, {"rmb-liquidado"}},
        {0, 1, {"rmb-faturado"}},
        {0, 2, {"rmb-nao-faturado", "rmb-liquidado"}},
    };
    for (const auto& c : casos) {
        // A new form for each case, so no filter is carried over from the one before.
        auto f = lista();
        f->ComboSituacao->setCurrentIndex(c.situacao);
        f->ComboTipo->setCurrentIndex(c.tipo);
        f->ActionPesquisarExecute();
        EXPECT_EQ(valores(*f->Reembolsos()->cds, u"financeiro_item_id"_s), itens(c.esperados))
            << c.situacao << "/" << c.tipo << "\n" << f->Reembolsos()->cds->Where().toStdString();
    }
}

TEST_F(Reembolsos, RowStylesFollowTheValueInWholeUnitsAndTheSettlement)
{
    // No search is needed: the value and the settlement are handed straight to EstiloLinha.
    auto f = lista();
    const struct
    {
        const char* valor;
        bool liquidado;
        // The two marks are independent. Red depends on the rounded value being below zero,
        // settled or not, so -80.00 settled is still red; bold depends only on the entry not being
        // settled.
        bool vermelho, negrito;
    } casos[] = {
        {"-0.40", false, false, true}, // rounds to 0: not a refund to pay
        {"-0.50", false, true, true},  // rounds away from zero to -1
        {"-80.00", true, true, false},
        {"120.00", false, false, true},
        {"120.00", true, false, false},
    };
    for (const auto& c : casos) {
        const TGridStyle* s = f->EstiloLinha(*Currency::parse(QString::fromLatin1(c.valor)), c.liquidado);
        // A missing style or a style without a text colour counts as not red, so a row may have no
        // style at all, as may happen for 120.00 settled.
        const bool vermelho = s && s->TextColor() && *s->TextColor() == QColor(Qt::red);
        const bool negrito = s && s->Font() && s->Font()->bold();
        EXPECT_EQ(vermelho, c.vermelho) << c.valor << " " << c.liquidado;
        EXPECT_EQ(negrito, c.negrito) << c.valor << " " << c.liquidado;
    }
}

TEST_F(Reembolsos, ClearingTheFiltersPutsTheCombosBackAndARowOpensItsEntryOrItsSale)
{
    auto f = lista();
    f->ComboSituacao->setCurrentIndex(2);
    f->ComboTipo->setCurrentIndex(1);
    // Both combos were moved away from 0 first, so finding them at 0 again is the work of this
    // call.
    f->LimparFiltros();
    EXPECT_EQ(f->ComboDataDe->currentText(), u"Vencimento"_s);
    EXPECT_EQ(f->ComboSituacao->currentIndex(), 0);
    EXPECT_EQ(f->ComboTipo->currentIndex(), 0);

    // The stand-ins of the sale and entry modules, whatever another test of the program left.
    struct TSoEstesModulos
    {
        TSoEstesModulos() { ModuleManager().Clear(); }
        ~TSoEstesModulos() { ModuleManager().Clear(); }
    } soEstes;
    for (const char* id : {TDmBaseVendaClient::ModuleIDVendas, TDmFinanceiro::ModuleIDFinanceiro})
        ModuleManager().RegisterModule(std::make_unique<TModuloEditorFalso>(id));
    // Clearing the filters undid what lista() had set, so the kind of date and the period are
    // chosen again before the search.
    f->ComboDataDe->setCurrentIndex(1);
    f->Periodo->SetDataInicio(QDate(2019, 3, 1));
    f->Periodo->SetDataFim(QDate(2019, 3, 31));
    f->ActionPesquisarExecute();
    TQueryDataSet& ds = *f->Reembolsos()->cds;
    TModuloEditorFalso::Abertos.clear();
    ASSERT_TRUE(ds.Locate(u"financeiro_item_id"_s, rvdemo::Item("rmb-nao-faturado")));
    // The row to open is the dataset's current one, which is why each call follows a Locate.
    f->AbrirRegistro(nullptr);
    ASSERT_TRUE(ds.Locate(u"financeiro_item_id"_s, rvdemo::Item("rmb-faturado")));
    f->AbrirRegistro(nullptr);
    // The refund not yet billed leads to its sale, 99403, and the billed one to its financial
    // entry. Comparing the whole list also rules out a second module being opened for the same
    // row.
    EXPECT_EQ(TModuloEditorFalso::Abertos,
              (QStringList{rvdemo::Id("rv-demo-venda-99403"), rvdemo::Id("rv-demo-financeiro-cheque")}));
}

} // namespace
