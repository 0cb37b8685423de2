/*
 * Builds the sales settings page and moves its values to and from the parameter manager. The
 * constructor creates the groups of controls and fills the account combos for the current company.
 * LerParametros and GravarParametros use the same parameter names and mirror each other's
 * conversions, so a setting added to one belongs in the other. Validar covers the limits that the
 * controls themselves do not enforce.
 */
#include "sales/ui/FrameConfigVendas.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Currency.h"
#include "sales/ui/FormConfigTexto.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Accepts a rate held either as Currency or as text. Text is trimmed and read with a dot as the
// decimal separator first; the comma is tried only if that fails. Text that neither reading
// accepts, an empty one included, becomes the default Currency, so loading the page does not stop
// on a bad value.
Currency comoTaxa(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    const QString texto = v.toString().trimmed();
    if (auto c = Currency::parse(texto, u'.'))
        return *c;
    if (auto c = Currency::parse(texto, u','))
        return *c;
    return Currency();
}

} // namespace

TFrameConfigVendas::TFrameConfigVendas(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigVendas"_s);
    // Taken once, when the page is built: the three account combos keep the accounts of the
    // company that is current at that moment.
    const QString empresa = GetParamManager().CompanyID().toString();
    // This helper and the next two give each control an object name. The page is the first parent;
    // adding a control to a group's layout moves it under that group.
    const auto combo = [this](const char* nome) {
        auto* c = new TLookupComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumWidth(260);
        return c;
    };
    const auto caixa = [this](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    const auto edit = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };

    // Payer check and the default accounts of cheques and cash.
    auto* grupoContas = new QGroupBox(this);
    grupoContas->setObjectName(u"GroupContas"_s);
    auto* layoutContas = new QFormLayout(grupoContas);
    FcbValidacaoPagante = caixa("cbValidacaoPagante", u"Validar cadastro do pagante"_s);
    layoutContas->addRow(FcbValidacaoPagante);
    FComboContaCheque = combo("ComboContaCheque");
    FCheckBoxLiquidarCheque = caixa("CheckBoxLiquidarCheque", u"Liquidar automaticamente"_s);
    FComboContaDinheiro = combo("ComboContaDinheiro");
    FCheckBoxLiquidarDinheiro = caixa("CheckBoxLiquidarDinheiro", u"Liquidar automaticamente"_s);
    layoutContas->addRow(u"Conta padrão cheque:"_s, FComboContaCheque);
    // The empty label puts the check box in the field column, under the account it refers to.
    layoutContas->addRow(QString(), FCheckBoxLiquidarCheque);
    layoutContas->addRow(u"Conta padrão dinheiro:"_s, FComboContaDinheiro);
    layoutContas->addRow(QString(), FCheckBoxLiquidarDinheiro);
    dxLayoutControlGeral()->addWidget(grupoContas);

    auto* grupoCampos = new QGroupBox(this);
    grupoCampos->setObjectName(u"GroupCamposAdicionais"_s);
    auto* layoutCampos = new QFormLayout(grupoCampos);
    FEditCampoNumeroExterno = edit("EditCampoNumeroExterno");
    FEditCampo1 = edit("EditCampo1");
    FEditCampo2 = edit("EditCampo2");
    layoutCampos->addRow(u"Numero Externo:"_s, FEditCampoNumeroExterno);
    layoutCampos->addRow(u"Campo Adicional 1:"_s, FEditCampo1);
    layoutCampos->addRow(u"Campo Adicional 2:"_s, FEditCampo2);
    auto* dica = new QLabel(u"Informe um título para um campo adicional para ativá-lo no produto da venda."_s, grupoCampos);
    dica->setObjectName(u"LabelDicaCamposAdicionais"_s);
    dica->setWordWrap(true);
    layoutCampos->addRow(dica);
    dxLayoutControlGeral()->addWidget(grupoCampos);

    auto* grupoCartao = new QGroupBox(u"Recebimentos via cartão direto na agência"_s, this);
    grupoCartao->setObjectName(u"GroupCartao"_s);
    auto* layoutCartao = new QFormLayout(grupoCartao);
    FComboContaCartao = combo("ComboContaCartao");
    FEditDiasRecebimentoCartao = edit("EditDiasRecebimentoCartao");
    // The validator and the length limit keep typing to at most two digits. Zero can still be
    // typed here and is refused in Validar.
    FEditDiasRecebimentoCartao->setValidator(new QIntValidator(0, 99, FEditDiasRecebimentoCartao));
    FEditDiasRecebimentoCartao->setMaxLength(2);
    FEditDiasRecebimentoCartao->setMaximumWidth(60);
    // Both card rates are edited as percentages with two decimals, so they share one helper.
    const auto taxa = [this](const char* nome) {
        auto* e = new TCurrencyEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFormato(TFormatoNumero::PercentualDuasDecimais());
        e->setMaximumWidth(100);
        return e;
    };
    FEditTaxaCartaoCredito = taxa("EditTaxaCartaoCredito");
    FEditTaxaCartaoDebito = taxa("EditTaxaCartaoDebito");
    layoutCartao->addRow(u"Conta padrão para crédito dos valores recebidos:"_s, FComboContaCartao);
    layoutCartao->addRow(u"Dias para recebimento do cartão de crédito:"_s, FEditDiasRecebimentoCartao);
    layoutCartao->addRow(u"Taxa quando recebido via crédito:"_s, FEditTaxaCartaoCredito);
    layoutCartao->addRow(u"Taxa quando recebido via débito:"_s, FEditTaxaCartaoDebito);
    dxLayoutControlGeral()->addWidget(grupoCartao);

    auto* grupoTextos = new QGroupBox(u"Texto das Impressões"_s, this);
    grupoTextos->setObjectName(u"GroupTextos"_s);
    auto* layoutTextos = new QFormLayout(grupoTextos);
    FLabelTextoRecibo = new QLabel(u"Alterar Contrato do Recibo"_s, grupoTextos);
    FLabelTextoRecibo->setObjectName(u"LabelTextoRecibo"_s);
    FLabelTextoAutorizacaoDebito = new QLabel(u"Alterar Texto da Autorização de Débito"_s, grupoTextos);
    FLabelTextoAutorizacaoDebito->setObjectName(u"LabelTextoAutorizacaoDebito"_s);
    layoutTextos->addRow(FLabelTextoRecibo);
    layoutTextos->addRow(FLabelTextoAutorizacaoDebito);
    dxLayoutControlGeral()->addWidget(grupoTextos);
    dxLayoutControlGeral()->addStretch(1);

    // Cheques and cash may go to the account kinds of tcCorrenteCaixa, while the card combo below
    // is limited to tcCorrente. All three lists are fixed, so an account is picked, not typed.
    TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(FComboContaCheque, TTipoConta::tcCorrenteCaixa,
                                                           ocComboListaFixa, empresa);
    TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(FComboContaDinheiro, TTipoConta::tcCorrenteCaixa,
                                                           ocComboListaFixa, empresa);
    TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(FComboContaCartao, TTipoConta::tcCorrente,
                                                           ocComboListaFixa, empresa);
    // The callback captures the page, so it must not run after the page is gone. Calling window()
    // inside it finds the top-level window at the time of the click; in the constructor the page
    // may not be inside its final window yet.
    TConfiguradorLabelLink::Configurar(FLabelTextoRecibo,
                                       [this] { TFormConfigTexto::Executar(u"Recibo"_s, u"TextoRecibo"_s, window()); });
    TConfiguradorLabelLink::Configurar(FLabelTextoAutorizacaoDebito, [this] {
        TFormConfigTexto::Executar(u"Autorização de Débito"_s, u"TextoAutorizacaoDebito"_s, window());
    });
}

