/*
 * Queries the bookings of a single day. A change of the date triggers the inherited query action,
 * which empties the list and calls Consultar; that validates the date, passes the day to
 * OnConsultarDatas and checks that something was found. SetDataModule connects OnConsultarDatas to
 * the module, so it has to come before the form is shown, when the date is set to today.
 */
#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"

#include "data/ValidationError.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/Mensagem.h"
#include "imports/DmBaseIntegracao.h"
#include "platform/DataSetTypes.h"
#include "shell/AsyncAPIRESTClient.h"

#include <QAction>
#include <QCalendarWidget>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

TFormBaseIntegracaoPeriodoVendaCon::TFormBaseIntegracaoPeriodoVendaCon(QWidget* parent)
    : TFormBaseIntegracaoVendaCon(parent)
{
    setObjectName(u"FormBaseIntegracaoPeriodoVendaCon"_s);
    setWindowTitle(u"Consultar vendas"_s);
    FEditData = new TDateEditNulo(TabDetalhes());
    FEditData->setObjectName(u"EditData"_s);
    FEditData->setCalendarPopup(true);
    FEditData->setMinimumWidth(Escalar(110));
    FEditData->installEventFilter(this);
    FLabelConsultaVendas = new QLabel(u"Consultar vendas do dia:"_s, TabDetalhes());
    FLabelConsultaVendas->setObjectName(u"LayoutItemConsultaVendas"_s);
    FLabelConsultaVendas->setBuddy(FEditData);
    LayoutDetalhes()->insertRow(0, FLabelConsultaVendas, FEditData);

    connect(FEditData, &TDateEditNulo::dataAlterada, this, [this] { ActionConsultar()->trigger(); });
    // The focus goes to the list once the calendar is really gone.
    if (QCalendarWidget* calendario = FEditData->calendarWidget())
        connect(calendario, &QCalendarWidget::clicked, this, [this] {
            // The zero timer postpones the focus change to a later pass of the event loop, when
            // the click has been fully handled. With the form as context, the call is dropped if
            // the form is destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (Grid()->isVisible())
                    Grid()->setFocus();
            });
        });
    setTabOrder(FEditData, Grid());
}

TFormBaseIntegracaoPeriodoVendaCon::~TFormBaseIntegracaoPeriodoVendaCon() = default;

bool TFormBaseIntegracaoPeriodoVendaCon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEditData) {
        if (event->type() == QEvent::FocusIn)
            CampoFiltroEnter();
        else if (event->type() == QEvent::FocusOut)
            CampoFiltroExit();
    }
    // The event is passed on after switching the default button, so the date editor still handles
    // its own focus change.
    return TFormBaseIntegracaoVendaCon::eventFilter(watched, event);
}

void TFormBaseIntegracaoPeriodoVendaCon::SetDataModule(TDmBaseIntegracao* Value)
{
    TFormBaseIntegracaoVendaCon::SetDataModule(Value);
    // The handler keeps the raw module pointer, so the module must outlive its use here. Each call
    // replaces whatever handler was set before.
    OnConsultarDatas = [Value](const QDateTime& Inicio, const QDateTime& Fim) { Value->ConsultarVendas(Inicio, Fim); };
}

void TFormBaseIntegracaoPeriodoVendaCon::DoAfterShow()
{
    TFormBaseIntegracaoVendaCon::DoAfterShow();
    // The base step has asserted that there is a data module, so a query started by this change
    // finds one.
    FEditData->setData(QDate::currentDate());
}

void TFormBaseIntegracaoPeriodoVendaCon::FocarFiltro()
{
    if (FEditData->isVisible() && FEditData->isEnabled())
        FEditData->setFocus();
}

void TFormBaseIntegracaoPeriodoVendaCon::SetPeriodoLabelCaption(const QString& Value)
{
    if (!Value.trimmed().isEmpty())
        FLabelConsultaVendas->setText(Value + u":"_s);
}

void TFormBaseIntegracaoPeriodoVendaCon::ValidarData()
{
    THintUtils::CloseHint();
    if (FEditData->data().isNull()) {
        // The hint beside the field already tells the user what is missing, so the abort carries
        // no text and just stops Consultar before the query.
        THintUtils::MostrarAviso(FEditData, MensagemInformeData);
        throw EAbort(QString());
    }
}

void TFormBaseIntegracaoPeriodoVendaCon::Consultar()
{
    try {
        ValidarData();
        // Start and end are the same midnight: for 5 March both arguments are 5 March 00:00. The
        // handler thus receives a day, not a range of hours.
        const QDateTime dia(FEditData->data(), QTime(0, 0));
        if (OnConsultarDatas)
            OnConsultarDatas(dia, dia);
        ValidarResultado(MensagemNenhumaVenda);
    } catch (const EAsyncProcessError& e) {
        // An error without text falls back to the "nothing pending" message. Unlike a validation
        // error, it does not send the focus back to the date.
        TMensagem::Alerta(e.message().isEmpty() ? MensagemNenhumaVenda : e.message(), QString(), e.Erro());
    } catch (const EValidationError& e) {
        TMensagem::Alerta(e.message());
        FocarFiltro();
    }
}
