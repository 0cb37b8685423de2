#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <vector>

class QScrollArea;
class QVBoxLayout;
class TDmPassageiroVenda;
class TFrameSelecaoCliente;

// "Selecione a pessoa correspondente a cada passageiro": one person picker per passenger row,
// built when the dialog shows. A person chosen for a row goes to the later rows of the same
// name that have none; OK writes each row's person, stopping at the first row without one.
class TFormVincularPassageiros : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormVincularPassageiros(TDmPassageiroVenda* Passageiros, QWidget* parent = nullptr);

    // Modal; true when closed with OK.
    static bool Editar(TDmPassageiroVenda* Passageiros);

    void ValidarEntradas() override;
    // The rows' groups, labels and pickers (once; the show builds them).
    void CriarLinhas();
    TFrameSelecaoCliente* FramePessoa(int Linha) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pessoaEscolhida(int Linha);

    TDmPassageiroVenda* FPassageiros;
    QScrollArea* FRolagem = nullptr;
    QVBoxLayout* FLinhas = nullptr;
    std::vector<TFrameSelecaoCliente*> FFrames;
    std::vector<QString> FNomes;
    bool FCriadas = false;
};
