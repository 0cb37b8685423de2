/*
 * Queries sales by one typed locator. Consultar trims the text, passes it to
 * FOnConsultarLocalizador and then checks the outcome with the inherited ValidarResultado. The
 * document caption serves both the field label and the messages, so they change together. An event
 * filter on the field and the grid switches the dialog's default button as focus moves between
 * them.
 */
#include "imports/ui/FormBaseIntegracaoLocalizadorVendaCon.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "forms/ui/Grid.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/Mensagem.h"
#include "shell/AsyncAPIRESTClient.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormBaseIntegracaoLocalizadorVendaCon::TFormBaseIntegracaoLocalizadorVendaCon(QWidget* parent)
    : TFormBaseIntegracaoVendaCon(parent)
{
    setObjectName(u"FormBaseIntegracaoLocalizadorVendaCon"_s);
    setWindowTitle(u"Consultar vendas"_s);
    QWidget* area = TabDetalhes();
    FEditLocalizador = new QLineEdit(area);
    FEditLocalizador->setObjectName(u"EditLocalizador"_s);
    FEditLocalizador->installEventFilter(this);
    FButtonConsultar = new QPushButton(u"Consultar"_s, area);
    FButtonConsultar->setObjectName(u"ButtonConsultar"_s);
    // eventFilter decides when this button is the default one, so Qt's automatic choice is turned
    // off.
    FButtonConsultar->setAutoDefault(false);
    connect(FButtonConsultar, &QPushButton::clicked, ActionConsultar(), &QAction::trigger);
    auto* linha = new QHBoxLayout;
    linha->addWidget(FEditLocalizador, 1);
    linha->addWidget(FButtonConsultar);
    FLabelLocalizador = new QLabel(area);
    FLabelLocalizador->setObjectName(u"LayoutItemLocalizador"_s);
    FLabelLocalizador->setBuddy(FEditLocalizador);
    LayoutDetalhes()->insertRow(0, FLabelLocalizador, linha);
    Grid()->installEventFilter(this);
    setTabOrder(FEditLocalizador, FButtonConsultar);
    // Has to follow the creation of FLabelLocalizador, which this override writes to.
    SetLabelDocumento(u"Localizador"_s);
}

TFormBaseIntegracaoLocalizadorVendaCon::~TFormBaseIntegracaoLocalizadorVendaCon() = default;

bool TFormBaseIntegracaoLocalizadorVendaCon::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the field should run the query, while in the grid it should not. Focus on another
    // widget changes nothing here, and the event still goes on to the base class.
    if (event->type() == QEvent::FocusIn) {
        if (watched == FEditLocalizador) {
            CampoFiltroEnter();
            FButtonConsultar->setDefault(true);
        } else if (watched == Grid()) {
            CampoFiltroExit();
            FButtonConsultar->setDefault(false);
        }
    }
    return TFormBaseIntegracaoVendaCon::eventFilter(watched, event);
}

void TFormBaseIntegracaoLocalizadorVendaCon::SetLabelDocumento(const QString& Value)
{
    if (Value.trimmed().isEmpty())
        return;
    TFormBaseIntegracaoVendaCon::SetLabelDocumento(Value);
    // The colon is added to the label alone: "Localizador" shows as "Localizador:", while the base
    // class receives the text without it for use in messages.
    FLabelLocalizador->setText(Value + u':');
}

void TFormBaseIntegracaoLocalizadorVendaCon::DoAfterShow()
{
    TFormBaseIntegracaoVendaCon::DoAfterShow();
    DBHELPERS_ASSERT(bool(FOnConsultarLocalizador), u"A consulta por localizador não foi informada."_s);
}

void TFormBaseIntegracaoLocalizadorVendaCon::FocarFiltro()
{
    if (FEditLocalizador->isVisible() && FEditLocalizador->isEnabled())
        FEditLocalizador->setFocus();
    // Selecting the text lets the next typed locator replace the old one.
    FEditLocalizador->selectAll();
}

void TFormBaseIntegracaoLocalizadorVendaCon::Consultar()
{
    const QString localizador = FEditLocalizador->text().trimmed();
    if (localizador.isEmpty()) {
        const QString mensagem = u"%1 é obrigatório."_s.arg(LabelDocumento());
        THintUtils::MostrarAviso(FEditLocalizador, mensagem);
        // Thrown outside the try block, so it leaves Consultar with the field attached and the
        // callback is not run.
        throw EValidationError(mensagem, FEditLocalizador);
    }
    const QString naoEncontrado = u"%1 não encontrado."_s.arg(LabelDocumento());
    try {
        FOnConsultarLocalizador(localizador);
        ValidarResultado(naoEncontrado);
    } catch (const EAsyncProcessError& e) {
        // The error's own message wins; the not-found text stands in when it is blank. Exceptions
        // of other types pass through to the caller.
        TMensagem::Alerta(e.message().isEmpty() ? naoEncontrado : e.message(), QString(), e.Erro());
        FocarFiltro();
    }
}
