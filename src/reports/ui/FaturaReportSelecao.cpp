/*
 * Lets the user pick the standard or the custom invoice and the fields of the custom one. The
 * constructor builds the controls and fills the field frame; the first showEvent then loads the
 * saved choices, and AoConfirmar writes them back. Both go through LerParametro and
 * GravarParametro, so replacements for these must be set before the dialog is first shown.
 */
#include "reports/ui/FaturaReportSelecao.h"

#include "data/Ajuda.h"
#include "data/ParamManager.h"
#include "reports/FaturaPersonalizadaData.h"
#include "reports/ui/FrameCamposFatura.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {
const QString ParamSelecionada = QString::fromLatin1(TFaturaPersonalizadaData::ParamFaturaClienteSelecionada);
const QString ParamCampos = QString::fromLatin1(TFaturaPersonalizadaData::ParamCamposFaturaPersonalizada);
} // namespace

TFormFaturaReportSelecao::TFormFaturaReportSelecao(QWidget* Owner, TDataSet& Financeiro, IFaturaClienteRelatorio& Fatura)
    : TFormBaseDialog(Owner)
{
    setObjectName(u"FormFaturaReportSelecao"_s);
    setWindowTitle(u"Selecionar"_s);
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint) & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    LerParametro = [](const QString& p) { return GetParamManager().ValorOuPadrao(p).toString(); };
    GravarParametro = [](const QString& p, const QString& v) { GetParamManager().SetParamValue(p, v); };

    FRbFatura = new QRadioButton(u"Fatura Padrão"_s, TabDetalhes());
    FRbFatura->setObjectName(u"rbFatura"_s);
    FRbFatura->setChecked(true);
    FRbFaturaPersonalizada = new QRadioButton(u"Fatura Personalizada"_s, TabDetalhes());
    FRbFaturaPersonalizada->setObjectName(u"rbFaturaPersonalizada"_s);
    FFrame = new TCamposFaturaFrame(TabDetalhes());
    FFrame->setObjectName(u"FrameFaturaPersonalizada"_s);
    FFrame->setMinimumSize(Escalar(600), Escalar(250));
    // Matches the initial choice of the standard invoice: the toggled handler is connected further
    // down and does not run for the setChecked above.
    FFrame->ListBox()->setEnabled(false);
    LayoutDetalhes()->addRow(FRbFatura);
    LayoutDetalhes()->addRow(FRbFaturaPersonalizada);
    LayoutDetalhes()->addRow(FFrame);

    FLabelAjuda = new QLabel(u"<a href=\"#\">Ajuda sobre a impressão da fatura</a>"_s, this);
    FLabelAjuda->setObjectName(u"LabelAjuda"_s);
    FLabelAjuda->setCursor(Qt::PointingHandCursor);
    FLabelAjuda->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LayoutGroupBotoes()->insertWidget(0, FLabelAjuda);
    connect(FLabelAjuda, &QLabel::linkActivated, this,
            [] { TAjuda::Abrir(u"financeiro-desktop-impressao-fatura-cliente-personalizada"_s); });
    // One connection is enough. Radio buttons with the same parent exclude each other, so choosing
    // either one toggles this one.
    connect(FRbFatura, &QRadioButton::toggled, this, [this] { atualizarLista(); });

    FFrame->CriarCampos(Fatura, Financeiro);
}

void TFormFaturaReportSelecao::atualizarLista() { FFrame->ListBox()->setEnabled(FRbFaturaPersonalizada->isChecked()); }

void TFormFaturaReportSelecao::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    // Saved choices are loaded on the first show alone; hiding and showing the dialog again keeps
    // what the user has changed since.
    if (FExibido)
        return;
    FExibido = true;
    // Any other stored value, an empty one included, selects the standard invoice.
    if (LerParametro(ParamSelecionada) == u"Personalizada"_s)
        FRbFaturaPersonalizada->setChecked(true);
    else
        FRbFatura->setChecked(true);
    // Called directly because setChecked emits no toggled signal when the button is already in
    // that state.
    atualizarLista();
    FFrame->SetSelected(LerParametro(ParamCampos));
    AjustarTamanhoAoLayout(TabDetalhes());
}

void TFormFaturaReportSelecao::AoConfirmar()
{
    TFormBaseDialog::AoConfirmar();
    // The fields are saved even when the standard invoice is chosen, so the custom selection is
    // there the next time.
    GravarParametro(ParamCampos, FFrame->Selected());
    GravarParametro(ParamSelecionada, FRbFatura->isChecked() ? u"Padrao"_s : u"Personalizada"_s);
}
