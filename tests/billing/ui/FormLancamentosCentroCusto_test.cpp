// The cost-centre postings screen on the local server: the date kind and the situation follow each
// other, an open situation is refused for settlement dates, the search needs a filter, and the
// sums count debits negative; the category list needs a kind, the apportionment list both dates.
#include "FinanceServerTest.h"
#include "ModuloAberturasTeste.h"
#include "PesquisaTeste.h"

#include "billing/LancamentosCategoriaDataClient.h"
#include "billing/LancamentosCentroCustoDataClient.h"
#include "billing/ui/ConsultaCategoriaHelper.h"
#include "billing/ui/FormLancamentosCategoriaRateio.h"
#include "billing/ui/FormLancamentosCentroCusto.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridValores.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"

#include <QAction>
#include <QCheckBox>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks the filters and totals of the finance entry searches, first the filter helper on bare
// combo boxes, then whole forms against the test database. The helper test walks one pair of
// combos through a fixed sequence, so each step starts from what the previous one left. The form
// tests load the default filters, search through recusaDaPesquisa, where an empty string stands
// for an accepted search and any other text is the refusal, and then compare the data module's
// rows with what the grid shows.
TEST(ConsultaCategoriaHelper, SituacaoSegueOTipoDeData)
{
    TImageComboBox data, situacao;
    TComboPesquisaDataDeFinanceiro::Configurar(&data);
    TComboPesquisaSituacaoTodas::Configurar(&situacao);
    QWidget item;
    // A widget that was never shown reports isVisible() as false, so the steps that expect true
    // would fail without this.
    item.show();
    situacao.setValue(u"A"_s);
    // The order of the steps matters. EMISSAO finds the item visible and keeps A; MOVIMENTACAO
    // turns A into L and hides the item; VENCIMENTO finds it hidden and therefore resets the
    // situation to the empty value instead of keeping the forced L.
    const struct { const char16_t* data; const char16_t* situacao; bool visivel; } passos[] = {
        {u"EMISSAO", u"A", true},        // nothing hidden yet: the choice stays
        {u"MOVIMENTACAO", u"L", false},  // forced to settled, item hidden
        {u"VENCIMENTO", u"", true},      // shown again on "[ Todas ]"
        {u"LIQUIDACAO", u"L", false},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(QString::fromUtf16(p.data).toStdString());
        data.setValue(QString::fromUtf16(p.data));
        TConsultaCategoriaHelper::ConfigurarVisibilidadeFiltrosData(&data, &situacao, &item);
        EXPECT_EQ(situacao.Value().toString(), QString::fromUtf16(p.situacao));
        // The expected caption is derived from the expected value: empty gives "[ Todas ]", L
        // gives "Liquidado", anything else "Em Aberto". The string view makes the comparison look
        // at the characters and not at the pointers.
        EXPECT_EQ(situacao.currentText(), QString::fromUtf16(p.situacao).isEmpty() ? u"[ Todas ]"_s
                                           : p.situacao == std::u16string_view(u"L")   ? u"Liquidado"_s
                                                                                       : u"Em Aberto"_s);
        EXPECT_EQ(item.isVisible(), p.visivel);
    }
}

namespace {

class FormLancamentosCentroCustoServidor : public TFinanceCadastrosServerTest
{
};

} // namespace

