/*
 * Builds the finance page of the company's settings and moves values between its controls and the
 * TParamManager. The constructor creates the controls and records the category pickers in
 * FSeletores, which loading, lookup and saving then walk. LerParametros fills the controls,
 * Validar throws EValidationError at the first bad one, and GravarParametros writes them back
 * without validating, storing 0 for a day limit it cannot read. What is shown or enabled follows
 * from the printer type and the check boxes through atualizarPorta and atualizarBloqueios, which
 * run on the controls' signals and again after construction and loading.
 */
#include "finance/ui/FrameConfigFinanceiro.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/Fintech.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Currency.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// These texts are the values stored in PadraoImpressaoCheque as well as the combo's item values;
// changing one would orphan settings already saved.
const QString ImpressoraMatricial = u"icMatricial"_s;
const QString ImpressoraBematech = u"icBematechDP20"_s;

// The six pickers written first, then the card fee's, as the settings are stored.
const char* const CategoriaTaxaCartao = "CategoriaPadraoTaxaCartao";

// A null or non-numeric setting converts to 0 and shows as "0", which diasValidos accepts.
QString textoDias(const QVariant& v) { return QString::number(v.toLongLong()); }

// A whole number of days from 0 up to the largest integer; nothing else.
bool diasValidos(const QLineEdit* Edit, qint64* Dias = nullptr)
{
    // Empty text, letters or a number too long for 64 bits leave ok false. On refusal Dias keeps
    // its former content, so a caller has to test the result before using it.
    bool ok = false;
    const qint64 d = Edit->text().trimmed().toLongLong(&ok);
    // The upper bound lets GravarParametros narrow the number to int without loss: "2147483647"
    // passes, "2147483648" is refused.
    if (!ok || d < 0 || d > std::numeric_limits<qint32>::max())
        return false;
    if (Dias)
        *Dias = d;
    return true;
}

} // namespace

