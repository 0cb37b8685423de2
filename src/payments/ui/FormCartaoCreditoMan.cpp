/*
 * Edits one card through data bindings for the plain fields and by hand for the expiry, a single
 * date shared by two combos. SetDataModule has to come before the form is shown, since it keeps
 * the card module that the other methods read. On show, mostrarValidade splits VALIDADE into month
 * and year; a change in either combo joins them again to refresh the expired label, and BeforePost
 * writes the joined date back.
 */
#include "payments/ui/FormCartaoCreditoMan.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/BaseEditViewModel.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "payments/ui/CartaoCreditoDXUtils.h"
#include "payments/ui/ConfiguradorComboBoxCartoes.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/CartaoPassagemIntegracao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

// The pattern is built from the limit: Maximo 4 gives \d{0,4}, so an empty editor is accepted as
// well. The validator is a child of the editor and goes with it.
QLineEdit* editDigitos(QWidget* parent, int Maximo, const QString& Nome)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(Nome);
    e->setMaxLength(Maximo);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,%1}"_s.arg(Maximo)), e));
    return e;
}

} // namespace

TFormCartaoCreditoMan::TFormCartaoCreditoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormCartaoCreditoMan"_s);
    setWindowTitle(u"Cartão de Crédito"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FEditNumero = editDigitos(area, 30, u"EditNumero"_s);
    FEditNome = new QLineEdit(area);
    FEditNome->setObjectName(u"EditNome"_s);
    FEditNome->setMaxLength(30);
    FComboOperadora = new QComboBox(area);
    FComboOperadora->setObjectName(u"ComboOperadora"_s);
    TConfiguradorComboBoxCartoes::Configurar(FComboOperadora);
    FComboCartaoPassagem = new QComboBox(area);
    FComboCartaoPassagem->setObjectName(u"ComboCartaoPassagem"_s);
    QStringList formatos{QString()};
    TCartaoPassagemIntegracao::Instance().PreencherLista(formatos);
    FComboCartaoPassagem->addItems(formatos);

    auto* validade = new QWidget(area);
    auto* linha = new QHBoxLayout(validade);
    linha->setContentsMargins(0, 0, 0, 0);
    FComboMes = new QComboBox(validade);
    FComboMes->setObjectName(u"ComboMes"_s);
    FComboMes->setMinimumWidth(Escalar(60));
    TCartaoCreditoDXUtils::PreencherComboMesVencimento(FComboMes);
    FComboAno = new QComboBox(validade);
    FComboAno->setObjectName(u"ComboAno"_s);
    FComboAno->setMinimumWidth(Escalar(80));
    TCartaoCreditoDXUtils::PreencherComboAnoVencimento(FComboAno);
    FLabelVencido = new QLabel(u"Vencido"_s, validade);
    FLabelVencido->setObjectName(u"LabelVencido"_s);
    FLabelVencido->setStyleSheet(u"color: #c00000; font-weight: bold;"_s);
    FLabelVencido->hide();
    linha->addWidget(FComboMes);
    linha->addWidget(new QLabel(u"/"_s, validade));
    linha->addWidget(FComboAno);
    linha->addSpacing(8);
    linha->addWidget(FLabelVencido);
    linha->addStretch(1);

    FEditCodigoSeguranca = editDigitos(area, 4, u"EditCodigoSeguranca"_s);
    FEditCodigoSeguranca->setMaximumWidth(Escalar(60));
    FLabelAviso = new QLabel(
        u"Por questões de segurança, não é recomendável armazenar o código de segurança do cartão."_s, area);
    FLabelAviso->setObjectName(u"LabelAvisoCodigoSeguranca"_s);
    FLabelAviso->setWordWrap(true);
    FLabelAviso->setStyleSheet(u"color: #606060; font-style: italic;"_s);

    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"&Número:"_s, FEditNumero);
    l->addRow(u"N&ome:"_s, FEditNome);
    l->addRow(u"O&peradora:"_s, FComboOperadora);
    l->addRow(u"Cartão &Passagem:"_s, FComboCartaoPassagem);
    l->addRow(u"&Validade:"_s, validade);
    l->addRow(u"Código de Segurança (opcional):"_s, FEditCodigoSeguranca);
    // addRow made this label itself, so it is fetched back for showEvent to hide it together with
    // its editor.
    FLabelCodigoSeguranca = qobject_cast<QLabel*>(l->labelForField(FEditCodigoSeguranca));
    l->addRow(FLabelAviso);
    connect(FComboMes, &QComboBox::currentIndexChanged, this, [this] { atualizarVencido(); });
    connect(FComboAno, &QComboBox::currentIndexChanged, this, [this] { atualizarVencido(); });
    resize(Escalar(430), Escalar(300));
}

void TFormCartaoCreditoMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    FCartao = qobject_cast<TDmCartaoCredito*>(ADataModule);
    Q_ASSERT_X(FCartao, "TFormCartaoCreditoMan", "the stored cards");
    // The number's binding stands for all five: once it exists, none is added again. The expiry is
    // absent because no single editor holds it.
    if (!TDataBinding::De(FEditNumero)) {
        new TDataBinding(FEditNumero, DataSource(), FCartao->NUMERO->FieldName());
        new TDataBinding(FEditNome, DataSource(), FCartao->NOME->FieldName());
        new TDataBinding(FComboOperadora, DataSource(), FCartao->OPERADORA->FieldName());
        new TDataBinding(FComboCartaoPassagem, DataSource(), FCartao->CARTAO_PASSAGEM->FieldName());
        new TDataBinding(FEditCodigoSeguranca, DataSource(), FCartao->CVV->FieldName());
    }
}

void TFormCartaoCreditoMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimised window returns; reloading
    // then would throw away an expiry chosen but not yet saved.
    if (event->spontaneous() || !FCartao)
        return;
    // The code is asked only for a print; a stored card never keeps it.
    const bool codigo = FCartao->ImprimindoAutorizacaoDebito();
    FEditCodigoSeguranca->setVisible(codigo);
    if (FLabelCodigoSeguranca)
        FLabelCodigoSeguranca->setVisible(codigo);
    FLabelAviso->setVisible(!codigo);
    mostrarValidade();
    // Cards have no deleted mark: an expired one is deleted for good, and none is restored.
    const bool excluir = MostrarExcluirRestaurar() && !EmInclusao() && !DataSet()->ReadOnly();
    ActionExcluir()->setEnabled(excluir);
    ButtonExcluir()->setVisible(excluir);
    ActionRestaurar()->setEnabled(false);
    LayoutGroupRestaurar()->setVisible(false);
}

// Loads the stored expiry into the combos: 2031-03-31 selects "03" and "2031", the month being
// padded to two characters before the search. Without a stored date both go to -1, no choice,
// which ValidarEntradas refuses.
void TFormCartaoCreditoMan::mostrarValidade()
{
    if (FCartao->VALIDADE->IsNull()) {
        FComboMes->setCurrentIndex(-1);
        FComboAno->setCurrentIndex(-1);
    } else {
        const QDate v = FCartao->VALIDADE->AsDate();
        FComboMes->setCurrentIndex(FComboMes->findText(QString::number(v.month()).rightJustified(2, u'0')));
        const QString ano = QString::number(v.year());
        // A card of a year gone by keeps its year, on top of the list.
        if (FComboAno->findText(ano) < 0)
            FComboAno->insertItem(0, ano);
        FComboAno->setCurrentIndex(FComboAno->findText(ano));
    }
    // The index signals fire only on a change, so the label is refreshed here for the case where
    // neither combo moved.
    atualizarVencido();
}

// Joins the combos into the last day of the chosen month: "02" and "2028" start at 2028-02-01,
// whose month has 29 days, and give 2028-02-29. With either combo unset the result is an invalid
// date, which callers must test or rule out.
QDate TFormCartaoCreditoMan::validadeEscolhida() const
{
    if (FComboMes->currentIndex() < 0 || FComboAno->currentIndex() < 0)
        return {};
    const QDate primeiro(FComboAno->currentText().toInt(), FComboMes->currentText().toInt(), 1);
    return QDate(primeiro.year(), primeiro.month(), primeiro.daysInMonth());
}

void TFormCartaoCreditoMan::atualizarVencido()
{
    if (!FCartao)
        return;
    const QDate escolhida = validadeEscolhida();
    // Hoje, when set, replaces the system date. An incomplete choice falls back on the card
    // module's own answer.
    const QDate hoje = FCartao->Hoje ? FCartao->Hoje() : QDate::currentDate();
    FLabelVencido->setVisible(escolhida.isValid() ? TDmCartaoCredito::Vencido(escolhida, hoje) : FCartao->Vencido());
}

void TFormCartaoCreditoMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    if (FComboMes->currentIndex() < 0)
        throw EValidationError(MensagemMes, FComboMes);
    if (FComboAno->currentIndex() < 0)
        throw EValidationError(MensagemAno, FComboAno);
}

void TFormCartaoCreditoMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    // The date is valid only with both combos chosen, as ValidarEntradas demands. Only a different
    // date is written: a stored 2031-03-15 becomes 2031-03-31, while 2031-03-31 is left alone.
    const QDate validade = validadeEscolhida();
    if (FCartao->VALIDADE->IsNull() || FCartao->VALIDADE->AsDate() != validade)
        FCartao->VALIDADE->setAsDate(validade);
    // Read after the expiry is settled, so that a change of expiry alone counts as well; a new
    // card never does.
    FAlterado = !EmInclusao() && DataSet()->Modified();
}

void TFormCartaoCreditoMan::GravarAlteracoes()
{
    // The notice waits until the base has saved; an exception there skips it.
    TFormBaseEditDx::GravarAlteracoes();
    // Sales keep the card data they were paid with.
    if (FAlterado && OperacaoRegistro() == orEdicao)
        TMensagem::Informacao(MensagemVendasNaoAlteradas, QString());
    FAlterado = false;
}

bool TFormCartaoCreditoMan::MostrarExcluirRestaurar()
{
    // This asks the card module, not the combos, so picking a past month does not by itself offer
    // deletion. Before SetDataModule the answer is false.
    return TFormBaseEditDx::MostrarExcluirRestaurar() && FCartao && FCartao->Vencido();
}

void TFormCartaoCreditoMan::Excluir()
{
    // Stored cards have no deleted mark: an expired card goes for good.
    if (!TPergunta::Perguntar(u"Confirma exclusão deste registro?"_s, u"Excluir"_s, ipAviso))
        return;
    TQueryDataSet* ds = DataSet();
    // A pending edit or insert is dropped first, so that the deletion does not start in the middle
    // of one.
    if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert)
        ds->Cancel();
    ds->Delete();
    // Where the view model applies updates, a nonzero result keeps the form open; otherwise
    // nothing is applied here and the form closes with mrOk.
    if (ViewModel()->FApplyUpdates && ds->ApplyUpdates(0) != 0)
        return;
    SetModalResult(mrOk);
}
