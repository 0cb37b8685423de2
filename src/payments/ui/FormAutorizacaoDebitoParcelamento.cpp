/*
 * Asks how a card debit authorisation is to be printed: equal instalments or a different first
 * one, the security code, and whether the card number is partly hidden. Executar creates the form,
 * has Configurar adapt it to the request, shows it modally and reads the answers back through
 * Dados. The stored configuration and the instalment flag steer validation and result alike, so
 * Configurar has to run before the form is shown.
 */
#include "payments/ui/FormAutorizacaoDebitoParcelamento.h"

#include "data/ValidationError.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormAutorizacaoDebitoParcelamento::TFormAutorizacaoDebitoParcelamento(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormAutorizacaoDebitoParcelamento"_s);
    setWindowTitle(u"Autorização de Débito"_s);
    QWidget* area = TabDetalhes();

    FGroupParcelas = new QGroupBox(u"Como deseja imprimir o valor das parcelas?"_s, area);
    FGroupParcelas->setObjectName(u"GroupParcelas"_s);
    auto* parcelas = new QVBoxLayout(FGroupParcelas);
    FRadioParcelasIguais = new QRadioButton(u"Parcelas &iguais"_s, FGroupParcelas);
    FRadioParcelasIguais->setObjectName(u"RadioParcelasIguais"_s);
    // Checked before the signals are connected, so radioAlterado is called by hand at the end of
    // the constructor to set the first enabled state.
    FRadioParcelasIguais->setChecked(true);
    FRadioValorDiferente = new QRadioButton(u"Valor &diferente na primeira parcela:"_s, FGroupParcelas);
    FRadioValorDiferente->setObjectName(u"RadioValorDiferente"_s);
    auto* linhaValor = new QHBoxLayout;
    FLabelValorPrimeiraParcela = new QLabel(u"Valor da &primeira parcela:"_s, FGroupParcelas);
    FEditValorPrimeiraParcela = new TCurrencyEdit(FGroupParcelas);
    FEditValorPrimeiraParcela->setObjectName(u"EditValorPrimeiraParcela"_s);
    FEditValorPrimeiraParcela->setFormato(TFormatoNumero::Moeda());
    FEditValorPrimeiraParcela->setMaximumWidth(Escalar(120));
    FLabelValorPrimeiraParcela->setBuddy(FEditValorPrimeiraParcela);
    linhaValor->addSpacing(Escalar(20));
    linhaValor->addWidget(FLabelValorPrimeiraParcela);
    linhaValor->addWidget(FEditValorPrimeiraParcela);
    linhaValor->addStretch(1);
    parcelas->addWidget(FRadioParcelasIguais);
    parcelas->addWidget(FRadioValorDiferente);
    parcelas->addLayout(linhaValor);

    FGroupCartao = new QGroupBox(u"Dados do Cartão"_s, area);
    FGroupCartao->setObjectName(u"GroupCartao"_s);
    auto* cartao = new QFormLayout(FGroupCartao);
    FEditCodigoSeguranca = new QLineEdit(FGroupCartao);
    FEditCodigoSeguranca->setObjectName(u"EditCodigoSeguranca"_s);
    FEditCodigoSeguranca->setMaxLength(4);
    FEditCodigoSeguranca->setMaximumWidth(Escalar(60));
    // The pattern accepts from none to four digits, so an empty code passes; the code is handled
    // as text, which keeps leading zeros such as in 012.
    FEditCodigoSeguranca->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), FEditCodigoSeguranca));
    FLabelCodigoSeguranca = new QLabel(u"&Código de segurança:"_s, FGroupCartao);
    FLabelCodigoSeguranca->setBuddy(FEditCodigoSeguranca);
    cartao->addRow(FLabelCodigoSeguranca, FEditCodigoSeguranca);
    FLabelNota = new QLabel(u"Essa informação é opcional e será utilizada somente na impressão atual."_s, FGroupCartao);
    FLabelNota->setObjectName(u"LabelNotaCodigoSeguranca"_s);
    FLabelNota->setWordWrap(true);
    FLabelNota->setStyleSheet(u"color: #606060; font-style: italic;"_s);
    cartao->addRow(FLabelNota);
    FCheckOcultarNumero = new QCheckBox(u"&Ocultar parcialmente número do cartão"_s, FGroupCartao);
    FCheckOcultarNumero->setObjectName(u"CheckOcultarNumero"_s);
    cartao->addRow(FCheckOcultarNumero);

    LayoutDetalhes()->addRow(FGroupParcelas);
    LayoutDetalhes()->addRow(FGroupCartao);
    // The chain crosses both groups, leading from the first instalment's value straight to the
    // security code.
    setTabOrder(FRadioParcelasIguais, FRadioValorDiferente);
    setTabOrder(FRadioValorDiferente, FEditValorPrimeiraParcela);
    setTabOrder(FEditValorPrimeiraParcela, FEditCodigoSeguranca);
    setTabOrder(FEditCodigoSeguranca, FCheckOcultarNumero);
    connect(FRadioParcelasIguais, &QRadioButton::toggled, this, [this] { radioAlterado(); });
    connect(FRadioValorDiferente, &QRadioButton::toggled, this, [this] { radioAlterado(); });
    radioAlterado();
    resize(Escalar(420), Escalar(260));
}

