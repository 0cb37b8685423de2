// The payment forms of each kind over an in-memory sale of the demo head office, against the local
// server's accounts: the captions and rows each kind shows, the cheque and boleto instalments, the
// accounts offered, the agency's card checks by type, the supplier card's ticket-card rows, the
// credit's origin sale and the supplier cheques' number check.
#include "PagamentosTelaTeste.h"
#include "VendaPagamentoTeste.h"

#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "payments/ParcelasData.h"
#include "payments/VendaPagamentoFornecedorData.h"
#include "payments/ui/ConfiguradoresPagamentoVenda.h"
#include "payments/ui/FormVendaPagamentoFormas.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using F = TFormaPagamentoVenda;

namespace {

// The demo billing accounts (server/schema/70-contas.sql): the head office's bank wallet and
// the branch's fintech account.
const QString CobrancaMatriz = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s;
const QString CobrancaFintechPraia = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02"_s;

class FormasPagamentoPorTipo : public TPagamentosTelaTest
{
protected:
    // The sale belongs to a demo company (its accounts are the server's).
    static void empresa(TVendaPagamentoMemoria& s, const QString& EmpresaID)
    {
        // The field is written between Edit and Post, as the dataset requires. Tests call this
        // before opening a form, since the accounts offered depend on the sale's company.
        s.t.v().cdsVendas->Edit();
        s.t.v().EMPRESA_ID->setAsString(EmpresaID);
        s.t.v().cdsVendas->Post();
    }
    // Null keys are skipped, so an entry that stands for no account never appears in the compared
    // lists.
    static QStringList chaves(TLookupComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            if (!c->KeyAt(i).isNull())
                r << c->KeyAt(i).toString();
        return r;
    }
    // The caption of an editor's row.
    static QString rotulo(QWidget* editor)
    {
        // Finds the label through Qt's buddy link, searching the editor's whole window. The text
        // comes back with its mnemonic "&", so expected captions must include it; an editor that
        // is no label's buddy gives an empty string.
        for (QLabel* l : editor->window()->findChildren<QLabel*>())
            if (l->buddy() == editor)
                return l->text();
        return {};
    }
};

TEST_F(FormasPagamentoPorTipo, FaturarEReembolsoPorForma)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvFaturar, QString());
    abrir<TFormVendaPagamentoFaturar>(
        *m, true,
        [&](TFormVendaPagamentoFaturar& f) {
            EXPECT_EQ(f.windowTitle(), u"Faturar"_s);
            EXPECT_EQ(f.LabelTotalTitulo()->text(), u"Valor Faturar:"_s);
            EXPECT_FALSE(f.EditVencimento()->isVisible());
            EXPECT_TRUE(f.EditCentroCusto()->isVisible());
            f.EditCentroCusto()->setText(u"Eventos"_s);
            // setText alone does not emit textEdited, so the signal is sent by hand. The field
            // check below then shows that typing reaches the payment at once, without OK.
            emit f.EditCentroCusto()->textEdited(f.EditCentroCusto()->text());
            EXPECT_EQ(m->cds->FieldByName(u"CentroCusto"_s).AsString(), u"Eventos"_s);
        },
        F::fpvFaturar);
    // A refund, and a refund to invoice.
    const std::pair<F, QString> casos[] = {{F::fpvReembolso, u"Reembolso"_s}, {F::fpvDevolucaoFaturar, u"Faturar"_s}};
    // One form class serves both kinds. The title and the payer's caption follow the kind, while
    // the visible description and the hidden due date are common to both.
    for (const auto& [forma, titulo] : casos) {
        // Each kind gets a new module over the same sale, so the payment started for one does not
        // carry into the next.
        auto n = s.modulo();
        n->NovoPagamento(forma, QString());
        abrir<TFormVendaPagamentoReembolso>(
            *n, true,
            [&](TFormVendaPagamentoReembolso& f) {
                EXPECT_EQ(f.windowTitle(), titulo);
                EXPECT_EQ(f.LabelPagante()->text(), forma == F::fpvDevolucaoFaturar ? u"Pe&ssoa:"_s : u"&Pagante:"_s);
                EXPECT_TRUE(f.EditDescricao()->isVisible());
                EXPECT_FALSE(f.EditVencimento()->isVisible());
            },
            forma);
    }
}

