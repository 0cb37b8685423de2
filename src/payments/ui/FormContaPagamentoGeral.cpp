/*
 * Edits one movement of an entry, showing just the rows that its account, payment form and
 * currencies call for. SetDataModule binds the editors; on show, mostrar fills the lists, applies
 * the rules and only then connects the account and payment-form signals. A new account is written
 * to the record and reruns regrasConta, which sets FTipoConta and the currency rows, then
 * regrasFormaPagamento, which reads FTipoConta; a new payment form reruns the latter alone. With
 * FEditadoPelaVenda, only the date, account and card-fee rows can show.
 */
#include "payments/ui/FormContaPagamentoGeral.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroIntf.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "finance/ui/ConfiguradorLookupComboBoxFormaPagamento.h"
#include "finance/ui/IdFormaPagamento.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "payments/ui/CartaoCreditoSelecaoContaMovimento.h"
#include "payments/ui/ConfiguradorComboBoxCartoes.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "platform/Field.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

TCurrencyEdit* editValor(QWidget* parent, const TFormatoNumero& Formato, const QString& Nome)
{
    auto* e = new TCurrencyEdit(parent);
    e->setObjectName(Nome);
    e->setFormato(Formato);
    return e;
}

} // namespace

TFormContaPagamentoGeral::TFormContaPagamentoGeral(QWidget* parent, bool EditadoPelaVenda)
    : TFormBaseContaPagamento(parent), FEditadoPelaVenda(EditadoPelaVenda)
{
    setObjectName(u"FormContaPagamentoGeral"_s);
    QWidget* g = GrupoDadosMovimentacao();
    QFormLayout* l = LayoutMovimentacao();

    FEditData = new TDateEditNulo(g);
    FEditData->setObjectName(u"EditData"_s);
    FComboConta = new TLookupComboBox(g);
    FComboConta->setObjectName(u"ComboConta"_s);
    FComboConta->setMinimumWidth(Escalar(240));
    FComboFormaPagamento = new TLookupComboBox(g);
    FComboFormaPagamento->setObjectName(u"ComboFormaPagamento"_s);
    FEditCambio = editValor(g, TFormatoNumero::Cambio(), u"EditCambio"_s);
    FEditValorOrigem = editValor(g, TFormatoNumero::Moeda(), u"EditValorOrigem"_s);
    FEditCambioReferencia = editValor(g, TFormatoNumero::Cambio(), u"EditCambioReferencia"_s);
    // The base form has already added its value row at 0. Inserting at 0 to 5 moves it to row 6,
    // below the account and exchange rows; the rows added further down follow it.
    int linha = 0;
    l->insertRow(linha++, u"&Data da Movimentação:"_s, FEditData);
    l->insertRow(linha++, u"C&onta:"_s, FComboConta);
    l->insertRow(linha++, u"&Forma de Pagamento:"_s, FComboFormaPagamento);
    l->insertRow(linha++, u"Câ&mbio:"_s, FEditCambio);
    l->insertRow(linha++, u"Valor:"_s, FEditValorOrigem);
    l->insertRow(linha++, u"Câmbio Referência:"_s, FEditCambioReferencia);

    FEditChequeNumero = new QLineEdit(g);
    FEditChequeNumero->setObjectName(u"EditChequeNumero"_s);
    FEditChequeNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_s), FEditChequeNumero));
    FEditCpfCnpj = new QLineEdit(g);
    FEditCpfCnpj->setObjectName(u"EditCpfCnpj"_s);
    FEditBanco = new QLineEdit(g);
    FEditBanco->setObjectName(u"EditBanco"_s);
    l->addRow(u"Cheque Nº:"_s, FEditChequeNumero);
    l->addRow(u"CPF/CNPJ:"_s, FEditCpfCnpj);
    l->addRow(u"Banco:"_s, FEditBanco);

    FFrameCartao = new TFramePagamentoCartaoAgencia(g);
    l->addRow(FFrameCartao);

    FComboOperadoraDebito = new QComboBox(g);
    FComboOperadoraDebito->setObjectName(u"ComboOperadoraDebito"_s);
    // Before the binding: filling the list later would clear the bound brand.
    TConfiguradorComboBoxCartoes::Configurar(FComboOperadoraDebito);
    FEditUltimosDigitosDebito = new QLineEdit(g);
    FEditUltimosDigitosDebito->setObjectName(u"EditUltimosDigitosDebito"_s);
    FEditUltimosDigitosDebito->setMaxLength(4);
    FEditUltimosDigitosDebito->setMaximumWidth(Escalar(70));
    FEditUltimosDigitosDebito->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), FEditUltimosDigitosDebito));
    l->addRow(u"Operadora:"_s, FComboOperadoraDebito);
    l->addRow(u"4 últimos dígitos:"_s, FEditUltimosDigitosDebito);

    FSpinParcelas = new QSpinBox(g);
    FSpinParcelas->setObjectName(u"SpinParcelas"_s);
    FSpinParcelas->setRange(0, 99);
    // At the minimum, 0, the box shows this blank, which stands for a null PARCELAS. It has to be
    // a space, since an empty text turns the feature off.
    FSpinParcelas->setSpecialValueText(u" "_s);
    FSpinParcelas->setMaximumWidth(Escalar(70));
    l->addRow(u"&Parcelas:"_s, FSpinParcelas);

    FLinhaTaxa = new QWidget(g);
    auto* taxa = new QHBoxLayout(FLinhaTaxa);
    taxa->setContentsMargins(0, 0, 0, 0);
    FEditTaxaCartao = editValor(FLinhaTaxa, TFormatoNumero::Moeda(), u"EditTaxaCartao"_s);
    FEditPercentualTaxa = editValor(FLinhaTaxa, TFormatoNumero::PercentualDuasDecimais(), u"EditPercentualTaxaCartao"_s);
    FEditPercentualTaxa->setMaximumWidth(Escalar(80));
    taxa->addWidget(FEditTaxaCartao, 1);
    taxa->addWidget(FEditPercentualTaxa);
    taxa->addWidget(new QLabel(u"%"_s, FLinhaTaxa));
    FEditValorOriginal = editValor(g, TFormatoNumero::Moeda(), u"EditValorOriginalTaxaCartao"_s);
    FEditValorFinal = editValor(g, TFormatoNumero::Moeda(), u"EditValorFinal"_s);
    FEditValorFinal->setReadOnly(true);
    FEditValorFinal->setFocusPolicy(Qt::NoFocus);
    l->addRow(u"Valor:"_s, FEditValorOriginal);
    l->addRow(u"&Taxa Cartão:"_s, FLinhaTaxa);
    l->addRow(u"Valor Final:"_s, FEditValorFinal);
    QFont negrito = FEditValorFinal->font();
    negrito.setBold(true);
    FEditValorFinal->setFont(negrito);

    // The box has no data binding, so its value is written by hand: 0 clears the field, 3 stores
    // 3. FLendoParcelas is set while mostrar loads the field into the box, which must not put the
    // record into edit.
    connect(FSpinParcelas, &QSpinBox::valueChanged, this, [this](int valor) {
        if (FLendoParcelas || !FMovimento || !FMovimento->cds->Active())
            return;
        if (FMovimento->cds->State() == TDataSetState::dsBrowse)
            FMovimento->cds->Edit();
        if (valor <= 0)
            FMovimento->PARCELAS->Clear();
        else
            FMovimento->PARCELAS->setAsInteger(valor);
    });
    resize(Escalar(470), Escalar(420));
}

