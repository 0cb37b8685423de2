// The card statement, the account movements and the payment-method list on the local server: the
// card is required and settled invoices show only when asked; a transfer row opens the transfer
// dialog, an entry's movement the entry; an internal payment method is never listed.
#include "FinanceServerTest.h"
#include "FormsTestSupport.h"
#include "ModuloAberturasTeste.h"
#include "PesquisaTeste.h"

#include "billing/ExtratoCartaoCreditoDataClient.h"
#include "billing/MovimentacoesDataClient.h"
#include "billing/ui/FormExtratoCartaoCreditoCon.h"
#include "billing/ui/FormFormaPagamentoCon.h"
#include "billing/ui/FormMovimentacoesCon.h"
#include "billing/ui/RegistrarTelasBilling.h"
#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/ui/FormTransferencia.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/SelecaoBaseForm.h"
#include "platform/Field.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "support/AutorizacaoFalsa.h"

#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

class ListasFinanceiroServidor : public TFinanceCadastrosServerTest
{
};

} // namespace

TEST_F(ListasFinanceiroServidor, ExtratoCartaoPedeOCartaoEFiltraFaturasAbertas)
{
    TFormExtratoCartaoCreditoCon f;
    f.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    f.PreencherFiltroPadrao();
    EXPECT_TRUE(f.CheckSomenteAbertas->isChecked());
    EXPECT_EQ(recusaDaPesquisa(f), u"Selecione um cartão de crédito."_s);
    // A refused search must not leave the dataset open.
    EXPECT_FALSE(f.Extrato()->cds->Active());

    f.ComboCartao->setValue(ContaCartaoCorporativo);
    // Reading the value back shows that the combo accepted the card.
    ASSERT_EQ(f.ComboCartao->Value().toString(), ContaCartaoCorporativo) << "the card is offered";
    TDmExtratoCartaoCreditoClient& e = *f.Extrato();
    // Splits the loaded invoices by whether a row has a settlement date. Sets are used because an
    // invoice appears once per movement, and only distinct invoices are to be counted.
    const auto faturas = [&] {
        QSet<QString> abertas, liquidadas;
        TDataSetHelper::ForEach(*e.cds, [&] {
            (e.LIQUIDACAO->IsNull() ? abertas : liquidadas).insert(e.FATURA_CARTAO_ID->AsString());
        });
        return std::pair{abertas, liquidadas};
    };
    // An invoice is itself a financeiro row, reached through fatura_cartao_id, so its settlement
    // date comes from the join. DISTINCT matches the sets above.
    const QString liquidadasNoBanco = valorDemo(
        "SELECT count(DISTINCT cm.fatura_cartao_id) FROM conta_movimento cm JOIN financeiro f ON f.financeiro_id = "
        "cm.fatura_cartao_id WHERE cm.conta_id = '" + ContaCartaoCorporativo.toUtf8() + "' AND f.liquidacao IS NOT NULL");
    // With no settled invoice, both cases below would expect zero and the filter would go
    // untested.
    ASSERT_NE(liquidadasNoBanco, u"0"_s) << "the demo card has a settled invoice";

    // Ticked, the search must return no settled invoice; unticked, it must return as many as the
    // SQL counted. The unticked result stays loaded for the group checks that follow.
    const struct { bool somenteAbertas; bool comLiquidadas; } casos[] = {{true, false}, {false, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.somenteAbertas);
        f.CheckSomenteAbertas->setChecked(c.somenteAbertas);
        EXPECT_EQ(recusaDaPesquisa(f), QString());
        const auto [abertas, liquidadas] = faturas();
        EXPECT_FALSE(abertas.isEmpty());
        EXPECT_EQ(liquidadas.size(), c.comLiquidadas ? liquidadasNoBanco.toInt() : 0);
    }
    // A group row: "Vencimento: " and the due date of its first row.
    TGridDataController* dc = f.GridView->DataController();
    ASSERT_GT(dc->RowCount(), 0);
    ASSERT_TRUE(dc->Row(0).IsGroup());
    const QDate vencimento = dc->Value(dc->Row(0).RecordIndex, e.VENCIMENTO).toDate();
    EXPECT_EQ(dc->GroupDisplayText(0), u"Vencimento: "_s + vencimento.toString(u"dd/MM/yyyy"_s));
    // Groups in due-date order.
    QDate anterior;
    // A null QDate sorts before any valid date, so the first group passes against the empty
    // starting value. Equal dates are accepted too.
    for (int i = 0; i < dc->RowCount(); ++i)
        if (dc->Row(i).IsGroup()) {
            const QDate v = dc->Value(dc->Row(i).RecordIndex, e.VENCIMENTO).toDate();
            EXPECT_LE(anterior, v);
            anterior = v;
        }
}

