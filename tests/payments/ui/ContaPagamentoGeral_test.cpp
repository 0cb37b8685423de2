// The payment form of an account movement against the local server: the value check, a
// credit-card account, the card fee of a receivable paid by card into a current account, the
// exchange fields of a foreign account, the sale editor's reduced mode with its save, and the
// form opened by its registered class name as the entry editor does.
#include "PagamentosTelaTeste.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "payments/ui/EdicaoMovimentacaoVenda.h"
#include "payments/ui/FormContaPagamentoGeral.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "payments/ui/RegistrarTelasPagamentos.h"
#include "platform/Field.h"

#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Opens the payment form over movements built in memory and checks which rows it shows, what it
// refuses and what reaches the server. TLancamentoPagamento prepares an entry with a movement
// being added, and abrir shows the form over it and runs the test's steps while it is open. Steps
// often set a dataset field and read a widget, or the reverse, since the two must stay in
// agreement. The sale test goes in through TEdicaoMovimentacaoVenda instead, which makes its own
// data module, so static hooks give the test a way in and must be cleared afterwards. Statements
// put in limpeza undo what the saving tests leave on the server.
const QString cpDinheiro = QString::fromLatin1(TDmFormaPagamento::Dinheiro);
const QString cpCheque = QString::fromLatin1(TDmFormaPagamento::Cheque);
const QString cpCredito = QString::fromLatin1(TDmFormaPagamento::CartaoCredito);
const QString cpDebito = QString::fromLatin1(TDmFormaPagamento::CartaoDebito);

// An entry of the head office with one category line and a movement being added.
struct TLancamentoPagamento
{
    TLancamentoPagamento(const char* movimento, const QString& conta, const QString& forma, const char* valor = "250.00")
    {
        dm.reset(TCustomDM::Criar<TDmFinanceiro>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaCentral}; };
        // "C" makes the entry a receivable and any other text a payable. The same flag picks the
        // category line, so direction and category cannot disagree.
        const bool receber = qstrcmp(movimento, "C") == 0;
        dm->setTipoLancamento(receber ? tlReceber : tlPagar);
        TDmFinanceiro& f = *dm;
        f.cdsFinanceiro->OpenEmpty();
        f.cdsFinanceiro->Append();
        f.PESSOA_ID->setAsString(pagamentosdemo::Marcos());
        f.DESCRICAO->setAsString(u"Pagamento pela tela"_s);
        f.VENCIMENTO->setAsDate(QDate::currentDate());
        f.MOEDA->setAsString(u"BRL"_s);
        f.cdsFinanceiro->FetchDetails({f.Categorias()->cds, f.Movimentacoes()->cds});
        // The parsed result is dereferenced without a check, so valor must be a valid number with
        // a decimal point.
        const Currency v = *Currency::parse(QString::fromLatin1(valor));
        f.Categorias()->Adicionar(receber ? u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s : u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"_s,
                                  QString(), coManual, v);
        // The category line is posted before the entry takes its value. Both get the same amount,
        // which keeps the entry equal to the sum of its lines.
        f.Categorias()->cds->Post();
        f.VALOR->setAsCurrency(v);
        f.LIQUIDACAO->setAsDate(QDate::currentDate());
        // Comes last because the movement starts from the entry's open balance: with 75.00 on the
        // entry and nothing paid yet, it is proposed as 75.00. It stays in insert state for the
        // form to finish.
        f.AdicionarMovimentacao(conta, forma);
    }
    // Valid only as long as this object lives, since the movement belongs to the module in dm.
    TDmFinanceiroContaMovimento& mov() { return *dm->Movimentacoes(); }
    std::unique_ptr<TDmFinanceiro> dm;
};

