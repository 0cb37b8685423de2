/*
 * Builds the refund dialog in a shared base and two variants, one for the client and one for the
 * supplier. Constructors only create widgets; what depends on the sale or on the variant waits for
 * the first show, because Novo sets the sale after construction. On OK the entries are validated,
 * packed into one record and handed to the callback. FMovimento, shared by base and variants,
 * decides both the sign of the value and the caption of the second payment option.
 */
#include "payments/ui/FormAdicionarReembolso.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/ValidadorDataMinima.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TFormAdicionarReembolso::TFormAdicionarReembolso(QWidget* parent) : TFormBaseDialog(parent)
{
    FEditValor = new TCurrencyEdit(this);
    FEditValor->setObjectName(u"EditValor"_s);
    FEditValor->setNullable(true);
    // Starting as null keeps a value never typed apart from a typed zero; ValidarEntradas refuses
    // both.
    FEditValor->setNull();
    LayoutDetalhes()->addRow(u"&Valor:"_s, FEditValor);
    FEditDescricao = new QLineEdit(this);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    FEditDescricao->setMinimumWidth(280);
    LayoutDetalhes()->addRow(u"&Descrição:"_s, FEditDescricao);
    FEditEmissao = new TDateEditNulo(this);
    FEditEmissao->setObjectName(u"EditEmissao"_s);
    LayoutDetalhes()->addRow(u"&Emissão:"_s, FEditEmissao);

    FGrupoFormaPagamento = new QGroupBox(u"Forma de pagamento:"_s, this);
    FGrupoFormaPagamento->setObjectName(u"GrupoFormaPagamento"_s);
    FLayoutFormaPagamento = new QFormLayout(FGrupoFormaPagamento);
    FRadioFaturar = new QRadioButton(u"Faturar"_s, FGrupoFormaPagamento);
    FRadioFaturar->setObjectName(u"RadioFaturar"_s);
    FRadioGerarConta = new QRadioButton(u"Gerar conta a ..."_s, FGrupoFormaPagamento);
    FRadioGerarConta->setObjectName(u"RadioGerarConta"_s);
    // Neither option starts checked, so the user has to make a choice and ValidarEntradas has to
    // demand it.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(FRadioFaturar);
    grupo->addButton(FRadioGerarConta);
    FLayoutFormaPagamento->addRow(FRadioFaturar);
    FLayoutFormaPagamento->addRow(FRadioGerarConta);
    FGrupoFormaPagamento->setVisible(false);
    LayoutDetalhes()->addRow(FGrupoFormaPagamento);
}

void TFormAdicionarReembolso::AtualizarCaptionGerarConta()
{
    FRadioGerarConta->setText(u"Gerar conta a %1"_s.arg(FMovimento == TMovimento::mPagar ? u"pagar"_s : u"receber"_s));
}

// TituloPessoa is pure virtual and cannot be called from the base constructor, so the title is
// built here.
void TFormAdicionarReembolso::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    // A dialog can receive more than one show event; without this guard a later one would put
    // today's date over the one the user entered.
    if (FMostrado)
        return;
    FMostrado = true;
    QString produto;
    if (FVenda && FVenda->cdsVendasProdutos->Active() && !FVenda->cdsVendasProdutos->IsEmpty()) {
        produto = FVenda->cdsVendasProdutos->FieldByName(u"PRODUTO"_s).AsString();
        const TField& documento = FVenda->cdsVendasProdutos->FieldByName(u"DOCUMENTO"_s);
        if (!documento.IsNull())
            produto += u" - "_s + documento.AsString();
    }
    setWindowTitle(u"Reembolso %1: %2"_s.arg(TituloPessoa(), produto));
    AtualizarCaptionGerarConta();
    FGrupoFormaPagamento->setVisible(true);
    FEditEmissao->setData(QDate::currentDate());
    FEditValor->setFocus();
    AdicionarValidador<TValidadorDataMinima>(QList<QDateEdit*>{FEditEmissao});
}

void TFormAdicionarReembolso::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // Zero and negative values are refused here, so the sign of the refund comes from the movement
    // alone and not from what was typed.
    if (FEditValor->isNull() || FEditValor->value() <= Currency())
        throw EValidationError(MensagemValor, FEditValor);
    if (FEditEmissao->vazio())
        throw EValidationError(MensagemEmissao, FEditEmissao);
    // Checks stop at the first failure, and the exception carries the control at fault.
    if (!FRadioFaturar->isChecked() && !FRadioGerarConta->isChecked())
        throw EValidationError(MensagemFormaPagamento, FRadioFaturar);
}

void TFormAdicionarReembolso::AoConfirmar()
{
    TDadosReembolso dados;
    dados.PessoaID = PessoaID();
    dados.CentroDeCusto = CentroDeCusto();
    const Currency valor = FEditValor->value().abs();
    // Money to pay is negative and money to receive positive: 150 typed with mPagar is handed over
    // as -150, with mReceber as 150. The client variant leaves FMovimento at its initial mPagar,
    // so its refunds are negative.
    dados.Valor = FMovimento == TMovimento::mPagar ? -valor : valor;
    dados.Emissao = FEditEmissao->data();
    dados.Descricao = FEditDescricao->text();
    dados.GerarFinanceiro = FRadioGerarConta->isChecked();
    if (!FOnNovoReembolso)
        throw EAssertionFailed(u"TFormAdicionarReembolso: evento de novo reembolso não definido."_s);
    // An exception from the callback is deliberately not caught here, since it has to get past
    // this method for the dialog to stay open.
    FOnNovoReembolso(dados);
}