TEST_F(ListasFinanceiroServidor, TransferenciaAbreODialogoDeTransferencia)
{
    TModuloAberturasTeste::RegistrarVendasEFinanceiro();
    TFormMovimentacoesCon f;
    f.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    f.PreencherFiltroPadrao();
    f.Periodo->SetDataInicio(QDate::currentDate().addDays(-90));
    f.Periodo->SetDataFim(QDate::currentDate());
    ASSERT_EQ(recusaDaPesquisa(f), QString());
    TDmMovimentacoesClient& m = *f.Movimentacoes();
    // A movement without an entry id is a transfer. The search leaves the cursor on that row, and
    // the edit action works on the current row.
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*m.cdsMovimentacoes, [&] { return m.FINANCEIRO_ID->IsNull(); }))
        << "the demo has transfers";
    const QString transferencia = m.CONTA_MOVIMENTO_ID->AsString();
    // The list is static and shared by the whole run, so earlier openings are cleared first.
    TModuloAberturasTeste::Abertos.clear();
    QString aberto;
    // The dialog is modal: the callback notes its class and closes it, otherwise the edit call
    // would not return.
    AoAbrirModal([&](QWidget* w) {
        aberto = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    f.ActionEditarExecute();
    EXPECT_EQ(aberto, u"TFormTransferencia"_s) << transferencia.toStdString();
    EXPECT_TRUE(TModuloAberturasTeste::Abertos.isEmpty());

    // The same action is repeated on a movement that has an entry. It must now reach the module,
    // recorded as its caption, a colon and the entry's id.
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*m.cdsMovimentacoes, [&] { return !m.FINANCEIRO_ID->IsNull(); }));
    f.ActionEditarExecute();
    EXPECT_EQ(TModuloAberturasTeste::Abertos, QStringList{u"Contas a Pagar/Receber:"_s + m.FINANCEIRO_ID->AsString()});
    // The whole list is within the visible accounts the combo offers.
    QSet<QString> oferecidas;
    TDataSetHelper::ForEach(*f.ContaLookup(), [&] { oferecidas.insert(f.ContaLookup()->FieldByName(u"CONTA_ID"_s).AsString()); });
    // Every loaded movement must belong to an account the combo offers, so none from a hidden
    // account slips in.
    TDataSetHelper::ForEach(*m.cdsMovimentacoes, [&] { EXPECT_TRUE(oferecidas.contains(m.CONTA_ID->AsString())); });
}

