/*
 * Lets the user look up bookings either by day or by a locator code, and remembers which way was
 * last confirmed. The combo's index is the mode: 0 shows the date row and 1 the code row. Both
 * modes go through the inherited query action, whose Consultar hands mode 0 to the period screen
 * and mode 1 to FOnConsultarLocalizador. That callback and FIntegracaoClassName must be set before
 * DoAfterShow, which restores the stored mode; AoConfirmar writes it back.
 */
#include "imports/ui/FormBaseIntegracaoPeriodoLocalizadorCon.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/ZinvoLibTela.h"
#include "imports/DmBaseIntegracao.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormBaseIntegracaoPeriodoLocalizadorCon::TFormBaseIntegracaoPeriodoLocalizadorCon(QWidget* parent)
    : TFormBaseIntegracaoPeriodoVendaCon(parent)
{
    setObjectName(u"FormBaseIntegracaoPeriodoLocalizadorCon"_s);
    // The query runs on "Pesquisar", not on each change of the date.
    disconnect(EditData(), &TDateEditNulo::dataAlterada, this, nullptr);
    QWidget* area = TabDetalhes();
    FComboEm = new QComboBox(area);
    FComboEm->setObjectName(u"ComboEm"_s);
    FComboEm->addItems({u"Data da reserva"_s, u"Código da reserva"_s});
    FEditLocalizador = new QLineEdit(area);
    FEditLocalizador->setObjectName(u"EditLocalizador"_s);
    FEditLocalizador->installEventFilter(this);
    FBtnPesquisar = new QPushButton(u"Pesquisar"_s, area);
    FBtnPesquisar->setObjectName(u"BtnPesquisar"_s);
    FBtnPesquisar->setAutoDefault(false);
    connect(FBtnPesquisar, &QPushButton::clicked, ActionConsultar(), &QAction::trigger);
    QFormLayout* l = LayoutDetalhes();
    // The period screen's constructor left the date at row 0. Inserting the combo there pushes the
    // date to row 1, so the code goes to 2 and the button to 3, above the grid.
    l->insertRow(0, u"Pesquisar por:"_s, FComboEm);
    l->insertRow(2, u"Código:"_s, FEditLocalizador);
    l->insertRow(3, QString(), FBtnPesquisar);
    l->setRowVisible(FEditLocalizador, false);
    // The grid is watched too, because focus arriving there is what gives the default button back
    // to OK.
    Grid()->installEventFilter(this);
    connect(FComboEm, &QComboBox::currentIndexChanged, this, &TFormBaseIntegracaoPeriodoLocalizadorCon::modoAlterado);
}

TFormBaseIntegracaoPeriodoLocalizadorCon::~TFormBaseIntegracaoPeriodoLocalizadorCon() = default;

TParamManager& TFormBaseIntegracaoPeriodoLocalizadorCon::params() const { return FParams ? *FParams : GetParamManager(); }

// The prefix takes 7 of the 30 characters, which leaves the first 23 of the class name. Importers
// must differ within those 23 to keep separate settings.
QString TFormBaseIntegracaoPeriodoLocalizadorCon::NomeParametro(const QString& IntegracaoClassName)
{
    // Setting names hold 30 characters at most.
    return QString(PrefixoParametro + IntegracaoClassName).left(TParamManager::MaxParamNameLength);
}

bool TFormBaseIntegracaoPeriodoLocalizadorCon::LayoutItemDataVisivel() const
{
    return LayoutDetalhes()->isRowVisible(EditData());
}

bool TFormBaseIntegracaoPeriodoLocalizadorCon::LayoutItemLocalizadorVisivel() const
{
    return LayoutDetalhes()->isRowVisible(FEditLocalizador);
}

bool TFormBaseIntegracaoPeriodoLocalizadorCon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditData() || watched == FEditLocalizador || watched == Grid()) {
        // Losing the focus changes nothing here; the default button moves when the focus arrives
        // somewhere. Tabbing from a field to "Pesquisar" therefore leaves that button as the
        // default.
        if (event->type() == QEvent::FocusIn) {
            if (watched == Grid())
                CampoFiltroExit();
            else
                CampoFiltroEnter();
        }
        // Not the period screen's: leaving the date runs nothing here.
        return TFormBaseIntegracaoVendaCon::eventFilter(watched, event);
    }
    return TFormBaseIntegracaoPeriodoVendaCon::eventFilter(watched, event);
}

// The base takes the default away from OK first, then "Pesquisar" gets it, so Enter in a filter
// field runs the query instead of confirming the dialog.
void TFormBaseIntegracaoPeriodoLocalizadorCon::CampoFiltroEnter()
{
    TFormBaseIntegracaoPeriodoVendaCon::CampoFiltroEnter();
    FBtnPesquisar->setDefault(true);
}

void TFormBaseIntegracaoPeriodoLocalizadorCon::CampoFiltroExit()
{
    TFormBaseIntegracaoPeriodoVendaCon::CampoFiltroExit();
    FBtnPesquisar->setDefault(false);
}