// The fields of the first cheque are filled in before the number of instalments is raised, and
// then the module's fields and the instalment grid are compared with what was entered.
TEST_F(FormasPagamentoPorTipo, ChequeParcelasPeriodoEPlaceholder)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvCheque, QString());
    abrir<TFormVendaPagamentoCheque>(
        *m, true,
        [&](TFormVendaPagamentoCheque& f) {
            EXPECT_EQ(f.windowTitle(), u"Cheque"_s);
            EXPECT_EQ(f.GrupoCheque()->title(), u"Dados do primeiro cheque:"_s);
            // The due date has to sit inside the cheque's group box, because here it is the first
            // cheque's date.
            EXPECT_EQ(f.EditVencimento()->parentWidget(), f.GrupoCheque());
            // Seven periods, so index 6 is the last one.
            EXPECT_EQ(f.ComboPeriodo()->count(), 7);
            EXPECT_EQ(f.ComboPeriodo()->itemText(6), u"Anual"_s);
            EXPECT_EQ(f.EditCpfCnpj()->placeholderText(), u"opcional"_s);
            f.EditVencimento()->setData(QDate(2027, 3, 10));
            f.EditNumero()->setText(u"1001"_s);
            emit f.EditNumero()->textEdited(u"1001"_s);
            // Three instalments must reach the module's field and also produce three rows in the
            // grid, without OK being pressed.
            f.SpinParcelas()->setValue(3);
            f.ComboPeriodo()->setValue(2);
            EXPECT_EQ(m->cdsParcelas->AsInteger(), 3);
            EXPECT_EQ(m->cdsPeriodo->AsInteger(), 2);
            EXPECT_EQ(f.GridViewParcelas()->DataController()->RecordCount(), 3);
            EXPECT_FALSE(f.GridViewParcelas()->VisibleColumns().empty());
        },
        F::fpvCheque);
}