TEST_F(ListasFinanceiroServidor, MovimentacoesDeUmaContaEDeUmaForma)
{
    TFormMovimentacoesCon f;
    f.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    f.PreencherFiltroPadrao();
    f.Periodo->SetDataInicio(QDate::currentDate().addDays(-90));
    f.Periodo->SetDataFim(QDate::currentDate());
    TDmMovimentacoesClient& m = *f.Movimentacoes();
    // Each case sets one filter and leaves the other empty, paired with the SQL condition that
    // counts the same rows.
    const struct { QString conta, forma; QByteArray contagem; } casos[] = {
        {ContaItauPraia, QString(), "cm.conta_id = '" + ContaItauPraia.toUtf8() + "'"},
        {QString(), u"9d850486-8d76-4b2e-8024-f9e704d9afd1"_s, "cm.forma_pagamento_id = '9d850486-8d76-4b2e-8024-f9e704d9afd1'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contagem.toStdString());
        // An invalid QVariant clears the combo. Without it the second pass would still be limited
        // to the account of the first.
        f.ComboConta->setValue(c.conta.isEmpty() ? QVariant() : QVariant(c.conta));
        f.ComboFormaPagamento->setValue(c.forma.isEmpty() ? QVariant() : QVariant(c.forma));
        ASSERT_EQ(recusaDaPesquisa(f), QString());
        // The LEFT JOIN keeps movements without an entry, such as transfers, while those of
        // cancelled entries are left out. BETWEEN includes both ends, matching the 90-day period
        // set on the form.
        const QString esperado = valorDemo("SELECT count(*) FROM conta_movimento cm LEFT JOIN financeiro x ON x.financeiro_id = "
                                           "cm.financeiro_id WHERE (cm.financeiro_id IS NULL OR x.cancelado = '0') AND cm.data "
                                           "BETWEEN current_date - 90 AND current_date AND " + c.contagem);
        EXPECT_EQ(QString::number(m.cdsMovimentacoes->RecordCount()), esperado);
    }
}

TEST_F(ListasFinanceiroServidor, FormaDePagamentoInternaNuncaListada)
{
    const QByteArray interna = "5e4d3c2b-1a09-4f8e-9d7c-6b5a4f3e2d10";
    // The conflict clause lets the test run when the row is already there, for example after an
    // interrupted run.
    executarDemo("INSERT INTO forma_pagamento (forma_pagamento_id, nome, uso_interno) VALUES ('" + interna +
                 "', 'Acerto interno', true) ON CONFLICT DO NOTHING");
    TDmFormaPagamento dm;
    // The module is built on the stack rather than through Criar, so this step is called by hand.
    // Being declared before the form, it also outlives it.
    dm.AfterConstruction();
    TFormFormaPagamentoCon f;
    f.SetStoreGrid(false);
    f.SetDataModule(&dm);
    EXPECT_EQ(f.windowTitle(), u"Forma de Pagamento"_s);
    f.ActionPesquisarExecute();
    QStringList nomes;
    TDataSetHelper::ForEach(*dm.cds, [&] { nomes << dm.NOME->AsString(); });
    // Finding a known method first shows the list was loaded; an empty list would pass the next
    // check for nothing.
    EXPECT_TRUE(nomes.contains(u"Dinheiro"_s));
    EXPECT_FALSE(nomes.contains(u"Acerto interno"_s));
    // The dialog is created without a parent, so the unique_ptr has to delete it.
    std::unique_ptr<TFormSelecaoBase> selecao(f.CriarSelecao(nullptr));
    EXPECT_EQ(selecao->windowTitle(), u"Selecione uma Forma de Pagamento"_s);
    QStringList rotulos;
    for (QLabel* l : selecao->findChildren<QLabel*>())
        rotulos << l->text();
    EXPECT_TRUE(rotulos.contains(u"Forma de Pagamento:"_s)) << rotulos.join(u'|').toStdString();
    executarDemo("DELETE FROM forma_pagamento WHERE forma_pagamento_id = '" + interna + "'");
}

// Needs no server: it only checks that each screen can be found by its class name.
TEST(TelasBilling, MenuAbreAsListasFinanceiras)
{
    RegistrarTelasBilling();
    for (const char* classe : {"TFormFluxoCaixaCon", "TFormExtratoCartaoCreditoCon", "TFormMovimentacoesCon", "TFormFormaPagamentoCon",
                               "TFormDemonstrativoPorCategorias", "TFormDemonstrativoResultado"}) {
        SCOPED_TRACE(classe);
        const QMetaObject* m = TAppRegistry::Instance().FindClassByName(QString::fromLatin1(classe));
        ASSERT_NE(m, nullptr) << "the menu entry would say it is not available";
        // constructorCount covers only constructors marked invokable, and Qt needs one of those to
        // create an object from its meta-object.
        EXPECT_GE(m->constructorCount(), 1) << "made by the class name";
    }
}