// The combos are destroyed by the QWidget base, after this class's own members are gone; a signal
// from them must then find no handler.
TFormContaPagamentoGeral::~TFormContaPagamentoGeral() { desligarEventos(); }

void TFormContaPagamentoGeral::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseContaPagamento::SetDataModule(ADataModule);
    FMovimento = qobject_cast<TDmFinanceiroContaMovimento*>(ADataModule);
    Q_ASSERT_X(FMovimento, "TFormContaPagamentoGeral", "the movements of an entry");
    if (TDataBinding::De(FEditData))
        return;
    TDmFinanceiroContaMovimento& m = *FMovimento;
    // VALOR_ABSOLUTO also feeds the base form's editor. PARCELAS is left out because the
    // constructor's handler writes it.
    const std::pair<QWidget*, TField*> vinculos[] = {
        {FEditData, m.DATA},
        {FComboConta, m.CONTA_ID},
        {FComboFormaPagamento, m.FORMA_PAGAMENTO_ID},
        {FEditCambio, m.CAMBIO},
        {FEditValorOrigem, m.VALOR_ORIGEM_ABSOLUTO},
        {FEditCambioReferencia, m.CAMBIO_REFERENCIA},
        {FEditChequeNumero, m.CHEQUE_NUMERO},
        {FEditCpfCnpj, m.CPF_CNPJ},
        {FEditBanco, m.BANCO},
        {FComboOperadoraDebito, m.CARTAO_OPERADORA},
        {FEditUltimosDigitosDebito, m.CARTAO_ULTIMOS_DIGITOS},
        {FEditTaxaCartao, m.VALOR_TAXA_CARTAO},
        {FEditPercentualTaxa, m.PERCENTUAL_TAXA_CARTAO},
        {FEditValorOriginal, m.VALOR_ORIGINAL_TAXA_CARTAO},
        {FEditValorFinal, m.VALOR_ABSOLUTO},
    };
    for (const auto& [editor, campo] : vinculos)
        new TDataBinding(editor, DataSource(), campo->FieldName());
}

