/*
 * Edits the card part of a payment in one of two ways: a stored card picked from a combo, or a
 * brand and last digits typed in. The constructor builds the widgets unbound, and Configurar then
 * ties them to a record, restores the choice the record implies and can be called again for
 * another record. Authorisation, digits and brand travel through data bindings, while the
 * instalments are copied by hand between the spin box and the field. FLendo marks changes made by
 * the frame itself, so the signal handlers don't take them for the user's. Validar is the check
 * before the payment is accepted.
 */
#include "payments/ui/FramePagamentoCartaoAgencia.h"

#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/ui/DataBinding.h"
#include "payments/ui/ConfiguradorComboBoxCartaoCredito.h"
#include "payments/ui/ConfiguradorComboBoxCartoes.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

using namespace Qt::StringLiterals;

// No record exists until Configurar runs, so the handlers connected here test FConfigurador and
// FConfig before using them.
TFramePagamentoCartaoAgencia::TFramePagamentoCartaoAgencia(QWidget* parent) : TFrame(parent)
{
    setObjectName(u"FramePagamentoCartaoAgencia"_s);
    FDataSource = new TDataSource(this);
    auto* l = new QGridLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    FRadioCadastro = new QRadioButton(u"Utilizar cartão do &cadastro:"_s, this);
    FRadioCadastro->setObjectName(u"RadioCadastro"_s);
    FRadioInformar = new QRadioButton(u"&Informar dados do cartão:"_s, this);
    FRadioInformar->setObjectName(u"RadioInformar"_s);
    // Neither may be chosen at first: the check asks for one.
    auto* grupo = new QButtonGroup(this);
    grupo->setExclusive(true);
    grupo->addButton(FRadioCadastro);
    grupo->addButton(FRadioInformar);

    auto* linhaCartao = new QWidget(this);
    auto* fc = new QFormLayout(linhaCartao);
    fc->setContentsMargins(20, 0, 0, 0);
    FComboCartao = new QComboBox(linhaCartao);
    FComboCartao->setObjectName(u"ComboCartao"_s);
    FComboCartao->setMinimumWidth(220);
    fc->addRow(u"Cartão:"_s, FComboCartao);

    FGrupoInformar = new QWidget(this);
    FGrupoInformar->setObjectName(u"GrupoInformar"_s);
    auto* fi = new QFormLayout(FGrupoInformar);
    fi->setContentsMargins(20, 0, 0, 0);
    FComboOperadora = new QComboBox(FGrupoInformar);
    FComboOperadora->setObjectName(u"ComboOperadora"_s);
    TConfiguradorComboBoxCartoes::Configurar(FComboOperadora);
    FEditUltimosDigitos = new QLineEdit(FGrupoInformar);
    FEditUltimosDigitos->setObjectName(u"EditUltimosDigitos"_s);
    FEditUltimosDigitos->setMaxLength(4);
    FEditUltimosDigitos->setMaximumWidth(70);
    // Lets through digits only; an empty text still matches, so the field can be cleared while
    // typing and it is Validar that demands a value.
    FEditUltimosDigitos->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,4}"_s), FEditUltimosDigitos));
    fi->addRow(u"Operadora:"_s, FComboOperadora);
    fi->addRow(u"4 últimos dígitos:"_s, FEditUltimosDigitos);

    auto* linhaFim = new QWidget(this);
    auto* ff = new QFormLayout(linhaFim);
    ff->setContentsMargins(0, 0, 0, 0);
    FEditAutorizacao = new QLineEdit(linhaFim);
    FEditAutorizacao->setObjectName(u"EditAutorizacao"_s);
    ff->addRow(u"&Autorização:"_s, FEditAutorizacao);
    FSpinParcelas = new QSpinBox(linhaFim);
    FSpinParcelas->setObjectName(u"SpinParcelas"_s);
    FSpinParcelas->setRange(1, 99);
    FSpinParcelas->setMaximumWidth(70);
    ff->addRow(u"Parcelas:"_s, FSpinParcelas);
    FLinhaParcelas = FSpinParcelas;

    l->addWidget(FRadioCadastro, 0, 0);
    l->addWidget(linhaCartao, 1, 0);
    l->addWidget(FRadioInformar, 2, 0);
    l->addWidget(FGrupoInformar, 3, 0);
    l->addWidget(linhaFim, 4, 0);
    l->setRowStretch(5, 1);

    connect(FRadioCadastro, &QRadioButton::toggled, this, [this] { atualizarHabilitados(); });
    // A switch from one radio to the other fires toggled on both buttons, which is why the second
    // handler tests marcado before clearing the stored card.
    connect(FRadioInformar, &QRadioButton::toggled, this, [this](bool marcado) {
        atualizarHabilitados();
        // Typed data replace a stored card.
        if (marcado && FConfigurador && !FLendo)
            FConfigurador->Limpar();
    });
    connect(FSpinParcelas, &QSpinBox::valueChanged, this, [this](int valor) {
        // Ignores values set by lerParcelas and changes made while there is no instalments field
        // or no open record to write to.
        if (FLendo || !FConfig.CampoParcelas || !FConfig.DataSet || !FConfig.DataSet->Active())
            return;
        // An equal value stops here, so the record isn't put into edit for nothing.
        if (FConfig.CampoParcelas->AsInteger() == valor)
            return;
        // A record being browsed must enter edit before a field is assigned; one already in edit
        // or insert keeps its state.
        if (FConfig.DataSet->State() == TDataSetState::dsBrowse)
            FConfig.DataSet->Edit();
        FConfig.CampoParcelas->setAsInteger(valor);
    });
    // With neither radio ticked yet, this starts both the stored card combo and the typed group
    // disabled.
    atualizarHabilitados();
}