void TFrameConfigVendas::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    const auto valor = [&p](const char* nome) { return p.GetParamValue(QString::fromLatin1(nome)); };
    // An empty stored text means that no account was chosen, and the combo expects a null value
    // for that. GravarParametros turns null back into an empty text.
    const auto conta = [](const QVariant& v) { return v.toString().isEmpty() ? QVariant() : v; };
    FcbValidacaoPagante->setChecked(valor("ValidarPagante").toBool());
    FComboContaCheque->setValue(conta(valor("ContaPadraoCheque")));
    FCheckBoxLiquidarCheque->setChecked(valor("LiquidarCheque").toBool());
    FComboContaDinheiro->setValue(conta(valor("ContaPadraoDinheiro")));
    FCheckBoxLiquidarDinheiro->setChecked(valor("LiquidarDinheiro").toBool());
    FEditCampoNumeroExterno->setText(valor("TituloNumeroExterno").toString());
    FEditCampo1->setText(valor("TituloAdicional1").toString());
    FEditCampo2->setText(valor("TituloAdicional2").toString());
    FComboContaCartao->setValue(conta(valor("ContaPadraoCartao")));
    // A missing or non-numeric setting converts to 0 and appears as "0", which Validar then
    // refuses until a number of days is entered.
    FEditDiasRecebimentoCartao->setText(QString::number(valor("DiasRecebimentoCredito").toInt()));
    // The rates pass through comoTaxa because the stored value may arrive as text.
    FEditTaxaCartaoCredito->setValue(comoTaxa(valor("TaxaCartaoCredito")));
    FEditTaxaCartaoDebito->setValue(comoTaxa(valor("TaxaCartaoDebito")));
}

