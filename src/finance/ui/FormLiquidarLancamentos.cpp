/*
 * Asks for the data needed to settle entries and collects it in FDadosLiquidacao. The first show
 * runs Preparar, which fills the lists and applies the presets. From then on the account drives
 * the dialog: contaAlterada sets the payment methods and exchange rates, and aplicarLayout shows
 * the fields that fit the method. FAtualizando mutes the signal handlers while code changes the
 * editors. ValidarEntradas checks the input and AoConfirmar copies it, except in sale data mode,
 * where FDadosLiquidacao stays untouched.
 */
#include "finance/ui/FormLiquidarLancamentos.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/MoedaDataClient.h"
#include "finance/TipoConta.h"
#include "finance/ui/ConfiguradorLookupComboBoxFormaPagamento.h"
#include "forms/DecimalFixo.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/CartaoCreditoConsts.h"
#include "registers/EmpresaDisponiveis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

using namespace Qt::StringLiterals;

// When set, this takes the place of the modal loop in ExibirModal and supplies its result.
std::function<TModalResult(TFormLiquidarLancamentos&)> TFormLiquidarLancamentos::Exibir;

namespace {

// Divides the units by the power of ten of the decimals: 54321 units with 4 decimals give 5.4321.
// A missing rate gives 0.0.
double liqDialogoTaxa(const std::optional<TDecimalFixo>& v)
{
    return v ? double(v->unidades()) / std::pow(10.0, v->casas()) : 0.0;
}

// Passes only text that converts to an int, so a number above 2147483647 is refused as well. That
// lets AoConfirmar call toInt without checking the result.
bool liqSomenteDigitos(const QString& t)
{
    bool ok = false;
    t.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TFormLiquidarLancamentos::TFormLiquidarLancamentos(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormLiquidarLancamentos"_s);
    setWindowTitle(u"Liquidar Lançamentos"_s);
    QWidget* pagina = TabDetalhes();
    QFormLayout* l = LayoutDetalhes();

    EditData = new TDateEditNulo(pagina);
    EditData->setObjectName(u"EditData"_s);
    l->addRow(u"Data da movimentação:"_s, EditData);
    ComboConta = new TLookupComboBox(pagina);
    ComboConta->setObjectName(u"ComboConta"_s);
    ComboConta->setMinimumWidth(Escalar(260));
    l->addRow(u"Conta:"_s, ComboConta);
    ComboFormaPagamento = new TLookupComboBox(pagina);
    ComboFormaPagamento->setObjectName(u"ComboFormaPagamento"_s);
    l->addRow(u"Forma de Pagamento:"_s, ComboFormaPagamento);

    GrupoCheque = new QWidget(pagina);
    GrupoCheque->setObjectName(u"GrupoCheque"_s);
    auto* cheque = new QFormLayout(GrupoCheque);
    cheque->setContentsMargins(0, 0, 0, 0);
    EditChequeNumero = new QLineEdit(GrupoCheque);
    EditChequeNumero->setObjectName(u"EditChequeNumero"_s);
    EditBanco = new QLineEdit(GrupoCheque);
    EditBanco->setObjectName(u"EditBanco"_s);
    EditBanco->setMaxLength(3);
    EditCPFCNPJ = new QLineEdit(GrupoCheque);
    EditCPFCNPJ->setObjectName(u"EditCPFCNPJ"_s);
    EditCPFCNPJ->setPlaceholderText(u"opcional"_s);
    EditCPFCNPJ->setMaxLength(15);
    cheque->addRow(u"Cheque Nº:"_s, EditChequeNumero);
    cheque->addRow(u"Banco:"_s, EditBanco);
    cheque->addRow(u"CPF/CNPJ:"_s, EditCPFCNPJ);
    l->addRow(GrupoCheque);

    EditCambio = new TCurrencyEdit(pagina);
    EditCambio->setObjectName(u"EditCambio"_s);
    EditCambio->setFormato(TFormatoNumero::Cambio());
    l->addRow(u"Câmbio:"_s, EditCambio);
    EditCambioReferencia = new TCurrencyEdit(pagina);
    EditCambioReferencia->setObjectName(u"EditCambioReferencia"_s);
    EditCambioReferencia->setFormato(TFormatoNumero::Cambio());
    // Kept in a member, unlike the other row labels, because atualizarCambios rewrites its text
    // with the account's currency.
    LabelCambioReferencia = new QLabel(u"Câmbio referência:"_s, pagina);
    l->addRow(LabelCambioReferencia, EditCambioReferencia);

    GrupoDadosLiquidacao = new QGroupBox(u"Dados da liquidação"_s, pagina);
    GrupoDadosLiquidacao->setObjectName(u"GrupoDadosLiquidacao"_s);
    auto* cartao = new QFormLayout(GrupoDadosLiquidacao);
    ComboOperadora = new QComboBox(GrupoDadosLiquidacao);
    ComboOperadora->setObjectName(u"ComboOperadora"_s);
    ComboOperadora->setEditable(true);
    EditUltimosDigitos = new QLineEdit(GrupoDadosLiquidacao);
    EditUltimosDigitos->setObjectName(u"EditUltimosDigitos"_s);
    EditUltimosDigitos->setMaxLength(4);
    cartao->addRow(u"Operadora:"_s, ComboOperadora);
    cartao->addRow(u"4 últimos dígitos:"_s, EditUltimosDigitos);
    l->addRow(GrupoDadosLiquidacao);

    EditAutorizacao = new QLineEdit(pagina);
    EditAutorizacao->setObjectName(u"EditAutorizacao"_s);
    l->addRow(u"Autorização:"_s, EditAutorizacao);
    SpinParcelas = new QSpinBox(pagina);
    SpinParcelas->setObjectName(u"SpinParcelas"_s);
    SpinParcelas->setRange(1, 99);
    SpinParcelas->setValue(1);
    l->addRow(u"Parcelas:"_s, SpinParcelas);
    CheckDadosVenda = new QCheckBox(u"Liquidar usando dados da venda"_s, pagina);
    CheckDadosVenda->setObjectName(u"CheckDadosVenda"_s);
    l->addRow(CheckDadosVenda);

    for (QWidget* w : std::initializer_list<QWidget*>{ComboFormaPagamento, GrupoCheque, EditCambio, EditCambioReferencia,
                                                      GrupoDadosLiquidacao})
        mostrar(w, false);

    connect(ComboConta, &TLookupComboBox::valueChanged, this, [this] {
        if (!FAtualizando)
            contaAlterada(true);
    });
    connect(ComboFormaPagamento, &TLookupComboBox::valueChanged, this, [this] {
        if (!FAtualizando)
            aplicarLayout();
    });
    connect(CheckDadosVenda, &QCheckBox::toggled, this, [this](bool marcado) {
        if (FAtualizando)
            return;
        // The account has not changed, so contaAlterada gets false and keeps FContaPrevisao. The
        // call is needed because the payment method row also depends on this mode.
        FLiquidarUsandoDadosVenda = marcado;
        contaAlterada(false);
        aplicarLayout();
    });
    resize(Escalar(420), Escalar(260));
}

TFormLiquidarLancamentos::~TFormLiquidarLancamentos() = default;

// Read straight from the editor, so the date is available even in sale data mode, where
// AoConfirmar stores nothing.
QDate TFormLiquidarLancamentos::DataLiquidacao() const { return EditData->data(); }

TModalResult TFormLiquidarLancamentos::ExibirModal()
{
    if (Exibir)
        return Exibir(*this);
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void TFormLiquidarLancamentos::showEvent(QShowEvent* event)
{
    // Called at each show, but FPreparado lets it work only once, so a second show keeps what the
    // user entered.
    Preparar();
    TFormBaseDialog::showEvent(event);
}

void TFormLiquidarLancamentos::mostrar(QWidget* Editor, bool Visivel)
{
    LayoutDetalhes()->setRowVisible(Editor, Visivel);
}

bool TFormLiquidarLancamentos::ItemVisivel(QWidget* Editor) const
{
    // A hidden row hides its editor; the dialog itself may not be shown yet.
    return !Editor->isHidden();
}

// The order of steps matters: aplicarLayout clears the cheque and card fields, so it has to run
// before they are loaded from FDadosLiquidacao. The other way round the presets would be lost.
void TFormLiquidarLancamentos::Preparar()
{
    if (FPreparado)
        return;
    FPreparado = true;
    FAtualizando = true;
    configurarControles();
    if (!FContaPrevisao.isEmpty()) {
        ComboConta->setValue(FContaPrevisao);
        // The guard is lifted for this call because an account missing from the list makes
        // contaAlterada clear the combo and return, leaving it to the combo's own signal to come
        // back and lay out the empty state.
        FAtualizando = false;
        contaAlterada(true);
        FAtualizando = true;
        // contaAlterada empties the method, so the preset goes in afterwards, and only if its row
        // shows: a card account already has its method fixed, and sale data mode asks for none.
        if (!FFormaPagamento.isEmpty() && ItemVisivel(ComboFormaPagamento))
            ComboFormaPagamento->setValue(FFormaPagamento);
    }
    CheckDadosVenda->setChecked(FLiquidarUsandoDadosVenda);
    // The row depends on the mode at opening time only. It stays after the user unticks the box,
    // so the mode can be switched back on.
    mostrar(CheckDadosVenda, FLiquidarUsandoDadosVenda);
    FAtualizando = false;
    aplicarLayout();
    EditData->setData(QDate::currentDate());
    const TDadosLiquidacao& d = FDadosLiquidacao;
    EditChequeNumero->setText(d.NumeroCheque != 0 ? QString::number(d.NumeroCheque) : QString());
    EditBanco->setText(d.Banco);
    EditCPFCNPJ->setText(d.CPJCNPJ);
    ComboOperadora->setCurrentText(d.Operadora);
    EditUltimosDigitos->setText(d.UltimosQuatroDigitos);
    EditAutorizacao->setText(d.Autorizacao);
}

void TFormLiquidarLancamentos::configurarControles()
{
    ConfigurarContas();
    ConfigurarFormasPagamento(QString());
    ComboOperadora->clear();
    ComboOperadora->addItems(OperadorasCartao());
}

// Merges the companies of both permissions, each one once: 1, 2 and 2, 3 give 1, 2, 3. Card
// accounts are filtered out unless FMostrarContasCartao is set; a preset account that is filtered
// out here is later dropped by contaAlterada.
void TFormLiquidarLancamentos::ConfigurarContas()
{
    // Receivable companies first, then payable ones: the account list of both.
    QStringList empresas = TEmpresasDisponiveis::Lista(QString::fromLatin1(TDmFinanceiro::PermissaoLiquidarContaReceber));
    for (const QString& e : TEmpresasDisponiveis::Lista(QString::fromLatin1(TDmFinanceiro::PermissaoLiquidarContaPagar)))
        if (!empresas.contains(e))
            empresas << e;
    FContaLookup = TDmConta::Clonar(this);
    FContaLookup->FiltrarContasEmpresas(empresas);
    FContas = FContaLookup->cdsContaLookup();
    if (!FMostrarContasCartao)
        FContas->AddFilter(FContaLookup->LOOKUP_TIPO, fcNotEqual, QString::fromLatin1(TipoConta::CartaoCredito), qoAND);
    TConfiguradorLookupComboBox::Executar(ComboConta, FContas, ocComboListaFixa);
}

void TFormLiquidarLancamentos::ConfigurarFormasPagamento(const QString& TipoConta)
{
    TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoFinanceiro(ComboFormaPagamento, TipoConta);
}

// An empty MoedaDestino selects the lookup by one currency, which atualizarCambios uses for the
// reference rate.
std::optional<TDecimalFixo> TFormLiquidarLancamentos::UltimoCambio(const QString& Moeda, const QString& MoedaDestino)
{
    TDmMoedaClient* moedas = GetLookup().Obter<TDmMoedaClient>();
    return MoedaDestino.isEmpty() ? moedas->ObterUltimoValorCambio(Moeda)
                                  : moedas->ObterUltimoValorCambio(Moeda, MoedaDestino);
}

// Walks the account list to the row of FContaPrevisao and reads one field. The result is empty
// when no account is chosen, the list is not open, a field is missing or no row matches;
// ContaCartao is then false.
QString TFormLiquidarLancamentos::campoConta(const char* Campo) const
{
    if (FContaPrevisao.isEmpty() || !FContas || !FContas->Active())
        return {};
    TField* id = FContas->FindField(u"CONTA_ID"_s);
    TField* campo = FContas->FindField(QString::fromLatin1(Campo));
    if (!id || !campo)
        return {};
    QString valor;
    TDataSetHelper::ForEach(*FContas, [&](bool& parar) {
        if (id->AsString() == FContaPrevisao) {
            valor = campo->AsString().trimmed();
            parar = true;
        }
    });
    return valor;
}

QString TFormLiquidarLancamentos::moedaConta() const { return campoConta("MOEDA"); }

QString TFormLiquidarLancamentos::formaPagamento() const
{
    return ComboFormaPagamento->Value().isNull() ? QString() : ComboFormaPagamento->Value().toString();
}

bool TFormLiquidarLancamentos::ContaCartao() const
{
    return campoConta("TIPO") == QLatin1String(TipoConta::CartaoCredito);
}

// Redoes everything that depends on the account. With Completo the account is first taken from the
// combo; without it the current one is kept. The chosen method is then dropped, since the list of
// methods is set up again for the account's type.
void TFormLiquidarLancamentos::contaAlterada(bool Completo)
{
    if (Completo) {
        FContaPrevisao = ComboConta->Value().isNull() ? QString() : ComboConta->Value().toString();
        if (!FContaPrevisao.isEmpty() && ComboConta->RowOf(FContaPrevisao) < 0) {
            FContaPrevisao.clear();
            ComboConta->setValue(QVariant());
            return;
        }
    }
    const bool escolhida = !FContaPrevisao.isEmpty();
    const bool cartao = ContaCartao();
    const bool antes = FAtualizando;
    FAtualizando = true;
    if (escolhida)
        ConfigurarFormasPagamento(campoConta("TIPO"));
    ComboFormaPagamento->setValue(QVariant());
    mostrar(ComboFormaPagamento, !FLiquidarUsandoDadosVenda && escolhida && !cartao);
    mostrar(EditData, !cartao);
    // A card account hides both the date and the method rows, so their values are set here: today
    // and credit card.
    if (cartao) {
        ComboFormaPagamento->setValue(QString::fromLatin1(TDmFormaPagamento::CartaoCredito));
        EditData->setData(QDate::currentDate());
    }
    // Goes back to the earlier value, not simply to false, so a caller that was already muting the
    // signals stays muted.
    FAtualizando = antes;
    atualizarCambios();
    aplicarLayout();
}

// A rate shows only where there is something to convert. An account in USD settled in BRL shows
// both rows, one in BRL settled in USD shows EditCambio alone, and BRL settled in BRL shows
// neither.
void TFormLiquidarLancamentos::atualizarCambios()
{
    const QString moeda = moedaConta();
    const bool escolhida = !FContaPrevisao.isEmpty();
    mostrar(EditCambio, escolhida && moeda != FMoedaLiquidacao);
    mostrar(EditCambioReferencia, escolhida && moeda != u"BRL"_s);
    LabelCambioReferencia->setText(u"Valor de 1 %1 em %2:"_s.arg(moeda, u"BRL"_s));
    if (!escolhida)
        return;
    EditCambioReferencia->setValorDecimal(UltimoCambio(moeda, QString()));
    EditCambio->setValorDecimal(UltimoCambio(moeda, FMoedaLiquidacao));
}

// Outside sale data mode a cheque brings the cheque group, credit the card group and the
// authorization, debit the card group alone. A card account shows the installments instead.
void TFormLiquidarLancamentos::aplicarLayout()
{
    const QString forma = formaPagamento();
    const bool cartaoConta = ContaCartao();
    const bool cheque = forma == QLatin1String(TDmFormaPagamento::Cheque);
    const bool credito = forma == QLatin1String(TDmFormaPagamento::CartaoCredito);
    const bool debito = forma == QLatin1String(TDmFormaPagamento::CartaoDebito);
    if (FLiquidarUsandoDadosVenda) {
        for (QWidget* w : std::initializer_list<QWidget*>{ComboFormaPagamento, GrupoCheque, GrupoDadosLiquidacao,
                                                          EditAutorizacao, SpinParcelas})
            mostrar(w, false);
    } else {
        mostrar(ComboConta, true);
        mostrar(GrupoCheque, cheque);
        mostrar(GrupoDadosLiquidacao, (credito || debito) && !cartaoConta);
        mostrar(EditAutorizacao, credito && !cartaoConta);
        mostrar(SpinParcelas, cartaoConta);
    }
    // Values typed for the earlier method are wiped, so they cannot be stored under the new one.
    // Code that presets these fields must do so after this call.
    ComboOperadora->setCurrentText(QString());
    EditUltimosDigitos->clear();
    EditChequeNumero->clear();
    EditBanco->clear();
    EditCPFCNPJ->clear();
    EditAutorizacao->clear();
    SpinParcelas->setValue(1);
    adjustSize();
}

void TFormLiquidarLancamentos::ValidarEntradas()
{
    // Taking the focus away lets an editor that commits on focus loss hand over its pending text
    // before it is read.
    if (QWidget* foco = focusWidget())
        foco->clearFocus();
    TFormBaseDialog::ValidarEntradas();
    if (!ContaCartao() && EditData->data().isNull())
        throw EValidationError(u"Informe a data de liquidação."_s, EditData);
    if (FContaPrevisao.isEmpty())
        throw EValidationError(u"Informe uma conta."_s, ComboConta);
    // The checks below concern the method and the cheque, whose rows are hidden in this mode.
    if (FLiquidarUsandoDadosVenda)
        return;
    const QString numero = EditChequeNumero->text().trimmed();
    if (formaPagamento() == QLatin1String(TDmFormaPagamento::Cheque) && numero.isEmpty())
        throw EValidationError(u"Número do cheque é obrigatório para a forma de pagamento cheque."_s, ComboFormaPagamento);
    if (!numero.isEmpty() && !liqSomenteDigitos(numero))
        throw EValidationError(u"Número do cheque deve possuir somente números."_s, EditChequeNumero);
}

void TFormLiquidarLancamentos::AoConfirmar()
{
    if (FLiquidarUsandoDadosVenda)
        return;
    TDadosLiquidacao& d = FDadosLiquidacao;
    d.Data = EditData->data();
    d.ContaID = FContaPrevisao;
    d.Parcelas = SpinParcelas->value();
    const QString moeda = moedaConta();
    // 0.0 is stored when there is nothing to convert. The hidden editor may still hold a rate
    // loaded by atualizarCambios, so the currencies are compared again instead of trusting the
    // editor.
    d.Cambio = moeda != FMoedaLiquidacao ? liqDialogoTaxa(EditCambio->valorDecimal()) : 0.0;
    d.CambioReferencia = moeda == u"BRL"_s ? 0.0 : liqDialogoTaxa(EditCambioReferencia->valorDecimal());
    const QString forma = formaPagamento();
    // Without a method only the date, account, installments and rates are stored; the cheque and
    // card fields are not copied.
    if (forma.isEmpty())
        return;
    d.FormaPagamentoID = forma;
    if (const QString numero = EditChequeNumero->text().trimmed(); !numero.isEmpty())
        d.NumeroCheque = numero.toInt();
    d.Banco = EditBanco->text();
    d.CPJCNPJ = EditCPFCNPJ->text();
    d.Operadora = ComboOperadora->currentText();
    d.UltimosQuatroDigitos = EditUltimosDigitos->text();
    d.Autorizacao = EditAutorizacao->text();
}