// One sale of the head office goes through three forms with different account lists. The branch is
// checked directly on the combo, without a form.
TEST_F(FormasPagamentoPorTipo, ContasPorFormaDaEmpresa)
{
    TVendaPagamentoMemoria s;
    empresa(s, financedemo::EmpresaCentral);
    s.cliente(s.a, "SAL", "300");
    // The head office's active billing accounts (not the switched-off one), none chosen among
    // several.
    {
        auto m = s.modulo();
        // Answers yes for any argument, which puts the form on the billing accounts. The next
        // block leaves the function alone and gets current accounts from the same form. It is
        // assigned before the payment is created and the form opened.
        m->PossuiContaBoleto = [](const QString&) { return true; };
        m->NovoPagamento(F::fpvBoleto, QString());
        abrir<TFormVendaPagamentoBoleto>(
            *m, true,
            [&](TFormVendaPagamentoBoleto& f) {
                QStringList contas = chaves(f.ComboConta());
                // Sorted so that the comparison does not depend on the order shown. The expected
                // keys are therefore written in ascending order, ending in 01, 03 and 04; the one
                // ending in 02 belongs to the branch and must not appear.
                contas.sort();
                EXPECT_EQ(contas, (QStringList{CobrancaMatriz, u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03"_s,
                                               u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04"_s}));
                // With three accounts on offer the form must not pick one for the user, so the
                // field stays empty.
                EXPECT_EQ(m->cdsContaID->AsString(), QString());
            },
            F::fpvBoleto);
    }
    // Without boletos: the company's current accounts, none preselected among several.
    {
        // A new module, so the function replaced in the block above is not in force here.
        auto m = s.modulo();
        m->NovoPagamento(F::fpvBoleto, QString());
        abrir<TFormVendaPagamentoBoleto>(
            *m, true,
            [&](TFormVendaPagamentoBoleto& f) {
                const QStringList contas = chaves(f.ComboConta());
                // Membership is checked instead of the whole list, so further accounts in the
                // server's data do not break the test.
                EXPECT_TRUE(contas.contains(financedemo::ContaBBMatriz));
                EXPECT_FALSE(contas.contains(financedemo::ContaCaixaMatriz));
                EXPECT_FALSE(contas.contains(financedemo::ContaItauPraia));
            },
            F::fpvBoleto);
    }
    // The branch's only billing account is a fintech's: offered only with them.
    for (const TTipoRegistroCobranca tipo : {TTipoRegistroCobranca::trcExcetoFintechs, TTipoRegistroCobranca::trcTodas}) {
        // A new combo for each value, so keys loaded in one pass cannot be mistaken for the result
        // of the other.
        TLookupComboBox combo;
        TConfiguradorLookupComboBoxContaCobranca::ConfigurarPorEmpresa(&combo, financedemo::EmpresaPraia, tipo);
        // Leaving fintechs out must give an empty list, not fall back to another company's
        // accounts.
        EXPECT_EQ(chaves(&combo), tipo == TTipoRegistroCobranca::trcTodas ? QStringList{CobrancaFintechPraia}
                                                                          : QStringList{});
    }
    auto d = s.modulo();
    d->NovoPagamento(F::fpvDeposito, QString());
    abrir<TFormVendaPagamentoDeposito>(
        *d, true,
        [&](TFormVendaPagamentoDeposito& f) {
            EXPECT_EQ(f.windowTitle(), u"Depósito em Conta"_s);
            // The expected text carries the "&" of the mnemonic because the helper returns the
            // label's raw text.
            EXPECT_EQ(rotulo(f.EditVencimento()), u"Previsão de depósito (&Vencimento):"_s);
            const QStringList contas = chaves(f.ComboConta());
            EXPECT_TRUE(contas.contains(financedemo::ContaBBMatriz));
            EXPECT_FALSE(contas.contains(financedemo::ContaCaixaMatriz));
        },
        F::fpvDeposito);
}

// OK is pressed four times, and each refusal must add exactly one message, since the checks read
// erros at 0, 1, 2 and 3 in turn. A step that reported two problems, or none, would shift the
// later checks. Each step corrects or changes just enough to reach the next rule.
TEST_F(FormasPagamentoPorTipo, CartaoAgenciaDebitoSemOperadoraECreditoPeloFrame)
{
    TVendaPagamentoMemoria s;
    empresa(s, financedemo::EmpresaCentral);
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvCartaoAgencia, QString());
    abrir<TFormVendaPagamentoCartaoCreditoAgencia>(
        *m, true,
        [&](TFormVendaPagamentoCartaoCreditoAgencia& f) {
            EXPECT_EQ(f.windowTitle(), u"Cartão de Crédito/Débito"_s);
            EXPECT_EQ(m->cdsPeriodo->AsInteger(), 2) << "monthly";
            // The account and the due date are filled in first, so that the empty fee is the first
            // thing OK complains about.
            m->cdsContaID->setAsString(financedemo::ContaBBMatriz);
            f.EditVencimento()->setData(QDate(2027, 3, 10));
            // Nothing typed as fee: required.
            m->cdsTaxaCartaoAgencia->Clear();
            f.ActionOkExecute();
            EXPECT_EQ(erros.value(0), u"Taxa Cartão Agência é obrigatório."_s);
            EXPECT_EQ(controles.value(0), f.EditTaxa());
            // A fee below zero is a different case from an empty one and has its own message.
            m->cdsTaxaCartaoAgencia->setAsCurrency(vpC("-1"));
            f.ActionOkExecute();
            EXPECT_EQ(erros.value(1), TFormVendaPagamentoCartaoCreditoAgencia::MensagemTaxaNegativa);
            // A valid fee, written with a decimal comma. It lets the remaining attempts get past
            // the fee and reach the card checks.
            m->cdsTaxaCartaoAgencia->setAsCurrency(vpC("2,5"));
            // Credit: the card frame's own check.
            f.ComboTipo()->setValue(0);
            EXPECT_TRUE(f.GrupoCredito()->isVisible());
            EXPECT_FALSE(f.GrupoDebito()->isVisible());
            f.ActionOkExecute();
            EXPECT_EQ(erros.value(2), TFramePagamentoCartaoAgencia::MensagemSelecione);
            // Debit without brand.
            f.ComboTipo()->setValue(1);
            EXPECT_EQ(m->cdsCartaoTipo->AsInteger(), 1);
            EXPECT_FALSE(f.GrupoCredito()->isVisible());
            EXPECT_TRUE(f.GrupoDebito()->isVisible());
            // An index of -1 leaves a QComboBox without a selection, which is the state the
            // required check must catch.
            f.ComboOperadora()->setCurrentIndex(-1);
            f.ActionOkExecute();
            EXPECT_EQ(erros.value(3), u"Operadora é obrigatório."_s);
            EXPECT_EQ(controles.value(3), f.ComboOperadora());
            // None of the four refused attempts may have closed the form.
            EXPECT_TRUE(f.isVisible());
        },
        F::fpvCartaoAgencia);
}

TEST_F(FormasPagamentoPorTipo, CartaoFornecedorReferenteERequisicaoPeloCartaoPassagem)
{
    TVendaPagamentoMemoria s;
    s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->NovoPagamento(F::fpvCartaoFornecedor, QString());
    TDmFinanceiroItemPagamento& dados = *s.t.v().DadosPagamento();
    abrir<TFormVendaPagamentoCartaoCreditoFornecedor>(
        *m, true,
        [&](TFormVendaPagamentoCartaoCreditoFornecedor& f) {
            EXPECT_EQ(f.windowTitle(), u"Cartão de Crédito Fornecedor"_s);
            EXPECT_EQ(f.ComboCartao()->itemText(0), u"Não informado"_s);
            // What each ticket-card code must show: the reference row, the requisition row and the
            // requisition's length limit. 32767 is QLineEdit's default maximum, so it means that
            // no special limit applies.
            struct Caso { const char* codigo; bool referente, requisicao; int limite; };
            // The order matters: EBTA sets the limit of 15 and shows both rows, then CTA and the
            // empty code prove that the limit is lifted and the rows are hidden again.
            for (const Caso& c : {Caso{"EBTA", true, true, 15}, Caso{"CTA", true, false, 32767}, Caso{"", false, false, 32767}}) {
                // The code is written straight to the field, so the form is told to refresh by the
                // call that follows.
                dados.cds->FieldByName(u"CARTAO_PASSAGEM"_s).setAsString(QString::fromLatin1(c.codigo));
                f.AtualizarCartaoPassagem();
                EXPECT_EQ(f.LinhaVisivel(f.ComboReferente()), c.referente) << c.codigo;
                EXPECT_EQ(f.LinhaVisivel(f.EditRequisicao()), c.requisicao) << c.codigo;
                EXPECT_EQ(f.EditRequisicao()->maxLength(), c.limite) << c.codigo;
            }
        },
        F::fpvCartaoFornecedor);
}

// The combo has no entry for the stored 7. It shows the first entry, but merely displaying it must
// not overwrite the field; only a choice by the user may.
TEST_F(FormasPagamentoPorTipo, ReferenteDesconhecidoSoEscritoAoEscolher)
{
    TVendaPagamentoMemoria s;
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->NovoPagamento(F::fpvCartaoFornecedor, QString());
    TDmFinanceiroItemPagamento& dados = *s.t.v().DadosPagamento();
    dados.REFERENTE->setAsInteger(7);
    QComboBox combo;
    new TConfiguradorComboBoxReferente(&combo, dados.REFERENTE);
    EXPECT_EQ(combo.currentText(), u"Valor Produto"_s);
    EXPECT_EQ(dados.REFERENTE->AsInteger(), 7) << "nothing written yet";
    combo.setCurrentIndex(1);
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the signal is
    // sent by hand.
    emit combo.activated(1);
    EXPECT_EQ(dados.REFERENTE->AsInteger(), 1);
    // The test leaves the combo's index at 1 here, so the 0 that ends up in the field comes from
    // the signal's argument.
    emit combo.activated(0);
    EXPECT_EQ(dados.REFERENTE->AsInteger(), 0);
    dados.REFERENTE->setAsInteger(1);
    // A second combo built over a field that already holds 1 must start on the matching entry.
    QComboBox outro;
    new TConfiguradorComboBoxReferente(&outro, dados.REFERENTE);
    EXPECT_EQ(outro.currentText(), u"Taxa RAV/DU"_s);
}

// The same form serves the agency's and the supplier's credit. The supplier combo shows only for
// the latter and the origin group only for the former, so the origin sale is tried out just in the
// agency's pass.
TEST_F(FormasPagamentoPorTipo, CreditoAgenciaSemOrigemOcultaRemover)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    const std::pair<F, QString> casos[] = {{F::fpvCreditoAgencia, u"Crédito na Agência"_s},
                                           {F::fpvCreditoFornecedor, u"Crédito no Fornecedor"_s}};
    for (const auto& [forma, titulo] : casos) {
        // Added only in the second pass, so the agency's credit runs over a sale without supplier
        // items.
        if (forma == F::fpvCreditoFornecedor)
            s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
        // The two calls return pointers to different module types. The conversion gives both
        // branches the base type, so that one variable can own either.
        auto m = forma == F::fpvCreditoAgencia ? s.modulo() : std::unique_ptr<TDmVendaPagamento>(s.modulo<TDmVendaPagamentoFornecedor>());
        m->NovoPagamento(forma, QString());
        abrir<TFormVendaPagamentoCredito>(
            *m, true,
            [&](TFormVendaPagamentoCredito& f) {
                EXPECT_EQ(f.windowTitle(), titulo);
                EXPECT_EQ(f.ComboFornecedor()->isVisible(), forma == F::fpvCreditoFornecedor);
                EXPECT_EQ(f.GrupoOrigemCredito()->isVisible(), forma == F::fpvCreditoAgencia);
                EXPECT_FALSE(f.ButtonRemover()->isVisible()) << "no origin sale";
                f.EditDocumento()->setText(u"CR-77"_s);
                emit f.EditDocumento()->textEdited(u"CR-77"_s);
                EXPECT_EQ(s.t.v().DadosPagamento()->cds->FieldByName(u"DOCUMENTO"_s).AsString(), u"CR-77"_s);
                if (forma == F::fpvCreditoAgencia) {
                    // A number that names no sale: told, nothing opened.
                    f.EditVendaOrigem()->setText(u"987654"_s);
                    // The typed number is enough to show the remove button, while the origin
                    // sale's id stays null because no sale has been found for it.
                    emit f.EditVendaOrigem()->textEdited(u"987654"_s);
                    EXPECT_TRUE(f.ButtonRemover()->isVisible());
                    EXPECT_TRUE(s.t.v().DadosPagamento()->VENDA_ORIGEM_CREDITO_ID->IsNull());
                    // Looking up 987654 finds no sale, so the expected outcome is a message. Its
                    // entry in mensagens starts with "|", with nothing before the separator.
                    f.AbrirVendaOrigem();
                    EXPECT_EQ(mensagens.value(0), u'|' + TFormVendaPagamentoCredito::MensagemVendaNaoEncontrada);
                    // Removing has to undo everything the typing did: the editor's text, the
                    // stored number and the visibility of the button itself.
                    f.ButtonRemover()->click();
                    EXPECT_TRUE(f.EditVendaOrigem()->text().isEmpty());
                    EXPECT_TRUE(s.t.v().DadosPagamento()->NUMERO_VENDA_ORIGEM_CREDITO->IsNull());
                    EXPECT_FALSE(f.ButtonRemover()->isVisible());
                }
            },
            forma);
    }
}

// Two suppliers with one item each, so the grid must show one row before and after switching,
// while the payment's person follows the combo.
TEST_F(FormasPagamentoPorTipo, ChequesAoFornecedorPedemNumero)
{
    TVendaPagamentoMemoria s;
    s.item(s.fo(), s.a, "FAT", "-200", VpFornecedorA);
    s.item(s.fo(), s.b, "FAT", "-120", VpRepresentanteB);
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->NovoPagamento(F::fpvChequeDiretoFornecedor, QString());
    abrir<TFormVendaPagamentoChequesFornecedor>(
        *m, true,
        [&](TFormVendaPagamentoChequesFornecedor& f) {
            EXPECT_EQ(f.windowTitle(), u"Cheque Direto ao Fornecedor"_s);
            // Asserted because entries 0 and 1 are both used below.
            ASSERT_EQ(f.ComboFornecedor()->count(), 2);
            EXPECT_EQ(m->cdsPessoaID->AsString(), f.ComboFornecedor()->itemData(0).toString()) << "the first";
            EXPECT_EQ(f.GridViewProdutos()->DataController()->RecordCount(), 1);
            // Choosing the second supplier must write its key to the payment straight away, not
            // only on OK.
            f.ComboFornecedor()->setCurrentIndex(1);
            EXPECT_EQ(m->cdsPessoaID->AsString(), f.ComboFornecedor()->itemData(1).toString());
            EXPECT_EQ(f.GridViewProdutos()->DataController()->RecordCount(), 1);
            f.EditBanco()->setText(u"001"_s);
            emit f.EditBanco()->textEdited(u"001"_s);
            // The bank is filled in but the number is not. OK must name the missing field, point
            // to its editor and keep the bank already typed.
            f.ActionOkExecute();
            EXPECT_EQ(erros.value(0), u"\"Número\" é obrigatório."_s);
            EXPECT_EQ(controles.value(0), f.EditNumero());
            EXPECT_EQ(f.EditBanco()->text(), u"001"_s);
        },
        F::fpvChequeDiretoFornecedor);
    // The cheque's record kept with the sale: its own check.
    auto n = s.modulo<TDmVendaPagamentoFornecedor>();
    n->NovoPagamento(F::fpvOutrosFornecedor, QString());
    // The form above left its own refusal in both lists. They are emptied so that index 0 belongs
    // to the next form.
    erros.clear();
    controles.clear();
    abrir<TFormVendaPagamentoChequeFornecedor>(
        *n, true,
        [&](TFormVendaPagamentoChequeFornecedor& f) {
            EXPECT_EQ(f.EditCpfCnpj()->placeholderText(), u"opcional"_s);
            f.EditBanco()->setText(u"237"_s);
            emit f.EditBanco()->textEdited(u"237"_s);
            f.ActionOkExecute();
            EXPECT_EQ(erros.value(0), TFormVendaPagamentoChequeFornecedor::MensagemNumeroCheque);
            EXPECT_EQ(controles.value(0), f.EditNumero());
            // The bank is already in the sale's payment data although OK was refused, so fields
            // are written as they are typed and the refusal does not take them back.
            EXPECT_EQ(s.t.v().DadosPagamento()->cds->FieldByName(u"BANCO"_s).AsString(), u"237"_s);
        },
        F::fpvChequeDiretoFornecedor);
}

} // namespace