TEST_F(FormLancamentosCentroCustoServidor, FiltrosPadraoRecusasESomasComDebitoNegativo)
{
    TFormLancamentosCentroCusto f;
    f.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    f.PreencherFiltroPadrao();
    EXPECT_EQ(f.windowTitle(), u"Lançamentos por Centro de Custo"_s);
    EXPECT_EQ(f.ComboDataDe->Value().toString(), u"TODAS"_s);
    EXPECT_EQ(f.ComboDataDe->currentText(), u"[ Todas ]"_s);
    EXPECT_FALSE(f.PossuiFiltro()) << "no period, text or centre";

    // The period is relative to today, so the search further down needs demo entries that fall due
    // within the last 400 days.
    f.Periodo->SetDataInicio(QDate::currentDate().addDays(-400));
    f.Periodo->SetDataFim(QDate::currentDate());
    f.ComboDataDe->setValue(u"VENCIMENTO"_s);
    f.ComboSituacao->setValue(u"A"_s);
    // The form reacts to the combo by itself: the test does not call the helper, yet A has become
    // L on the next line.
    f.ComboDataDe->setValue(u"LIQUIDACAO"_s);
    EXPECT_EQ(f.ComboSituacao->Value().toString(), u"L"_s) << "a settlement date means settled entries";
    // The forced value can still be changed by hand afterwards, so the search itself has to refuse
    // the pair of LIQUIDACAO and A.
    f.ComboSituacao->setValue(u"A"_s);
    EXPECT_EQ(recusaDaPesquisa(f), u"Não é possível utilizar a situação em aberto para datas de liquidação ou movimentação."_s);

    f.ComboDataDe->setValue(u"VENCIMENTO"_s);
    // The empty situation is the "[ Todas ]" choice, which is valid with any date kind used here.
    f.ComboSituacao->setValue(QString());
    ASSERT_EQ(recusaDaPesquisa(f), QString());
    TDmLancamentosCentroDeCustoClient& l = *f.Lancamentos();
    ASSERT_GT(l.cds->RecordCount(), 0);
    Currency esperado;
    // The expected total comes from the rows found, not from a fixed number. A D row of 30 and a
    // row of 100 with another movement give 70.
    TDataSetHelper::ForEach(*l.cds, [&] {
        const Currency v = l.VALOR_CENTRO_CUSTO->AsCurrency();
        esperado += l.MOVIMENTO->AsString() == u"D"_s ? -v : v;
    });
    const TGridSummary& s = f.GridView->DataController()->Summary();
    // Stays -1 when no footer item belongs to the column, and the assertion after the loop then
    // stops the test before the index is used.
    int item = -1;
    for (int i = 0; i < s.FooterSummaryItemCount(); ++i)
        if (s.FooterSummaryItem(i)->Column() == f.GridView->GetColumnByFieldName(u"VALOR_CENTRO_CUSTO"_s))
            item = i;
    ASSERT_GE(item, 0);
    EXPECT_EQ(TGridValores::Moeda(s.FooterSummaryValue(item)), esperado);
    // The share with two decimals, "70,00" for 70.
    const TGridColumn* percentual = f.GridView->GetColumnByFieldName(u"PERCENTUAL_CENTRO_CUSTO"_s);
    ASSERT_TRUE(percentual);
    const TGridDataController* dc = f.GridView->DataController();
    // Counts the rows that have a percentage; without it the loop would also pass when every cell
    // is Null and nothing was compared.
    int comPercentual = 0;
    for (int r = 0; r < dc->RecordCount(); ++r) {
        const QVariant v = dc->Value(r, percentual);
        if (v.isNull())
            continue;
        ++comPercentual;
        // One to three digits, a comma and exactly two decimals: "70,00" and "100,00" match,
        // "70,0" and "70.00" do not.
        EXPECT_TRUE(QRegularExpression(u"^\\d{1,3},\\d\\d$"_s).match(dc->DisplayText(r, percentual)).hasMatch())
            << dc->DisplayText(r, percentual).toStdString();
    }
    EXPECT_GT(comPercentual, 0) << "the demo's rent split between centres";
    // The movement by its caption; the hidden movement columns are not offered; "Editar" opens the row.
    const TGridColumn* movimento = f.GridView->GetColumnByFieldName(u"MOVIMENTO"_s);
    ASSERT_TRUE(movimento);
    const QString textoMovimento = dc->DisplayText(0, movimento);
    EXPECT_TRUE(textoMovimento == u"Débito"_s || textoMovimento == u"Crédito"_s) << textoMovimento.toStdString();
    EXPECT_FALSE(f.GridView->GetColumnByFieldName(u"DATA_MOVIMENTACAO"_s)->VisibleForCustomization());
    EXPECT_TRUE(f.GridView->GetColumnByFieldName(u"CONTA"_s)->VisibleForCustomization());
    TModuloAberturasTeste::RegistrarVendasEFinanceiro();
    // The list is static, so entries left by an earlier test would break the exact comparison
    // below.
    TModuloAberturasTeste::Abertos.clear();
    // Triggering a disabled QAction does nothing, so the enabled state is refreshed by hand and
    // asserted before the trigger.
    f.ActionListUpdate();
    ASSERT_TRUE(f.ActionEditar->isEnabled());
    f.ActionEditar->trigger();
    // Compares with the dataset's current row, so nothing may move the cursor between the trigger
    // and this line.
    EXPECT_EQ(TModuloAberturasTeste::Abertos, QStringList{u"Contas a Pagar/Receber:"_s + l.FINANCEIRO_ID->AsString()});
    // A view keeps the cost centre as the only grouping.
    f.GridView->GetColumnByFieldName(u"PESSOA_NOME"_s)->SetGroupIndex(1);
    f.AplicarVisao(0);
    const std::vector<TGridColumn*> grupos = f.GridView->GroupedColumns();
    ASSERT_EQ(grupos.size(), 1u);
    EXPECT_EQ(grupos[0]->FieldName(), u"CENTRO_CUSTO_DESCRICAO"_s);
    // The date kind is still VENCIMENTO here, so reading TODAS afterwards proves that the filter
    // was really reset.
    f.LimparFiltros();
    EXPECT_EQ(f.ComboDataDe->Value().toString(), u"TODAS"_s);
}

