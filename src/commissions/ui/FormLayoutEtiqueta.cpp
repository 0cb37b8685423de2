/*
 * Lets the user pick one label layout from a list, starting from the one stored as a parameter,
 * and stores the new choice when confirmed.
 */
#include "commissions/ui/FormLayoutEtiqueta.h"

#include "commissions/EtiquetaReport.h"
#include "data/ParamManager.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormLayoutEtiqueta::TFormLayoutEtiqueta(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Impressão de Etiquetas"_s);
    resize(360, 240);
    LayoutDetalhes()->addRow(new QLabel(u"Escolha o modelo das etiquetas:"_s, TabDetalhes()));
    FLista = new QListWidget(TabDetalhes());
    FLista->setObjectName(u"ListaLayouts"_s);
    FLista->addItems(TDmEtiquetaReport::Layouts());
    LayoutDetalhes()->addRow(FLista);
    ButtonOK()->setText(u"&OK"_s);
    const QString ultimo = GetParamManager().ValorOuPadrao(TDmEtiquetaReport::ParamLayoutEtiqueta).toString();
    const int i = int(TDmEtiquetaReport::Layouts().indexOf(ultimo));
    // indexOf gives -1 when the stored caption is empty or not in the list, and the first layout
    // is selected then.
    FLista->setCurrentRow(i < 0 ? 0 : i);
    connect(FLista, &QListWidget::itemDoubleClicked, this, [this] { ActionOKExecute(); });
}

void TFormLayoutEtiqueta::AoConfirmar()
{
    TFormBaseDialog::AoConfirmar();
    // Without the parameter the choice is not stored, yet ObterLayout still returns it, as it
    // reads the list itself.
    if (FLista->currentItem() && GetParamManager().HasParam(TDmEtiquetaReport::ParamLayoutEtiqueta))
        GetParamManager().SetParamValue(TDmEtiquetaReport::ParamLayoutEtiqueta, FLista->currentItem()->text());
}

QString TFormLayoutEtiqueta::ObterLayout(TDmEtiquetaReport& DMEtiqueta)
{
    Q_UNUSED(DMEtiqueta)
    TFormLayoutEtiqueta dialogo;
    // An empty list has no current item even after OK, so it gives the same empty result as
    // closing the dialog.
    if (dialogo.exec() != QDialog::Accepted || !dialogo.FLista->currentItem())
        return QString();
    return dialogo.FLista->currentItem()->text();
}