TFrameConfigFinanceiro::TFrameConfigFinanceiro(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigFinanceiro"_s);

    auto* grupoCategorias = new QGroupBox(u"Categorias Padrão"_s, this);
    grupoCategorias->setObjectName(u"GroupCategorias"_s);
    auto* layoutCategorias = new QFormLayout(grupoCategorias);
    adicionarSeletor(layoutCategorias, u"Acréscimo Cobrado:"_s, u"CategoriaPadraoAcrescimo"_s, u"R"_s);
    adicionarSeletor(layoutCategorias, u"Desconto Concedido:"_s, u"CategoriaPadraoDesconto"_s, u"D"_s);
    adicionarSeletor(layoutCategorias, u"Acréscimo Pago:"_s, u"CategoriaAcrescimoPago"_s, u"D"_s);
    adicionarSeletor(layoutCategorias, u"Desconto Recebido:"_s, u"CategoriaDescontoRecebido"_s, u"R"_s);
    adicionarSeletor(layoutCategorias, u"Taxa de Cobrança:"_s, u"CategoriaPadraoTaxaCobranca"_s, u"R"_s);
    adicionarSeletor(layoutCategorias, u"Taxa do Banco:"_s, u"CategoriaPadraoTaxaBanco"_s, u"D"_s);
    // Passes no type, so this picker stays unfiltered. The name comes from the constant because
    // Validar and GravarParametros look the picker up by it.
    adicionarSeletor(layoutCategorias, u"Taxa do cartão de crédito/débito:"_s, QString::fromLatin1(CategoriaTaxaCartao),
                     QString());
    dxLayoutControlGeral()->addWidget(grupoCategorias);

    auto* grupoImpressao = new QGroupBox(u"Impressão de Cheque"_s, this);
    grupoImpressao->setObjectName(u"GroupImpressaoCheque"_s);
    FLayoutImpressao = new QFormLayout(grupoImpressao);
    ComboTipoImpressora = new TImageComboBox(grupoImpressao);
    ComboTipoImpressora->setObjectName(u"ComboTipoImpressora"_s);
    TConfiguradorImageComboBox::Configurar(ComboTipoImpressora);
    TConfiguradorImageComboBox::Adicionar(ComboTipoImpressora, ImpressoraMatricial, u"Matricial"_s);
    TConfiguradorImageComboBox::Adicionar(ComboTipoImpressora, ImpressoraBematech, u"Bematech DP-20"_s);
    ComboTipoImpressora->setMinimumWidth(200);
    ComboTipoImpressora->setMaximumWidth(260);
    ComboPortaImpressora = new QComboBox(grupoImpressao);
    ComboPortaImpressora->setObjectName(u"ComboPortaImpressora"_s);
    ComboPortaImpressora->setMaximumWidth(120);
    ComboPortaImpressora->addItems({u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s, u"LPT1"_s, u"LPT2"_s});
    FLayoutImpressao->addRow(u"Tipo de Impressora:"_s, ComboTipoImpressora);
    FLayoutImpressao->addRow(u"Porta Impressora:"_s, ComboPortaImpressora);
    dxLayoutControlGeral()->addWidget(grupoImpressao);
    // Connected once both combos are filled and placed: filling a list can already change the
    // current index, and atualizarPorta needs the port's row to be in FLayoutImpressao.
    connect(ComboTipoImpressora, &QComboBox::currentIndexChanged, this, [this] { atualizarPorta(); });

    GroupBloqueios = new QGroupBox(u"Bloqueios"_s, this);
    GroupBloqueios->setObjectName(u"GroupBloqueios"_s);
    auto* layoutBloqueios = new QFormLayout(GroupBloqueios);
    const auto caixa = [this](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, GroupBloqueios);
        c->setObjectName(QString::fromLatin1(nome));
        // One toggle refreshes all three edits, so the boxes and edits must all exist before a box
        // changes state; an earlier toggle would reach a null pointer.
        connect(c, &QCheckBox::toggled, this, [this] { atualizarBloqueios(); });
        return c;
    };
    const auto dias = [this](const char* nome) {
        auto* e = new QLineEdit(GroupBloqueios);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(100);
        return e;
    };
    CheckBloquearAcrescimoDesconto = caixa("CheckBloquearAcrescimoDesconto", u"Bloquear descontos/acréscimos maiores que:"_s);
    EditBloquearAcrescimoDescontoValor = new TCurrencyEdit(GroupBloqueios);
    EditBloquearAcrescimoDescontoValor->setObjectName(u"EditBloquearAcrescimoDescontoValor"_s);
    EditBloquearAcrescimoDescontoValor->setMaximumWidth(100);
    CheckBloquearDiasMovimentacao = caixa("CheckBloquearDiasMovimentacao",
                                          u"Bloquear alteração da data de movimentação quando diferença de dias for maior que:"_s);
    EditBloquearDiasMovimentacaoValor = dias("EditBloquearDiasMovimentacaoValor");
    CheckBloquearDiasVencimento = caixa("CheckBloquearDiasVencimento",
                                        u"Bloquear alteração da data de vencimento quando diferença de dias for maior que:"_s);
    EditBloquearDiasVencimentoValor = dias("EditBloquearDiasVencimentoValor");
    layoutBloqueios->addRow(CheckBloquearAcrescimoDesconto, EditBloquearAcrescimoDescontoValor);
    layoutBloqueios->addRow(CheckBloquearDiasMovimentacao, EditBloquearDiasMovimentacaoValor);
    layoutBloqueios->addRow(CheckBloquearDiasVencimento, EditBloquearDiasVencimentoValor);
    dxLayoutControlGeral()->addWidget(GroupBloqueios);
    // Without the authorization service or the permission the group is hidden, but its fields are
    // still loaded, validated and saved, so the stored locks are written back.
    const auto autorizacao = TAppRegistry::Instance().TryGet<IAutorizacao>(QString::fromLatin1(IAutorizacao::IID));
    GroupBloqueios->setVisible(autorizacao &&
                               autorizacao->HasPermission(QString::fromLatin1(PermissaoConfigurarBloqueios), QString()));

    auto* grupoConta = new QGroupBox(u"Conta padrão"_s, this);
    grupoConta->setObjectName(u"GroupContaPadrao"_s);
    auto* layoutConta = new QFormLayout(grupoConta);
    ComboContaPrevisao = new TLookupComboBox(grupoConta);
    ComboContaPrevisao->setObjectName(u"ComboContaPrevisao"_s);
    ComboContaPrevisao->setMinimumWidth(260);
    layoutConta->addRow(u"Conta previsão padrão:"_s, ComboContaPrevisao);
    dxLayoutControlGeral()->addWidget(grupoConta);

    auto* grupoPJBank = new QGroupBox(u"Conta PJBank"_s, this);
    grupoPJBank->setObjectName(u"GroupContaPJBank"_s);
    auto* layoutPJBank = new QVBoxLayout(grupoPJBank);
    LabelContaPJBank = new QLabel(u"Configurar emissão de boletos"_s, grupoPJBank);
    LabelContaPJBank->setObjectName(u"LabelContaPJBank"_s);
    layoutPJBank->addWidget(LabelContaPJBank);
    dxLayoutControlGeral()->addWidget(grupoPJBank);
    dxLayoutControlGeral()->addStretch(1);

    // The company is read once, here; the list of accounts is not set up again by LerParametros.
    TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(ComboContaPrevisao, TTipoConta::tcTodos, ocComboListaFixa,
                                                           GetParamManager().CompanyID().toString());
    TConfiguradorLabelLink::ConfigurarMagicLink(LabelContaPJBank,
                                                TFintech::GerarURLCadastrarCobranca(TContaCobrancaTipo::ccPJBank));
    // No signal has fired for the initial state: the boxes start unticked without a toggle, so
    // without these calls the limit edits would begin enabled.
    atualizarPorta();
    atualizarBloqueios();
}