class ContaPagamentoGeral : public TPagamentosTelaTest
{
protected:
    // The form over the movement being added, shown; acao runs while it is open.
    void abrir(TLancamentoPagamento& l, const std::function<void(TFormContaPagamentoGeral&)>& acao, bool venda = false)
    {
        // Without this flag, a form that never opened would skip every check in acao and the test
        // would pass having tested nothing.
        bool executou = false;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            executou = true;
            acao(static_cast<TFormContaPagamentoGeral&>(e));
        });
        const std::unique_ptr<TFormContaPagamentoGeral> form(TFormBaseCore::Criar<TFormContaPagamentoGeral>(nullptr, venda));
        // The result is ignored on purpose: several callers end with the form refusing the data,
        // and they judge the outcome inside acao. The callback runs before this returns, so its
        // captured references are still alive.
        form->NovoRegistro(l.mov().cds, false, false);
        EXPECT_TRUE(executou);
    }
};

TEST_F(ContaPagamentoGeral, ValorZeroEDataVaziaRecusados)
{
    TLancamentoPagamento l("C", ContaBBMatriz, cpDinheiro);
    abrir(l, [&](TFormContaPagamentoGeral& f) {
        EXPECT_TRUE(f.LinhaVisivel(f.EditValor())) << "the base value shows for cash";
        EXPECT_FALSE(f.LinhaVisivel(f.EditValorOrigem())) << "same currency";
        EXPECT_TRUE(f.LinhaVisivel(f.ComboFormaPagamento()));
        // Written to the field rather than the editor. The refusal must still name an editor the
        // user can see, and here that is EditValor, because the other value row is hidden when the
        // currencies match.
        l.mov().VALOR_ORIGEM_ABSOLUTO->setAsCurrency(Currency());
        f.ActionOkExecute();
        EXPECT_EQ(erros.value(0), TFormBaseContaPagamento::MensagemValorZero);
        EXPECT_EQ(controles.value(0), f.EditValor()) << "the visible value editor is named";
        EXPECT_TRUE(f.isVisible());
        // A valid amount is put back so that the next confirmation gets past the value check and
        // reaches the empty date.
        l.mov().VALOR_ORIGEM_ABSOLUTO->setAsCurrency(Currency::fromUnits(80));
        l.mov().DATA->Clear();
        f.ActionOkExecute();
        EXPECT_EQ(erros.value(1), TFormContaPagamentoGeral::MensagemData);
        EXPECT_EQ(controles.value(1), f.EditData());
        EXPECT_EQ(l.mov().VALOR_ORIGEM_ABSOLUTO->AsCurrency(), Currency::fromUnits(80)) << "nothing typed is lost";
    });
    // Counted after the form has closed, so closing it must not add a third error.
    EXPECT_EQ(erros.size(), 2);
}

TEST_F(ContaPagamentoGeral, ContaCartaoForcaCartaoEPedeParcelas)
{
    // Asks for cash on purpose. The card account overrides it, and the movement must end up with
    // the credit-card method although its row is hidden.
    TLancamentoPagamento l("D", ContaCartaoCorporativo, cpDinheiro);
    abrir(l, [&](TFormContaPagamentoGeral& f) {
        EXPECT_EQ(f.TipoConta(), TTipoConta::tcCartaoCredito);
        EXPECT_FALSE(f.LinhaVisivel(f.ComboFormaPagamento()));
        EXPECT_FALSE(f.LinhaVisivel(f.EditData()));
        EXPECT_TRUE(f.LinhaVisivel(f.SpinParcelas()));
        EXPECT_TRUE(f.SpinParcelas()->isEnabled()) << "a new movement";
        EXPECT_EQ(l.mov().FORMA_PAGAMENTO_ID->AsString(), cpCredito);
        EXPECT_FALSE(f.LinhaVisivel(f.FrameCartao())) << "the card account is the card";
        // The spin box itself accepts zero; it is the form that refuses it on confirmation.
        f.SpinParcelas()->setValue(0);
        f.ActionOkExecute();
        EXPECT_EQ(erros.value(0), TFormContaPagamentoGeral::MensagemParcelas);
        EXPECT_EQ(controles.value(0), f.SpinParcelas());
        // The new number reaches the movement at once, without a confirmation.
        f.SpinParcelas()->setValue(3);
        EXPECT_EQ(l.mov().PARCELAS->AsInteger(), 3);

        // Another account clears the method and brings it back.
        f.ComboConta()->setValue(ContaChequesMatriz);
        EXPECT_EQ(f.TipoConta(), TTipoConta::tcCheque);
        // The method forced by the card account must not survive the change of account, so it is
        // emptied and the user has to choose one that suits the new account.
        EXPECT_TRUE(l.mov().FORMA_PAGAMENTO_ID->IsNull());
        EXPECT_TRUE(f.LinhaVisivel(f.ComboFormaPagamento()));
        EXPECT_TRUE(f.LinhaVisivel(f.EditData()));
        EXPECT_FALSE(f.LinhaVisivel(f.SpinParcelas()));
        f.ComboFormaPagamento()->setValue(cpCheque);
        EXPECT_TRUE(f.LinhaVisivel(f.EditChequeNumero()));
        EXPECT_EQ(f.EditCpfCnpj()->placeholderText(), u"opcional"_s);
    });
}

