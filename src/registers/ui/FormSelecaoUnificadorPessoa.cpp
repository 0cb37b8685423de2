/*
 * Lets the user pick the person that takes over another one's records. PrepararItens narrows the
 * frame's list, and ItemID and ItemNome hand the frame's choice to the base dialog. SetTipo and
 * the id to hide must be set before PrepararItens runs.
 */
#include "registers/ui/FormSelecaoUnificadorPessoa.h"

#include "registers/ui/FrameSelecaoCliente.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

TFormSelecaoUnificadorPessoa::TFormSelecaoUnificadorPessoa(QWidget* parent) : TFormSelecaoBase(parent)
{
    setWindowTitle(u"Selecione uma pessoa"_s);
    FFrame = new TFrameSelecaoCliente(TabDetalhes());
    FFrame->setMinimumWidth(Escalar(380));
    FFrame->MensagemValidacao = u"Por favor selecione uma pessoa."_s;
    LayoutDetalhes()->addRow(u"Pessoa:"_s, FFrame);
    FFrame->show();
    resize(Escalar(480), Escalar(125));
}

void TFormSelecaoUnificadorPessoa::PrepararItens()
{
    FFrame->OcultarPessoaLookup(ItemOcultarID());
    // Another type value leaves the frame's own type setting as it was.
    if (FTipo == tpFisica || FTipo == tpJuridica || FTipo == tpTodos)
        FFrame->SetTipoPessoa(FTipo);
}

void TFormSelecaoUnificadorPessoa::ItemID(QString& AID) { AID = FFrame->PessoaID(); }

void TFormSelecaoUnificadorPessoa::ItemNome(QString& ANome) { ANome = FFrame->PessoaNome(); }

void TFormSelecaoUnificadorPessoa::ValidarEntradas()
{
    TFormSelecaoBase::ValidarEntradas();
    FFrame->Validar();
}
