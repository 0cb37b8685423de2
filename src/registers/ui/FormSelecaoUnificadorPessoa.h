#pragma once

#include "forms/ui/SelecaoBaseForm.h"
#include "registers/TipoPessoa.h"

class TFrameSelecaoCliente;

// "Selecione uma pessoa": the person into which another one is merged; the person being merged
// is never offered, and only persons of the dialog's type are.
class TFormSelecaoUnificadorPessoa : public TFormSelecaoBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormSelecaoUnificadorPessoa(QWidget* parent = nullptr);

    TTipoPessoa Tipo() const { return FTipo; }
    void SetTipo(TTipoPessoa Tipo) { FTipo = Tipo; }
    TFrameSelecaoCliente* Frame() const { return FFrame; }

    void PrepararItens() override;
    void ItemID(QString& AID) override;
    void ItemNome(QString& ANome) override;
    using TFormSelecaoBase::ItemID;
    using TFormSelecaoBase::ItemNome;
    void ValidarEntradas() override;

private:
    TFrameSelecaoCliente* FFrame = nullptr;
    TTipoPessoa FTipo = tpTodos;
};