TEST_F(ContaPagamentoGeral, ParcelasSoNaInclusao)
{
    TLancamentoPagamento l("D", ContaCartaoCorporativo, cpCredito);
    // Posting ends the insert state, which makes this an existing movement. That is also why abrir
    // is not used here: it adds a record, while this test has to edit one.
    l.mov().cds->Post();
    bool executou = false;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        executou = true;
        auto& f = static_cast<TFormContaPagamentoGeral&>(e);
        EXPECT_TRUE(f.LinhaVisivel(f.SpinParcelas()));
        // The row stays visible so that the number can be read, but it can no longer be changed.
        EXPECT_FALSE(f.SpinParcelas()->isEnabled());
    });
    const std::unique_ptr<TFormContaPagamentoGeral> form(TFormBaseCore::Criar<TFormContaPagamentoGeral>(nullptr, false));
    form->EditarRegistro(l.mov().cds, false);
    EXPECT_TRUE(executou);
}

TEST_F(ContaPagamentoGeral, TaxaDoCartaoSoEmRecebimentoNaContaCorrente)
{
    // The fee needs a receivable, a current account and a card method together. Measured against
    // the first case, the third changes only the direction and the last only the method, and
    // either change is enough to remove the fee.
    const struct
    {
        const char* Movimento;
        QString Conta;
        QString Forma;
        bool Taxa;
    } casos[] = {{"C", ContaBBMatriz, cpDebito, true},
                 {"C", ContaBBMatriz, cpCredito, true},
                 {"D", ContaBBMatriz, cpDebito, false},
                 {"C", ContaCaixaMatriz, cpDinheiro, false},
                 {"C", ContaBBMatriz, cpDinheiro, false}};
    for (const auto& c : casos) {
        // Each case gets an entry of its own, so no method or fee carries over from the one
        // before.
        TLancamentoPagamento l(c.Movimento, c.Conta, c.Forma);
        abrir(l, [&](TFormContaPagamentoGeral& f) {
            const std::string caso = std::string(c.Movimento) + " " + c.Forma.toStdString();
            // The fee editor shares its row with its parent widget, so the row is looked up
            // through that parent.
            EXPECT_EQ(f.LinhaVisivel(f.EditTaxaCartao()->parentWidget()), c.Taxa) << caso;
            EXPECT_EQ(f.LinhaVisivel(f.EditValorOriginalTaxa()), c.Taxa) << caso;
            EXPECT_EQ(f.LinhaVisivel(f.EditValorFinal()), c.Taxa) << caso;
            // The plain value and the fee rows exclude each other, so the user never sees two
            // editors for the amount at once.
            EXPECT_EQ(f.LinhaVisivel(f.EditValor()), !c.Taxa) << caso;
            // The operator row depends on the method alone: the third case, a payable by debit
            // card, shows it although there is no fee.
            EXPECT_EQ(f.LinhaVisivel(f.ComboOperadoraDebito()), c.Forma == cpDebito) << caso;
            EXPECT_EQ(f.LinhaVisivel(f.FrameCartao()), c.Forma == cpCredito) << caso;
            if (c.Taxa) {
                EXPECT_EQ(QApplication::focusWidget(), f.EditValorOriginalTaxa()) << caso;
            }
        });
    }
}