// Adds one labelled picker bound to the setting Param and records it for the loops over
// FSeletores. Layout must already be installed on its group box, because the picker takes its
// parent, and so its owner, from there. The object name is derived from the setting:
// "CategoriaPadraoDesconto" gives "FrameCategoriaPadraoDesconto".
TFrameCategoriaSelecao* TFrameConfigFinanceiro::adicionarSeletor(QFormLayout* Layout, const QString& Rotulo,
                                                                 const QString& Param, const QString& Tipo)
{
    auto* frame = new TFrameCategoriaSelecao(Layout->parentWidget());
    frame->setObjectName(u"Frame"_s + Param);
    if (!Tipo.isEmpty())
        frame->FiltrarTipo(Tipo);
    frame->setMinimumWidth(320);
    Layout->addRow(Rotulo, frame);
    // The order of insertion is also the order in which GravarParametros writes the categories,
    // apart from the card fee. The vector only points at the frame and does not own it.
    FSeletores.push_back({Param, frame});
    return frame;
}

// Searches linearly and ignores case, so "categoriapadraodesconto" finds the picker of
// "CategoriaPadraoDesconto".
TFrameCategoriaSelecao* TFrameConfigFinanceiro::Seletor(const QString& Param) const
{
    for (const TSeletor& s : FSeletores)
        if (s.Param.compare(Param, Qt::CaseInsensitive) == 0)
            return s.Frame;
    return nullptr;
}

// Asks about visibility relative to this frame, so the answer is right even while the frame itself
// is not on screen; isVisible() would then be false.
bool TFrameConfigFinanceiro::PortaVisivel() const { return ComboPortaImpressora->isVisibleTo(this); }

void TFrameConfigFinanceiro::atualizarPorta()
{
    // Hides the label together with the field. The port stays selected while hidden, and
    // GravarParametros still stores it.
    FLayoutImpressao->setRowVisible(ComboPortaImpressora, ComboTipoImpressora->Value().toString() == ImpressoraBematech);
}

void TFrameConfigFinanceiro::atualizarBloqueios()
{
    // Unticking disables an edit but keeps its content, which Validar still checks and
    // GravarParametros still saves.
    EditBloquearAcrescimoDescontoValor->setEnabled(CheckBloquearAcrescimoDesconto->isChecked());
    EditBloquearDiasMovimentacaoValor->setEnabled(CheckBloquearDiasMovimentacao->isChecked());
    EditBloquearDiasVencimentoValor->setEnabled(CheckBloquearDiasVencimento->isChecked());
}

void TFrameConfigFinanceiro::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    const auto valor = [&p](const char* nome) { return p.GetParamValue(QString::fromLatin1(nome)); };
    for (const TSeletor& s : FSeletores) {
        const QVariant v = p.GetParamValue(s.Param);
        // A null setting leaves the picker as it is rather than clearing it; an empty text that is
        // not null is passed on.
        if (!v.isNull())
            s.Frame->SetCategoriaID(v.toString());
    }
    ComboTipoImpressora->setValue(valor("PadraoImpressaoCheque").toString());
    // The list is not editable, so a stored port that matches no item changes nothing: on a first
    // load "COM1", the first item, stays selected.
    ComboPortaImpressora->setCurrentText(valor("PortaImpressoraCheque").toString());
    const QString conta = valor("ContaPrevisaoPadrao").toString();
    // Empty text stands for no account and becomes a null value; GravarParametros turns null back
    // into empty text.
    ComboContaPrevisao->setValue(conta.isEmpty() ? QVariant() : QVariant(conta));
    // Called directly because setting the value the combo already has emits no index change.
    atualizarPorta();
    using B = TBloqueioFinanceiro;
    CheckBloquearAcrescimoDesconto->setChecked(valor(B::BloquearAcrescimoDesconto).toBool());
    const QVariant limite = valor(B::BloquearAcrescimoDescontoValor);
    // The limit may arrive as Currency or as text. Text is parsed with a decimal point first, then
    // with a comma, and falls back to Currency() when neither parse succeeds, so "12.50" is taken
    // by the first attempt.
    if (limite.metaType() == QMetaType::fromType<Currency>()) {
        EditBloquearAcrescimoDescontoValor->setValue(limite.value<Currency>());
    } else {
        const QString texto = limite.toString().trimmed();
        EditBloquearAcrescimoDescontoValor->setValue(
            Currency::parse(texto, u'.').value_or(Currency::parse(texto, u',').value_or(Currency())));
    }
    CheckBloquearDiasMovimentacao->setChecked(valor(B::BloquearDiasMovimentacao).toBool());
    EditBloquearDiasMovimentacaoValor->setText(textoDias(valor(B::BloquearDiasMovimentacaoValor)));
    CheckBloquearDiasVencimento->setChecked(valor(B::BloquearDiasVencimento).toBool());
    EditBloquearDiasVencimentoValor->setText(textoDias(valor(B::BloquearDiasVencimentoValor)));
    // setChecked emits toggled only when the state changes, so the edits are brought in line once
    // more here.
    atualizarBloqueios();
}

