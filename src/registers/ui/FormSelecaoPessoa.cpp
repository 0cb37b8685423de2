/*
 * Modal dialog around a person-selection frame. Selecionar is the usual way in: it creates the
 * dialog, presets it, runs it and copies the answer into a TPessoaSelecao. Validation and the
 * getters are passed on to the frame, which holds the chosen person.
 */
#include "registers/ui/FormSelecaoPessoa.h"

#include "registers/ui/FrameSelecaoCliente.h"

#include <QFormLayout>

#include <memory>

using namespace Qt::StringLiterals;

TFormSelecaoPessoa::TFormSelecaoPessoa(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Selecione uma Pessoa"_s);
    FFrame = new TFrameSelecaoCliente(TabDetalhes());
    FFrame->setMinimumWidth(Escalar(380));
    LayoutDetalhes()->addRow(u"Pessoa:"_s, FFrame);
    FFrame->show();
    resize(Escalar(480), Escalar(125));
}

TPessoaSelecao TFormSelecaoPessoa::Selecionar(const QString& Caption, const QString& ID)
{
    const std::unique_ptr<TFormSelecaoPessoa> dialogo(Criar<TFormSelecaoPessoa>());
    if (!Caption.isEmpty())
        dialogo->setWindowTitle(Caption);
    if (!ID.isEmpty())
        dialogo->FFrame->SetPessoaID(ID);
    const bool ok = dialogo->exec() == QDialog::Accepted;
    // A cancelled dialog returns this untouched result; Selecionada is set to true only after OK,
    // so callers test it before using the other fields.
    TPessoaSelecao r;
    if (!ok)
        return r;
    r.Selecionada = true;
    // Copied out now because the dialog, and the frame with it, is destroyed on return.
    r.ID = dialogo->PessoaID();
    r.Nome = dialogo->PessoaNome();
    r.Codigo = dialogo->PessoaCodigo();
    return r;
}

void TFormSelecaoPessoa::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    FFrame->Validar();
}

QString TFormSelecaoPessoa::PessoaID() const { return FFrame->PessoaID(); }

QString TFormSelecaoPessoa::PessoaNome() const { return FFrame->PessoaNome(); }

int TFormSelecaoPessoa::PessoaCodigo() const { return FFrame->PessoaCodigo(); }