TEST_F(ContaPagamentoGeral, TaxaCalculaValorFinalEValorFinalMaiorRecusado)
{
    TLancamentoPagamento l("C", ContaBBMatriz, cpDebito, "200.00");
    abrir(l, [&](TFormContaPagamentoGeral& f) {
        EXPECT_EQ(f.EditValorOriginalTaxa()->value(), Currency::fromUnits(200));
        // Setting the percentage recalculates the rest: 2.5% of 200.00 is 5.00, and 200.00 - 5.00
        // leaves a final value of 195.00.
        l.mov().PERCENTUAL_TAXA_CARTAO->setAsCurrency(*Currency::parse(u"2.5"_s));
        EXPECT_EQ(l.mov().VALOR_TAXA_CARTAO->AsCurrency(), Currency::fromUnits(5));
        EXPECT_EQ(f.EditValorFinal()->value(), Currency::fromUnits(195));
        f.ActionOkExecute();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        // An accepted confirmation closes the form before ActionOkExecute returns.
        EXPECT_FALSE(f.isVisible());
    });
    // Emptied so that index 0 below refers to the second form.
    erros.clear();
    TLancamentoPagamento outro("C", ContaBBMatriz, cpDebito, "200.00");
    abrir(outro, [&](TFormContaPagamentoGeral& f) {
        // A fee below zero makes the final value exceed the gross one.
        outro.mov().VALOR_TAXA_CARTAO->setAsCurrency(Currency::fromUnits(-10));
        // The final value is the gross less the fee: 200.00 - (-10.00) = 210.00. That is above the
        // gross 200.00, which the form refuses.
        EXPECT_EQ(outro.mov().VALOR_ABSOLUTO->AsCurrency(), Currency::fromUnits(210));
        f.ActionOkExecute();
        EXPECT_EQ(erros.value(0), TFormContaPagamentoGeral::MensagemValorFinal);
        EXPECT_EQ(controles.value(0), f.EditValorFinal());
    });
}

TEST_F(ContaPagamentoGeral, ContaEmMoedaEstrangeiraMostraCambio)
{
    // The entry is in BRL and the account is not, so two amounts and a rate between them are
    // needed on screen.
    TLancamentoPagamento l("D", ContaDolar, cpDinheiro, "100.00");
    abrir(l, [&](TFormContaPagamentoGeral& f) {
        EXPECT_TRUE(f.LinhaVisivel(f.EditCambio()));
        EXPECT_TRUE(f.LinhaVisivel(f.EditValorOrigem()));
        EXPECT_TRUE(f.LinhaVisivel(f.EditCambioReferencia()));
        // Zero in the entry's currency is refused on that editor.
        l.mov().VALOR_ORIGEM_ABSOLUTO->setAsCurrency(Currency());
        f.ActionOkExecute();
        // The same zero value is reported on EditValor when the currencies match; here the row for
        // the entry's currency is visible and takes the error instead.
        EXPECT_EQ(controles.value(0), f.EditValorOrigem());
        // Back to a national account.
        f.ComboConta()->setValue(ContaBBMatriz);
        EXPECT_FALSE(f.LinhaVisivel(f.EditCambio()));
        EXPECT_FALSE(f.LinhaVisivel(f.EditValorOrigem()));
        EXPECT_FALSE(f.LinhaVisivel(f.EditCambioReferencia()));
    });
}

// Usage events kept in memory.
class TEventosTeste
{
public:
    TEventosTeste()
    {
        // The hook is static and the lambda holds this object's address, so the object has to
        // outlive every call that can raise an event.
        TEdicaoMovimentacaoVenda::RegistrarEvento = [this](const QString& e) { eventos << e; };
    }
    // Clears the hook; left in place, it would write into a destroyed list in later tests.
    ~TEventosTeste() { TEdicaoMovimentacaoVenda::RegistrarEvento = {}; }
    QStringList eventos;
};