// The position is -1 for a widget that is not itself placed in a row, such as FEditTaxaCartao
// inside FLinhaTaxa, and the answer is then false.
bool TFormContaPagamentoGeral::LinhaVisivel(QWidget* Editor) const
{
    int linha = -1;
    QFormLayout::ItemRole papel;
    LayoutMovimentacao()->getWidgetPosition(Editor, &linha, &papel);
    return linha >= 0 && LayoutMovimentacao()->isRowVisible(linha);
}

void TFormContaPagamentoGeral::mostrarLinha(QWidget* Editor, bool Visivel)
{
    LayoutMovimentacao()->setRowVisible(Editor, Visivel);
}

// Compares the field, not the combo, so a choice must be written to the record before the rules
// run.
bool TFormContaPagamentoGeral::forma(const char* FormaPagamentoID) const
{
    return IdFormaPagamento::Iguais(FMovimento->FORMA_PAGAMENTO_ID->AsString(), QString::fromLatin1(FormaPagamentoID));
}

// tcTodos doubles as the answer for no account: an empty id, a lookup not yet open or an account
// outside the list. The record is located before its type is asked.
TTipoConta TFormContaPagamentoGeral::tipoDaConta(const QString& ContaID)
{
    // An account this company no longer offers is of no kind here.
    if (ContaID.isEmpty() || !FContaLookup || !FContaLookup->cdsContaLookup()->Active() ||
        !FContaLookup->cdsContaLookup()->LocateRecordByPk(ContaID))
        return TTipoConta::tcTodos;
    return FContaLookup->GetTipoConta(ContaID);
}

void TFormContaPagamentoGeral::showEvent(QShowEvent* event)
{
    TFormBaseContaPagamento::showEvent(event);
    if (event->spontaneous() || !FMovimento)
        return;
    ExecutarTratandoExcecao(this, [this] { mostrar(); });
}