void TFormAutorizacaoDebitoParcelamento::Configurar(const TConfigAutorizacaoDebito& Config, bool PermitirValorParcelas)
{
    FConfig = Config;
    // Both the configuration and the caller have to agree: a request for the instalment value with
    // PermitirValorParcelas false hides the group and skips its validation.
    FSolicitarValorParcelas = Config.SolicitarValorParcelas && PermitirValorParcelas;
    setWindowTitle(Config.Informacoes.isEmpty() ? u"Autorização de Débito"_s
                                                : u"Autorização de Débito: "_s + Config.Informacoes);
    FGroupParcelas->setVisible(FSolicitarValorParcelas);
    // Only the code, its label and the note are hidden; the card group itself stays because it
    // also holds the checkbox for hiding the number.
    FLabelCodigoSeguranca->setVisible(Config.SolicitarCodigoSeguranca);
    FEditCodigoSeguranca->setVisible(Config.SolicitarCodigoSeguranca);
    FLabelNota->setVisible(Config.SolicitarCodigoSeguranca);
    // The size is adjusted last, once it is settled which widgets are visible.
    AjustarTamanhoAoLayout(TabDetalhes());
}

void TFormAutorizacaoDebitoParcelamento::radioAlterado()
{
    const bool diferente = FRadioValorDiferente->isChecked();
    FEditValorPrimeiraParcela->setEnabled(diferente);
    FLabelValorPrimeiraParcela->setEnabled(diferente);
    // Focus moves only on a visible form, so the call made during construction just sets the
    // enabled state.
    if (diferente && isVisible())
        FEditValorPrimeiraParcela->setFocus();
}

void TFormAutorizacaoDebitoParcelamento::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // A value left in the field is ignored when equal instalments are chosen or the group was not
    // offered.
    if (!FSolicitarValorParcelas || !FRadioValorDiferente->isChecked())
        return;
    TCurrencyEdit* e = FEditValorPrimeiraParcela;
    if (e->isNull())
        throw EValidationError(MensagemObrigatorio, e);
    if (e->value() <= Currency())
        throw EValidationError(MensagemZero, e);
    // The first instalment has to lie strictly between zero and the total, so that something
    // remains for the others. With a total of 300.00, 299.99 passes while 300.00 is refused with
    // the same message as a larger value.
    if (e->value() >= FConfig.ValorTotal)
        throw EValidationError(MensagemMaior, e);
}

// Answers that were not asked for keep the record's default, even if their widgets hold something.
// It applies the same condition as ValidarEntradas, so after an OK a first instalment returned
// here has passed the range check.
TDadosAutorizacaoDebito TFormAutorizacaoDebitoParcelamento::Dados() const
{
    TDadosAutorizacaoDebito d;
    if (FConfig.SolicitarCodigoSeguranca)
        d.CodigoSeguranca = FEditCodigoSeguranca->text().trimmed();
    if (FSolicitarValorParcelas && FRadioValorDiferente->isChecked())
        d.ValorPrimeiraParcela = FEditValorPrimeiraParcela->value();
    d.MascararNumeroCartao = FCheckOcultarNumero->isChecked();
    return d;
}

bool TFormAutorizacaoDebitoParcelamento::Executar(const TConfigAutorizacaoDebito& Config, bool PermitirValorParcelas,
                                                  TDadosAutorizacaoDebito& Dados)
{
    const std::unique_ptr<TFormAutorizacaoDebitoParcelamento> d(Criar<TFormAutorizacaoDebitoParcelamento>());
    d->Configurar(Config, PermitirValorParcelas);
    // Dados is written only after OK; on cancel the caller's record keeps what it held.
    if (d->exec() != QDialog::Accepted)
        return false;
    // The answers are copied out while the form still exists, as it is destroyed on return.
    Dados = d->Dados();
    return true;
}