TEST_F(FormLancamentosCentroCustoServidor, CategoriaPedeTipoERateioAmbasAsDatas)
{
    TFormLancamentosCategoria c;
    c.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    c.PreencherFiltroPadrao();
    EXPECT_EQ(c.windowTitle(), u"Lançamentos por Categoria"_s);
    EXPECT_TRUE(c.ComboTipo->Marcado(0) && c.ComboTipo->Marcado(1));
    EXPECT_EQ(c.ComboDataDe->Value().toString(), u"LIQUIDACAO"_s);
    EXPECT_TRUE(c.CheckIncluirRepasse->isChecked());
    c.Periodo->SetDataInicio(QDate::currentDate().addDays(-400));
    c.Periodo->SetDataFim(QDate::currentDate());
    // Both kinds start out checked, so both have to be cleared to reach the refusal.
    c.ComboTipo->setMarcado(0, false);
    c.ComboTipo->setMarcado(1, false);
    EXPECT_EQ(recusaDaPesquisa(c), u"Selecione um tipo."_s);
    c.ComboTipo->setMarcado(0, true);
    ASSERT_EQ(recusaDaPesquisa(c), QString());
    TDmLancamentosCategoria& l = *c.Lancamentos();
    ASSERT_GT(l.cds->RecordCount(), 0) << "the demo year's expense lines";
    // With only index 0 checked every row must be a D row. These amounts already carry their sign,
    // unlike those of the cost-centre query, which the sum in the test above has to negate itself.
    TDataSetHelper::ForEach(*l.cds, [&] {
        EXPECT_EQ(l.TIPO->AsString(), u"D"_s);
        EXPECT_LE(l.VALOR->AsCurrency(), Currency());
    });

    TFormLancamentosRateio r;
    r.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    r.PreencherFiltroPadrao();
    EXPECT_EQ(r.windowTitle(), u"Lançamentos Por Rateio"_s);
    EXPECT_TRUE(r.Periodo->Vazio());
    EXPECT_NE(recusaDaPesquisa(r), QString()) << "the dates are required";
    r.Periodo->SetDataInicio(QDate::currentDate().addDays(-30));
    r.Periodo->SetDataFim(QDate::currentDate());
    // Only acceptance is checked, not the row count, so the demo data need not hold apportioned
    // entries for the last 30 days.
    EXPECT_EQ(recusaDaPesquisa(r), QString());
}