// The order matters: FContaLookup must exist before regrasConta asks for the kind of account,
// regrasConta sets the FTipoConta that regrasFormaPagamento reads, and the signals are connected
// last so that loading does not run the change handlers, one of which clears the payment form.
void TFormContaPagamentoGeral::mostrar()
{
    TDmFinanceiroContaMovimento& m = *FMovimento;
    IFinanceiro* financeiro = m.Financeiro();
    const QString empresa = financeiro ? financeiro->EmpresaID() : QString();
    if (FEditadoPelaVenda)
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(FComboConta, empresa, m.FORMA_PAGAMENTO_ID->AsString());
    else
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(FComboConta, TTipoConta::tcTodos, ocComboListaFixa, empresa);
    // The list has just been set up, so the combo reads its bound field again to show the stored
    // account.
    if (TDataBinding* v = TDataBinding::De(FComboConta))
        v->Ler();
    if (!FContaLookup) {
        FContaLookup = TDmConta::Clonar(this);
        FContaLookup->FiltrarContasEmpresa(empresa);
    }
    FEditCpfCnpj->setPlaceholderText(u"opcional"_s);
    FLendoParcelas = true;
    FSpinParcelas->setValue(m.PARCELAS->IsNull() ? 0 : m.PARCELAS->AsInteger());
    FLendoParcelas = false;
    configurarFrameCartao();
    regrasConta();
    regrasFormaPagamento();
    ligarEventos();
    if (taxaVisivel())
        FEditValorOriginal->setFocus();
}

// Hands the frame the record's card fields and the entry's person, an empty id when there is no
// entry. It runs on show and again when credit card is chosen.
void TFormContaPagamentoGeral::configurarFrameCartao()
{
    TDmFinanceiroContaMovimento& m = *FMovimento;
    TPagamentoCartaoConfig config;
    config.DataSet = m.cds;
    config.CampoOperadora = m.CARTAO_OPERADORA;
    config.CampoNumero = m.CARTAO_NUMERO;
    config.CampoUltimosDigitos = m.CARTAO_ULTIMOS_DIGITOS;
    config.CampoAutorizacao = m.AUTORIZACAO_CARTAO;
    config.CampoCartaoPassagem = m.CARTAO_PASSAGEM;
    config.PessoaID = m.Financeiro() ? m.Financeiro()->PessoaID() : QString();
    FFrameCartao->Configurar(config, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(FMovimento));
}

void TFormContaPagamentoGeral::ligarEventos()
{
    // mostrar runs on each show that is not spontaneous; dropping the old links first keeps one
    // change from being handled twice.
    desligarEventos();
    FEventoConta = connect(FComboConta, &TLookupComboBox::valueChanged, this,
                           [this] { ExecutarTratandoExcecao(this, [this] { contaAlterada(); }); });
    FEventoForma = connect(FComboFormaPagamento, &TLookupComboBox::valueChanged, this,
                           [this] { ExecutarTratandoExcecao(this, [this] { formaPagamentoAlterada(); }); });
}

void TFormContaPagamentoGeral::desligarEventos()
{
    disconnect(FEventoConta);
    disconnect(FEventoForma);
}

void TFormContaPagamentoGeral::closeEvent(QCloseEvent* event)
{
    desligarEventos();
    TFormBaseContaPagamento::closeEvent(event);
}

// Writes the chosen account and derives what follows from it. Outside a sale, a credit-card
// account has its payment form cleared here and then set to CartaoCredito by regrasConta; for
// other kinds the user chooses anew from the list that regrasConta sets up.
void TFormContaPagamentoGeral::contaAlterada()
{
    TDmFinanceiroContaMovimento& m = *FMovimento;
    if (m.cds->State() == TDataSetState::dsBrowse)
        m.cds->Edit();
    const QString conta = FComboConta->Value().toString();
    if (m.CONTA_ID->AsString() != conta)
        m.CONTA_ID->setAsString(conta);
    // The forms on offer depend on the kind of account, so the old one may no longer apply. A
    // movement edited by the sale keeps its own.
    if (!FEditadoPelaVenda)
        m.FORMA_PAGAMENTO_ID->Clear();
    if (!conta.isEmpty() && FContaLookup->cdsContaLookup()->LocateRecordByPk(conta)) {
        // The exchange fields follow the currency of the account chosen.
        const QString moeda = FContaLookup->ObterMoedaCodigo(conta);
        if (m.MOEDA_CONTA->AsString() != moeda) {
            m.MOEDA_CONTA->setAsString(moeda);
            // Equal currencies need no conversion, so the rate goes back to one; between different
            // ones it is left as it stands.
            if (moeda == m.MOEDA_FINANCEIRO->AsString())
                m.CAMBIO->setAsCurrency(Currency::fromUnits(1));
        }
    }
    regrasConta();
    regrasFormaPagamento();
}

