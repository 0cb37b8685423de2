/*
 * Shows two date edits and keeps the end in step with the start. A change of the start runs
 * inicioAlterado, which calls the owner's handler, then sets the end's minimum and, when needed,
 * the end itself. The dates live in the edits alone: Periodo() joins them with the limit into a
 * new TPeriodo at each call, and the queries and Validar ask that.
 */
#include "forms/ui/PeriodoFrame.h"

#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/DateEditNulo.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

TPeriodoFrame::TPeriodoFrame(QWidget* parent)
    : QFrame(parent), EditInicio(new TDateEditNulo(this)), EditFim(new TDateEditNulo(this))
{
    EditInicio->setObjectName(u"EditInicio"_s);
    EditFim->setObjectName(u"EditFim"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (TDateEditNulo* edit : {EditInicio, EditFim}) {
        // Two edits of 100 and the spacing of 6 make up the 206 of the resize below.
        edit->setFixedWidth(100);
        edit->setCalendarPopup(true);
        TConfiguradorEdit::Data(edit, oeAnoComQuatroDigitosAoEditar);
        layout->addWidget(edit);
    }
    layout->addStretch();
    resize(206, 21);

    connect(EditInicio, &TDateEditNulo::dataAlterada, this, &TPeriodoFrame::inicioAlterado);
    connect(EditFim, &TDateEditNulo::dataAlterada, this, [this] {
        if (OnDataFimChanged)
            OnDataFimChanged();
    });
}

void TPeriodoFrame::inicioAlterado()
{
    if (OnDataInicioChanged)
        OnDataInicioChanged();
    // Read after the handler, so dates it changed are the ones used below.
    TPeriodo p = Periodo();
    EditFim->setDataMinima(p.inicio);
    // p is a copy: a new end reaches the screen only when it is written back to EditFim.
    if (p.DefinirInicio(p.inicio))
        EditFim->setData(p.fim);
}

TPeriodo TPeriodoFrame::Periodo() const
{
    return {EditInicio->data(), EditFim->data(), m_dataLimite};
}

QDate TPeriodoFrame::DataInicio() const { return EditInicio->data(); }
void TPeriodoFrame::SetDataInicio(const QDate& data) { EditInicio->setData(data); }
QDate TPeriodoFrame::DataFim() const { return EditFim->data(); }
void TPeriodoFrame::SetDataFim(const QDate& data) { EditFim->setData(data); }
bool TPeriodoFrame::InicioVazio() const { return Periodo().InicioVazio(); }
bool TPeriodoFrame::FimVazio() const { return Periodo().FimVazio(); }
bool TPeriodoFrame::Vazio() const { return Periodo().Vazio(); }
int TPeriodoFrame::Intervalo() const { return Periodo().Intervalo(); }
bool TPeriodoFrame::ExcedeUmAno() const { return Periodo().ExcedeUmAno(); }
QString TPeriodoFrame::PeriodoPorExtenso() const { return Periodo().PeriodoPorExtenso(); }

void TPeriodoFrame::Validar(bool permitirVazios) const
{
    Periodo().Validar(permitirVazios, EditInicio, EditFim);
}
