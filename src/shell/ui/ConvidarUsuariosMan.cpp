/*
 * Hosts the invitation grid in the standard editor window and replaces the window's own saving
 * with the frame's Salvar.
 */
#include "shell/ui/ConvidarUsuariosMan.h"

#include "platform/DataSetTypes.h"
#include "shell/ConvidarUsuariosDataClient.h"
#include "shell/ui/ConvidarUsuariosFrame.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

TFormConvidarUsuariosMan::TFormConvidarUsuariosMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormConvidarUsuariosMan"_s);
    setWindowTitle(u"Convidar Novos Usuários"_s);
    SetMostrarExcluirRestaurar(false);
    ActionExcluir()->setVisible(false);
    FFrame = new TFrameConvidarUsuarios(this);
    LayoutDetalhes()->addRow(FFrame);
    SetDataSet(FFrame->DataModule().cds);
    resize(920, 480);
}

// An empty grid returns normally because Salvar reports true for it; failed checks or invitations
// pass through as their own exceptions.
void TFormConvidarUsuariosMan::GravarAlteracoes()
{
    // Declined: the window stays open with the rows.
    if (!FFrame->Salvar())
        throw EAbort(QString());
}