void TFrameConfigVendas::Validar()
{
    TFrameBaseConfig::Validar();
    // An empty edit converts to 0 and is refused like a typed zero: "" and "0" throw, "1" and "30"
    // pass. Together with the two-digit limit, this leaves 1 to 99.
    if (FEditDiasRecebimentoCartao->text().trimmed().toInt() <= 0)
        throw EValidationError(u"Dias para recebimento do cartão de crédito deve ser maior que 0."_s,
                               FEditDiasRecebimentoCartao);
    // Compared with a default Currency, which is zero. A rate of exactly 0 is accepted, for cards
    // received without a fee; only negative rates are refused.
    if (FEditTaxaCartaoCredito->value() < Currency())
        throw EValidationError(u"Taxa Cartão Crédito deve ser maior ou igual a 0"_s, FEditTaxaCartaoCredito);
    if (FEditTaxaCartaoDebito->value() < Currency())
        throw EValidationError(u"Taxa Cartão Débito deve ser maior ou igual a 0"_s, FEditTaxaCartaoDebito);
}

// Checks nothing itself, so the limits on days and rates hold in the stored parameters only if
// Validar passed first.
void TFrameConfigVendas::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    const auto gravar = [&p](const char* nome, const QVariant& v) { p.SetParamValue(QString::fromLatin1(nome), v); };
    // No account is stored as an empty text, which LerParametros reads back as a null value.
    const auto conta = [](const TLookupComboBox* c) { return c->Value().isNull() ? QString() : c->Value().toString(); };
    gravar("ValidarPagante", FcbValidacaoPagante->isChecked());
    gravar("ContaPadraoCheque", conta(FComboContaCheque));
    gravar("LiquidarCheque", FCheckBoxLiquidarCheque->isChecked());
    gravar("ContaPadraoDinheiro", conta(FComboContaDinheiro));
    gravar("LiquidarDinheiro", FCheckBoxLiquidarDinheiro->isChecked());
    gravar("TituloNumeroExterno", FEditCampoNumeroExterno->text());
    gravar("TituloAdicional1", FEditCampo1->text());
    gravar("TituloAdicional2", FEditCampo2->text());
    gravar("ContaPadraoCartao", conta(FComboContaCartao));
    // Saved as a number, not as the typed text, so "07" is stored as 7 and shown as "7" next time.
    gravar("DiasRecebimentoCredito", FEditDiasRecebimentoCartao->text().trimmed().toInt());
    // Stored as a Currency inside the variant, the form that comoTaxa returns unchanged without
    // parsing any text.
    gravar("TaxaCartaoCredito", QVariant::fromValue(FEditTaxaCartaoCredito->value()));
    gravar("TaxaCartaoDebito", QVariant::fromValue(FEditTaxaCartaoDebito->value()));
}