void TFormBaseIntegracaoPeriodoLocalizadorCon::ConfigurarDescricaoCamposConsulta(const QStringList& Descricoes)
{
    // Both captions change or neither does: a list of one, or one holding a blank such as {"Data",
    // " "}, leaves the current texts. Entries after the second are not shown, yet a blank among
    // them also refuses the list.
    if (Descricoes.size() < 2)
        return;
    for (const QString& d : Descricoes)
        if (d.trimmed().isEmpty())
            return;
    FComboEm->setItemText(0, Descricoes.at(0));
    FComboEm->setItemText(1, Descricoes.at(1));
}

void TFormBaseIntegracaoPeriodoLocalizadorCon::modoAlterado(int Modo)
{
    QFormLayout* l = LayoutDetalhes();
    l->setRowVisible(EditData(), Modo == 0);
    l->setRowVisible(FEditLocalizador, Modo == 1);
    if (Modo == 0) {
        // Going back to the date starts again from today, and going to the code starts from an
        // empty field. Neither runs a query, since the constructor cut the date's change signal.
        EditData()->setData(QDate::currentDate());
        if (isVisible())
            EditData()->setFocus();
    } else {
        FEditLocalizador->clear();
        if (isVisible())
            FEditLocalizador->setFocus();
    }
}

void TFormBaseIntegracaoPeriodoLocalizadorCon::DoAfterShow()
{
    // The base step sets today's date and focuses the filter for the combo's current mode; the
    // stored mode is applied afterwards and the focus placed again.
    TFormBaseIntegracaoPeriodoVendaCon::DoAfterShow();
    DBHELPERS_ASSERT(bool(FOnConsultarLocalizador), u"A consulta por código da reserva não foi informada."_s);
    FParametroPesquisaSelecionada = NomeParametro(FIntegracaoClassName);
    TParamManager& p = params();
    if (!p.HasParam(FParametroPesquisaSelecionada))
        p.RegisterParam(FParametroPesquisaSelecionada, 0, TParamSystemScope::ssUser,
                        p.HasRemoteParams() ? TParamPersistenceScope::psRemote : TParamPersistenceScope::psLocal);
    // A stored value outside the two modes is pulled to the nearest one, so 5 becomes 1 and -2
    // becomes 0, and the combo gets a valid index.
    const int modo = qBound(0, p.GetParamValue(FParametroPesquisaSelecionada).toInt(), 1);
    if (FComboEm->currentIndex() != modo)
        FComboEm->setCurrentIndex(modo);
    if (modo == 0)
        FocarFiltro();
    else
        FEditLocalizador->setFocus();
}

void TFormBaseIntegracaoPeriodoLocalizadorCon::FocarFiltro()
{
    if (FComboEm && FComboEm->currentIndex() == 1) {
        FEditLocalizador->setFocus();
        return;
    }
    // The date's text is selected after focusing so that typing replaces it.
    TFormBaseIntegracaoPeriodoVendaCon::FocarFiltro();
    if (QLineEdit* texto = EditData()->findChild<QLineEdit*>())
        texto->selectAll();
}

void TFormBaseIntegracaoPeriodoLocalizadorCon::ValidarData()
{
    TFormBaseIntegracaoPeriodoVendaCon::ValidarData();
    // The base has already aborted on an empty date, so this compares a real one: 2010-01-01
    // passes and 2009-12-31 is refused. The error is caught in the period screen's Consultar,
    // which shows it.
    if (EditData()->data() < QDate(2010, 1, 1)) {
        EditData()->setFocus();
        throw EValidationError(MensagemDataInvalida, EditData());
    }
}

void TFormBaseIntegracaoPeriodoLocalizadorCon::Consultar()
{
    if (FComboEm->currentIndex() == 0) {
        TFormBaseIntegracaoPeriodoVendaCon::Consultar();
        return;
    }
    try {
        const QString localizador = FEditLocalizador->text().trimmed();
        // Spaces alone count as no code. The error goes to the catch below, so the user gets the
        // message and the focus returns to the field without a query.
        if (localizador.isEmpty())
            throw EValidationError(MensagemInformeCodigo, FEditLocalizador);
        FOnConsultarLocalizador(localizador);
        ValidarResultado(MensagemNenhumaVenda);
    } catch (const EValidationError& e) {
        MensagemAlerta(e.message());
        FEditLocalizador->setFocus();
    }
}

void TFormBaseIntegracaoPeriodoLocalizadorCon::AoConfirmar()
{
    TFormBaseIntegracaoPeriodoVendaCon::AoConfirmar();
    // The name is empty until DoAfterShow has run, and then there is nothing to store. The base
    // step comes first, so a confirmation that throws leaves the remembered mode alone.
    if (!FParametroPesquisaSelecionada.isEmpty())
        params().SetParamValue(FParametroPesquisaSelecionada, FComboEm->currentIndex());
}
