#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "registers/ui/PessoaSelecao.h"

class TFrameSelecaoCliente;

// "Selecione uma Pessoa": picks one person.
class TFormSelecaoPessoa : public TFormBaseDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormSelecaoPessoa(QWidget* parent = nullptr);

    // Modal, captioned with Caption (the default title when empty) and preset to that person.
    static TPessoaSelecao Selecionar(const QString& Caption, const QString& ID);

    void ValidarEntradas() override;
    QString PessoaID() const;
    QString PessoaNome() const;
    int PessoaCodigo() const;
    TFrameSelecaoCliente* Frame() const { return FFrame; }

private:
    TFrameSelecaoCliente* FFrame = nullptr;
};