TFramePagamentoCartaoAgencia::~TFramePagamentoCartaoAgencia() = default;

void TFramePagamentoCartaoAgencia::atualizarHabilitados()
{
    FComboCartao->setEnabled(FRadioCadastro->isChecked());
    FGrupoInformar->setEnabled(FRadioInformar->isChecked());
}

// Shows the field's instalments without writing back: setValue fires valueChanged, and FLendo
// makes that handler return. A null field shows 1, and the spin box range holds any number shown
// within 1 to 99.
void TFramePagamentoCartaoAgencia::lerParcelas()
{
    if (!FConfig.CampoParcelas)
        return;
    FLendo = true;
    FSpinParcelas->setValue(FConfig.CampoParcelas->IsNull() ? 1 : FConfig.CampoParcelas->AsInteger());
    FLendo = false;
}

void TFramePagamentoCartaoAgencia::Configurar(const TPagamentoCartaoConfig& Config,
                                              std::shared_ptr<ICartaoCreditoSelecao> Selecao)
{
    // CampoParcelas is left out of the check because it alone may be null, which hides the
    // instalments row.
    Q_ASSERT(Config.DataSet && Config.CampoOperadora && Config.CampoNumero && Config.CampoUltimosDigitos &&
             Config.CampoAutorizacao && Config.CampoCartaoPassagem);
    // Copies the pointers, not what they point to, so the data set and its fields must outlive
    // their use by the frame.
    FConfig = Config;
    FDataSource->SetDataSet(Config.DataSet);
    const bool parcelas = Config.CampoParcelas != nullptr;
    FSpinParcelas->setVisible(parcelas);
    // The label was created by addRow and no member holds it, so it is looked up through the
    // layout and hidden together with the spin box.
    if (auto* f = qobject_cast<QFormLayout*>(FSpinParcelas->parentWidget()->layout()))
        if (QWidget* rotulo = f->labelForField(FSpinParcelas))
            rotulo->setVisible(parcelas);
    lerParcelas();

    // The former configurator goes before a new one takes the same combo, so two don't serve it at
    // once; on the first call the pointer is null and delete does nothing.
    delete FConfigurador.data();
    FConfigurador = new TConfiguradorComboBoxCartaoCredito(FComboCartao, std::move(Selecao), QString());
    FConfigurador->ConfigurarCampos(Config.CampoOperadora, Config.CampoNumero, Config.CampoCartaoPassagem);
    FConfigurador->SetPessoaID(Config.PessoaID);

    // Ticking FRadioInformar below would otherwise run Limpar, as if the user had just given up a
    // stored card.
    FLendo = true;
    auto* grupo = FRadioCadastro->group();
    // An exclusive group refuses to untick its checked button, so exclusivity is lifted while both
    // are reset.
    grupo->setExclusive(false);
    FRadioCadastro->setChecked(false);
    FRadioInformar->setChecked(false);
    grupo->setExclusive(true);
    // The card number decides first. A number present ticks FRadioCadastro even if digits are
    // there too; no number and digits "1234" tick FRadioInformar; both blank leave neither ticked.
    if (!Config.CampoNumero->AsString().trimmed().isEmpty())
        FRadioCadastro->setChecked(true);
    else if (!Config.CampoUltimosDigitos->AsString().trimmed().isEmpty())
        FRadioInformar->setChecked(true);
    FLendo = false;
    atualizarHabilitados();

    // Removes the bindings of an earlier call, so that an editor isn't tied to two fields after a
    // rebind.
    for (QWidget* w : {static_cast<QWidget*>(FEditAutorizacao), static_cast<QWidget*>(FEditUltimosDigitos),
                       static_cast<QWidget*>(FComboOperadora)})
        delete TDataBinding::De(w);
    new TDataBinding(FEditAutorizacao, FDataSource, Config.CampoAutorizacao->FieldName());
    new TDataBinding(FEditUltimosDigitos, FDataSource, Config.CampoUltimosDigitos->FieldName());
    new TDataBinding(FComboOperadora, FDataSource, Config.CampoOperadora->FieldName());
}

// Throws at the first failure, handing over the control concerned. Authorisation and instalments
// aren't checked here.
void TFramePagamentoCartaoAgencia::Validar()
{
    if (!FRadioCadastro->isChecked() && !FRadioInformar->isChecked())
        throw EValidationError(MensagemSelecione, FRadioCadastro);
    if (FRadioCadastro->isChecked()) {
        // The combo also has rows for a new card and for selecting one; standing on either of them
        // doesn't count as a chosen card.
        if (!FConfigurador || FConfigurador->CartaoNaoSelecionado() ||
            FComboCartao->currentIndex() == FConfigurador->IndiceNovoCartao() ||
            FComboCartao->currentIndex() == FConfigurador->IndiceSelecionarCartao())
            throw EValidationError(MensagemSelecione, FComboCartao);
        // A stored card needs no typed brand or digits, so the checks below are for typed data
        // only.
        return;
    }
    if (FComboOperadora->currentText().trimmed().isEmpty())
        throw EValidationError(u"\"Operadora\" é obrigatório."_s, FComboOperadora);
    if (FEditUltimosDigitos->text().trimmed().isEmpty())
        throw EValidationError(u"\"4 últimos dígitos\" é obrigatório."_s, FEditUltimosDigitos);
}