void TFormContaPagamentoGeral::formaPagamentoAlterada()
{
    TDmFinanceiroContaMovimento& m = *FMovimento;
    const QString formaEscolhida = FComboFormaPagamento->Value().toString();
    if (m.FORMA_PAGAMENTO_ID->AsString() != formaEscolhida) {
        if (m.cds->State() == TDataSetState::dsBrowse)
            m.cds->Edit();
        m.FORMA_PAGAMENTO_ID->setAsString(formaEscolhida);
    }
    if (forma(TDmFormaPagamento::CartaoCredito))
        configurarFrameCartao();
    regrasFormaPagamento();
}

// Works out the kind of the stored account and the rows that hang on it. Outside a sale, a
// tcCorrente account shows the date and the payment forms, while a tcCartaoCredito one shows the
// instalments instead, since its payment form is fixed. With no account found, only the date
// shows.
void TFormContaPagamentoGeral::regrasConta()
{
    TDmFinanceiroContaMovimento& m = *FMovimento;
    const QString conta = m.CONTA_ID->AsString();
    FTipoConta = tipoDaConta(conta);
    const bool escolhida = FTipoConta != TTipoConta::tcTodos;
    if (escolhida && !FEditadoPelaVenda) {
        TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoFinanceiro(FComboFormaPagamento,
                                                                                       TipoConta::Codigo(FTipoConta));
        if (TDataBinding* v = TDataBinding::De(FComboFormaPagamento))
            v->Ler();
    }
    const bool cartao = FTipoConta == TTipoConta::tcCartaoCredito;
    mostrarLinha(FComboFormaPagamento, escolhida && !cartao && !FEditadoPelaVenda);
    mostrarLinha(FSpinParcelas, cartao && !FEditadoPelaVenda);
    // The instalments can be set only while inserting; on an existing movement the count is
    // locked.
    FSpinParcelas->setEnabled(m.cds->State() == TDataSetState::dsInsert);
    mostrarLinha(FEditData, !cartao);
    // Even while merely showing the form, a credit-card account forces its payment form, which
    // puts a browsing record into edit. Testing first avoids that when the form is already right.
    if (cartao && !forma(TDmFormaPagamento::CartaoCredito)) {
        if (m.cds->State() == TDataSetState::dsBrowse)
            m.cds->Edit();
        m.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(TDmFormaPagamento::CartaoCredito));
    }
    regrasCambio();
}

// Outside a sale, a USD account on a BRL entry shows the entry amount, the rate and the reference
// rate, with the labels "Valor (BRL):" for the entry and "Valor (USD):" for the account. With both
// in USD only the reference rate shows, and with an empty account currency none of the three does.
void TFormContaPagamentoGeral::regrasCambio()
{
    TDmFinanceiroContaMovimento& m = *FMovimento;
    const QString moedaConta = m.MOEDA_CONTA->AsString();
    const bool diferente = !moedaConta.isEmpty() && moedaConta != m.MOEDA_FINANCEIRO->AsString();
    mostrarLinha(FEditValorOrigem, diferente && !FEditadoPelaVenda);
    mostrarLinha(FEditCambio, diferente && !FEditadoPelaVenda);
    mostrarLinha(FEditCambioReferencia, !moedaConta.isEmpty() && moedaConta != u"BRL"_s && !FEditadoPelaVenda);
    // Two values on screen: each names its currency.
    const auto rotular = [this](QWidget* Editor, const QString& Moeda) {
        if (auto* rotulo = qobject_cast<QLabel*>(LayoutMovimentacao()->labelForField(Editor)))
            rotulo->setText(Moeda.isEmpty() ? u"Valor:"_s : u"Valor (%1):"_s.arg(Moeda));
    };
    rotular(FEditValorOrigem, diferente ? m.MOEDA_FINANCEIRO->AsString() : QString());
    rotular(EditValor(), diferente ? moedaConta : QString());
}