TEST_F(ContaPagamentoGeral, EditadaPelaVendaSoDataContaETaxaEGravada)
{
    // The demo rows take their ids from the md5 of a fixed text, so the same expression finds them
    // again without the id being written here.
    const QString financeiro = valorDemo("SELECT md5('pagamentos-recebimento-cartao')::uuid::text");
    const QString movimento = valorDemo("SELECT md5('pagamentos-recebimento-cartao-mov')::uuid::text");
    // Confirms the demo movement is there, so that missing data is not mistaken for a failure of
    // the editor.
    ASSERT_FALSE(valorDemo("SELECT 1 FROM conta_movimento WHERE conta_movimento_id = '" + movimento.toUtf8() + "'").isEmpty());
    // Queued before anything is edited, so the demo row is restored even if a later assertion ends
    // the test. The figures belong together: 485 received plus a fee of 15 is the gross 500
    // expected in the form.
    limpeza << u"UPDATE conta_movimento SET data = current_date - 2, valor = 485, valor_origem = 485, valor_taxa_cartao = 15 "
               "WHERE conta_movimento_id = '%1'"_s.arg(movimento);
    TEventosTeste eventos;
    TDmFinanceiroContaMovimento* mov = nullptr;
    // The editing code makes its own data module, so the factory notes the address of its
    // movements on the way out. Ownership leaves with the returned pointer, which means mov may be
    // used only while that Executar call is running.
    TEdicaoMovimentacaoVenda::CriarFinanceiro = [&] {
        std::unique_ptr<TDmFinanceiro> f(TCustomDM::Criar<TDmFinanceiro>());
        mov = f->Movimentacoes();
        return f;
    };
    // The destructor clears the static factory however the test ends, an early assertion included.
    // Its lambda refers to the local mov and must not stay behind.
    struct TRestaurar
    {
        ~TRestaurar() { TEdicaoMovimentacaoVenda::CriarFinanceiro = {}; }
    } restaurar;
    int atualizacoes = 0;
    // Yesterday differs from the demo row's date of two days ago, so a save that did nothing would
    // be noticed.
    const QDate nova = QDate::currentDate().addDays(-1);
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormContaPagamentoGeral&>(e);
        EXPECT_TRUE(f.EditadoPelaVenda());
        EXPECT_TRUE(f.LinhaVisivel(f.EditData()));
        EXPECT_TRUE(f.LinhaVisivel(f.ComboConta()));
        EXPECT_TRUE(f.LinhaVisivel(f.EditValorOriginalTaxa())) << "a receivable by card into a current account";
        // The casts give the list a single element type, since the editors belong to different
        // classes.
        for (QWidget* w : {static_cast<QWidget*>(f.ComboFormaPagamento()), static_cast<QWidget*>(f.EditValor()),
                           static_cast<QWidget*>(f.EditCambio()), static_cast<QWidget*>(f.EditValorOrigem()),
                           static_cast<QWidget*>(f.EditCambioReferencia()), static_cast<QWidget*>(f.FrameCartao()),
                           static_cast<QWidget*>(f.EditChequeNumero()), static_cast<QWidget*>(f.SpinParcelas())})
            EXPECT_FALSE(f.LinhaVisivel(w)) << w->objectName().toStdString();
        // Only current accounts for a card payment, never a card account.
        const int contas = f.ComboConta()->count();
        for (int i = 0; i < contas; ++i)
            EXPECT_NE(f.ComboConta()->KeyAt(i).toString(), ContaCartaoCorporativo);
        // RowOf gives -1 for an account that is not in the list: the cash account is left out as
        // well as the card account.
        EXPECT_EQ(f.ComboConta()->RowOf(ContaCaixaMatriz), -1);
        EXPECT_EQ(f.EditValorOriginalTaxa()->value(), Currency::fromUnits(500));
        f.EditData()->setData(nova);
        // Emitted by hand, as if the user had picked the date, so that the form takes the change
        // into the movement.
        emit f.EditData()->dateChanged(nova);
        // Raises the fee from 15 to 20 with the gross kept at 500, so the saved value must drop
        // from 485 to 480.
        mov->VALOR_TAXA_CARTAO->setAsCurrency(Currency::fromUnits(20));
        f.ActionOkExecute();
    });
    EXPECT_TRUE(TEdicaoMovimentacaoVenda::Executar(financeiro, movimento, [&] { ++atualizacoes; }))
        << erros.join(u'\n').toStdString();
    // The casts to two decimals fix the text form of the amounts, so they can be compared as
    // strings whatever scale the columns have.
    EXPECT_EQ(valorDemo("SELECT data::text || ' ' || valor::numeric(10,2) || ' ' || valor_taxa_cartao::numeric(10,2) FROM "
                        "conta_movimento WHERE conta_movimento_id = '" + movimento.toUtf8() + "'"),
              nova.toString(Qt::ISODate) + u" 480.00 20.00"_s);
    EXPECT_EQ(eventos.eventos, QStringList{TEdicaoMovimentacaoVenda::Evento});
    EXPECT_EQ(atualizacoes, 1);

    // Cancelled, nothing is saved and nothing is told.
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormContaPagamentoGeral&>(e);
        f.EditData()->setData(nova.addDays(-5));
        emit f.EditData()->dateChanged(nova.addDays(-5));
        f.ActionCancelarExecute();
    });
    // The counter and the stored date must both stay as the first run left them.
    EXPECT_FALSE(TEdicaoMovimentacaoVenda::Executar(financeiro, movimento, [&] { ++atualizacoes; }));
    EXPECT_EQ(valorDemo("SELECT data::text FROM conta_movimento WHERE conta_movimento_id = '" + movimento.toUtf8() + "'"),
              nova.toString(Qt::ISODate));
    EXPECT_EQ(atualizacoes, 1);
}

