/*
 * Queries a passenger's pending sales as soon as the screen appears, with no filter for the user
 * to fill in. The hidden date editor is still given a date, because the module's query takes a
 * start and an end.
 */
#include "suppliers/ui/FormFormaIntegracaoVendaCon.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ZinvoLibTela.h"
#include "imports/DmBaseIntegracao.h"

#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

using namespace Qt::StringLiterals;

TFormFormaIntegracaoVendaCon::TFormFormaIntegracaoVendaCon(QWidget* parent) : TFormBaseIntegracaoPeriodoVendaCon(parent)
{
    setObjectName(u"FormFormaIntegracaoVendaCon"_s);
    LayoutItemConsultaVendas()->setVisible(false);
    EditData()->setVisible(false);
    // A new date runs the query, and there is no module yet.
    const QSignalBlocker semConsulta(EditData());
    EditData()->setData(QDate::currentDate());
}

TFormFormaIntegracaoVendaCon::~TFormFormaIntegracaoVendaCon() = default;

void TFormFormaIntegracaoVendaCon::showEvent(QShowEvent* event)
{
    TFormBaseIntegracaoPeriodoVendaCon::showEvent(event);
    DBHELPERS_ASSERT(DataModule(), u"O módulo da integração não foi informado."_s);
    // Spontaneous show events come from the window system, such as a restore after minimizing, and
    // must not query again. The zero timer below lets the show event finish before the dialog is
    // rejected.
    if (event->spontaneous())
        return;
    // A failed query ends the import: the screen closes without a choice.
    if (!ExecutarTratandoExcecao(this, [this] { Consultar(); }))
        QTimer::singleShot(0, this, [this] { reject(); });
}

void TFormFormaIntegracaoVendaCon::Consultar()
{
    TDmBaseIntegracao& dm = *DataModule();
    // A blank date falls back to today, and the same midnight serves as both ends.
    const QDateTime dia(EditData()->data().isNull() ? QDate::currentDate() : EditData()->data(), QTime(0, 0));
    dm.ConsultarVendas(dia, dia);
    // An empty result only warns; unlike a failed query, it leaves the screen open.
    if (dm.cdsVendas->IsEmpty())
        MensagemAlerta(MensagemNenhumaVendaPessoa);
    GridView()->DataController()->GotoFirst();
    if (Grid()->isVisible())
        Grid()->setFocus();
}