// The fee concerns money received by card: a debit-card receipt on a tcCorrente account shows the
// rows, the same form on an entry that is not receivable does not. FTipoConta must be up to date,
// so regrasConta has to run first.
bool TFormContaPagamentoGeral::taxaVisivel() const
{
    const IFinanceiro* financeiro = FMovimento->Financeiro();
    return (forma(TDmFormaPagamento::CartaoCredito) || forma(TDmFormaPagamento::CartaoDebito)) &&
           FTipoConta == TTipoConta::tcCorrente && financeiro && financeiro->IsContaReceber();
}

void TFormContaPagamentoGeral::regrasFormaPagamento()
{
    const bool cheque = forma(TDmFormaPagamento::Cheque) && !FEditadoPelaVenda;
    for (QWidget* w : {static_cast<QWidget*>(FEditChequeNumero), static_cast<QWidget*>(FEditCpfCnpj),
                       static_cast<QWidget*>(FEditBanco)}) {
        mostrarLinha(w, cheque);
        w->setEnabled(cheque);
    }
    const bool debito = forma(TDmFormaPagamento::CartaoDebito) && !FEditadoPelaVenda;
    mostrarLinha(FComboOperadoraDebito, debito);
    mostrarLinha(FEditUltimosDigitosDebito, debito);
    // When the account is itself the credit card, the card frame stays hidden; it serves a credit
    // card used with another kind of account.
    mostrarLinha(FFrameCartao, forma(TDmFormaPagamento::CartaoCredito) &&
                                   FTipoConta != TTipoConta::tcCartaoCredito && !FEditadoPelaVenda);
    const bool taxa = taxaVisivel();
    mostrarLinha(FLinhaTaxa, taxa);
    mostrarLinha(FEditValorOriginal, taxa);
    mostrarLinha(FEditValorFinal, taxa);
    // This row and the final value both show VALOR_ABSOLUTO, so at most one of them appears.
    mostrarLinha(EditValor(), !FEditadoPelaVenda && !taxa);
}

// The base checks VALOR_ABSOLUTO, whose own row may be hidden, so the refusal is steered to a row
// on screen. When both candidates show, the entry-currency amount wins.
QWidget* TFormContaPagamentoGeral::ControleValorValidacao() const
{
    // The entry-currency value shows only when the currencies differ; otherwise the account value
    // (the same amount) stands for it.
    if (LinhaVisivel(FEditValorOrigem))
        return FEditValorOrigem;
    if (LinhaVisivel(FEditValorOriginal))
        return FEditValorOriginal;
    return EditValor();
}

void TFormContaPagamentoGeral::ValidarEntradas()
{
    TFormBaseContaPagamento::ValidarEntradas();
    TDmFinanceiroContaMovimento& m = *FMovimento;
    if (m.DATA->IsNull())
        throw EValidationError(MensagemData, FEditData);
    // The count is demanded only of a new movement whose row shows, that is, on a credit-card
    // account outside a sale. A 0 typed in the box is a null field and is refused.
    if (m.cds->State() == TDataSetState::dsInsert && LinhaVisivel(FSpinParcelas) &&
        (m.PARCELAS->IsNull() || m.PARCELAS->AsInteger() < 1))
        throw EValidationError(MensagemParcelas, FSpinParcelas);
    // The final value may equal the original but not exceed it: with an original of 100.00, 97.00
    // passes and 103.00 is refused.
    if (taxaVisivel() && m.VALOR_ABSOLUTO->AsCurrency() > m.VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency())
        throw EValidationError(MensagemValorFinal, FEditValorFinal);
}