TEST_F(ContaPagamentoGeral, AbertaPeloNomeDaClasseGravaMovimento)
{
    // Registration comes first, because the lookup by name below finds only classes that have been
    // registered.
    RegistrarTelasPagamentos();
    const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(u"TFormContaPagamentoGeral"_s);
    ASSERT_TRUE(classe);
    TLancamentoPagamento l("C", ContaCaixaMatriz, cpDinheiro, "75.00");
    // Qt picks the invokable constructor by the argument types named here and returns null when
    // none matches, so a change to that constructor's parameters surfaces in the assertion and not
    // at compile time.
    QObject* objeto = classe->newInstance(Q_ARG(QWidget*, nullptr), Q_ARG(bool, false));
    ASSERT_TRUE(objeto);
    // From here on the form is used through its base type, as a caller that knows only the class
    // name would have to.
    const std::unique_ptr<TFormBaseEditDx> form(qobject_cast<TFormBaseEditDx*>(objeto));
    ASSERT_TRUE(form);
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormContaPagamentoGeral&>(e);
        EXPECT_FALSE(f.EditadoPelaVenda());
        EXPECT_EQ(f.EditValor()->value(), Currency::fromUnits(75)) << "the open balance";
        f.ActionOkExecute();
    });
    // Confirming the form leaves the movement in the local dataset. The server gets it when the
    // entry is posted and its updates are applied, so a refusal has to stop the test here.
    ASSERT_TRUE(form->NovoRegistro(l.mov().cds, false, false)) << erros.join(u'\n').toStdString();
    l.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(l.dm->ApplyUpdates());
    const QString id = l.dm->FINANCEIRO_ID->AsString();
    // Queued as soon as the entry is on the server and before the last check, so a failed
    // comparison leaves no row behind.
    limpeza << u"DELETE FROM financeiro WHERE financeiro_id = '%1'"_s.arg(id);
    EXPECT_EQ(valorDemo("SELECT conta_id || ' ' || valor::numeric(10,2) FROM conta_movimento WHERE financeiro_id = '" + id.toUtf8() + "'"),
              ContaCaixaMatriz + u" 75.00"_s);
}

} // namespace