TFormAdicionarReembolsoCliente::TFormAdicionarReembolsoCliente(QWidget* parent) : TFormAdicionarReembolso(parent)
{
    FFramePessoa = new TFrameSelecaoCliente(this);
    FFramePessoa->setObjectName(u"FramePessoa"_s);
    // Row 0 places the person above the value row, which the base constructor has already added.
    LayoutDetalhes()->insertRow(0, u"&Reembolsar para:"_s, FFramePessoa);
    FEditCentroCusto = new QLineEdit(GrupoFormaPagamento());
    FEditCentroCusto->setObjectName(u"EditCentroCusto"_s);
    LayoutFormaPagamento()->addRow(u"Centro de Custo:"_s, FEditCentroCusto);
    // Switching options toggles both buttons, so the handler may run twice; it recomputes from the
    // current state, so the repeat changes nothing.
    for (QRadioButton* r : {RadioFaturar(), RadioGerarConta()})
        connect(r, &QRadioButton::toggled, this, [this] { atualizarCentroCusto(); });
    atualizarCentroCusto();
}

void TFormAdicionarReembolsoCliente::atualizarCentroCusto()
{
    const bool visivel = RadioFaturar()->isChecked();
    FEditCentroCusto->setVisible(visivel);
    // The form layout created this label itself, so it has to be looked up and hidden along with
    // the field, or it would stay behind alone.
    if (QWidget* rotulo = LayoutFormaPagamento()->labelForField(FEditCentroCusto))
        rotulo->setVisible(visivel);
}

void TFormAdicionarReembolsoCliente::showEvent(QShowEvent* event)
{
    TFormAdicionarReembolso::showEvent(event);
    // Without a sale the flag stays false, so a later show can still configure the frame.
    if (FConfigurado || !FVenda)
        return;
    FConfigurado = true;
    const QString pagante = FVenda->PAGANTE_ID->AsString();
    FFramePessoa->Configurar(FVenda->PassageirosID(), pagante);
    FFramePessoa->setVisible(true);
    FFramePessoa->MensagemValidacao = MensagemPessoa;
    // The payer is preselected when the sale has one; otherwise the choice is left to the user and
    // checked by ValidarEntradas.
    if (!pagante.isEmpty())
        FFramePessoa->SetPessoaID(pagante);
    atualizarCentroCusto();
}

QString TFormAdicionarReembolsoCliente::CentroDeCusto() const
{
    // Text typed before switching to the other option remains in the hidden field, so it is
    // dropped here instead of being sent with the refund.
    return RadioFaturar()->isChecked() ? FEditCentroCusto->text() : QString();
}

QString TFormAdicionarReembolsoCliente::PessoaID() const { return FFramePessoa->PessoaID(); }

void TFormAdicionarReembolsoCliente::ValidarEntradas()
{
    TFormAdicionarReembolso::ValidarEntradas();
    // The person is checked last, after value, date and payment option have passed.
    FFramePessoa->Validar();
}

TFormAdicionarReembolsoFornecedor::TFormAdicionarReembolsoFornecedor(QWidget* parent)
    : TFormAdicionarReembolso(parent)
{
    auto* linha = new QWidget(this);
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    FRadioPagar = new QRadioButton(u"Pagar"_s, linha);
    FRadioPagar->setObjectName(u"RadioPagar"_s);
    FRadioReceber = new QRadioButton(u"Receber"_s, linha);
    FRadioReceber->setObjectName(u"RadioReceber"_s);
    layout->addWidget(FRadioPagar);
    layout->addWidget(FRadioReceber);
    layout->addStretch(1);
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(FRadioPagar);
    grupo->addButton(FRadioReceber);
    LayoutDetalhes()->insertRow(0, u"&Movimento:"_s, linha);
    for (QRadioButton* r : {FRadioPagar, FRadioReceber})
        connect(r, &QRadioButton::toggled, this, [this] { movimentoAlterado(); });
}

void TFormAdicionarReembolsoFornecedor::movimentoAlterado()
{
    // With neither button checked this gives mReceber, the same as the default chosen on first
    // show.
    FMovimento = FRadioPagar->isChecked() ? TMovimento::mPagar : TMovimento::mReceber;
    AtualizarCaptionGerarConta();
}

void TFormAdicionarReembolsoFornecedor::showEvent(QShowEvent* event)
{
    TFormAdicionarReembolso::showEvent(event);
    if (FConfigurado)
        return;
    FConfigurado = true;
    FRadioReceber->setChecked(true);
    // The base has just written the caption for the initial mPagar. This call brings FMovimento
    // and caption in line with Receber even if the button was already checked and sent no signal.
    movimentoAlterado();
}

void TFormAdicionarReembolsoFornecedor::ValidarEntradas()
{
    TFormAdicionarReembolso::ValidarEntradas();
    if (!FRadioPagar->isChecked() && !FRadioReceber->isChecked())
        throw EValidationError(MensagemMovimento, FRadioPagar);
}