// Stops at the first failure, in the order of the checks below. The exception carries the control
// at fault, so the caller can lead the user to it.
void TFrameConfigFinanceiro::Validar()
{
    TFrameBaseConfig::Validar();
    if (ComboTipoImpressora->Value().toString().isEmpty())
        throw EValidationError(u"Selecione o tipo de impressão de cheque."_s, ComboTipoImpressora);
    // A limit of zero is accepted; only amounts below it are refused.
    if (EditBloquearAcrescimoDescontoValor->value() < Currency())
        throw EValidationError(u"Valor inválido."_s, EditBloquearAcrescimoDescontoValor);
    // Checked whether or not the matching box is ticked: an unused limit still has to hold a
    // number such as 0, not blank text.
    for (QLineEdit* e : {EditBloquearDiasMovimentacaoValor, EditBloquearDiasVencimentoValor})
        if (!diasValidos(e))
            throw EValidationError(u"Valor inválido."_s, e);
    // The constructor adds this picker under the same constant, so the lookup cannot give null.
    // The other six categories are not checked here and may stay empty.
    TFrameCategoriaSelecao* taxaCartao = Seletor(QString::fromLatin1(CategoriaTaxaCartao));
    if (taxaCartao->CategoriaID().isEmpty())
        throw EValidationError(u"Selecione a categoria padrão para a taxa do cartão de crédito/débito."_s,
                               taxaCartao->ComboCategoria());
}

void TFrameConfigFinanceiro::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    const auto gravar = [&p](const char* nome, const QVariant& v) { p.SetParamValue(QString::fromLatin1(nome), v); };
    // Skips the card fee, which is written by the last line of this method; the exact comparison
    // works because the picker was registered with the same constant.
    for (const TSeletor& s : FSeletores)
        if (s.Param != QLatin1String(CategoriaTaxaCartao))
            p.SetParamValue(s.Param, s.Frame->CategoriaID());
    gravar("PadraoImpressaoCheque", ComboTipoImpressora->Value().toString());
    gravar("PortaImpressoraCheque", ComboPortaImpressora->currentText());
    gravar("ContaPrevisaoPadrao", ComboContaPrevisao->Value().isNull() ? QString() : ComboContaPrevisao->Value().toString());
    // Shared by both day limits. diasValidos writes it only on success and a failure stores the
    // literal 0, so the first limit cannot leak into the second: "30" followed by "abc" stores 30
    // and 0.
    qint64 dias = 0;
    using B = TBloqueioFinanceiro;
    gravar(B::BloquearAcrescimoDesconto, CheckBloquearAcrescimoDesconto->isChecked());
    // Keeps the Currency type inside the variant, the form LerParametros tests for before it tries
    // to parse text.
    gravar(B::BloquearAcrescimoDescontoValor, QVariant::fromValue(EditBloquearAcrescimoDescontoValor->value()));
    gravar(B::BloquearDiasMovimentacao, CheckBloquearDiasMovimentacao->isChecked());
    gravar(B::BloquearDiasMovimentacaoValor, diasValidos(EditBloquearDiasMovimentacaoValor, &dias) ? int(dias) : 0);
    gravar(B::BloquearDiasVencimento, CheckBloquearDiasVencimento->isChecked());
    gravar(B::BloquearDiasVencimentoValor, diasValidos(EditBloquearDiasVencimentoValor, &dias) ? int(dias) : 0);
    gravar(CategoriaTaxaCartao, Seletor(QString::fromLatin1(CategoriaTaxaCartao))->CategoriaID());
}
