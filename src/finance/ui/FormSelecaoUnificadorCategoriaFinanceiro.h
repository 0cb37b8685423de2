#pragma once

#include "forms/ui/SelecaoBaseForm.h"

class TFrameCategoriaSelecao;

// "Selecione uma categoria": the category another one is merged into. Only categories of the
// merged one's kind are offered, never that one itself.
class TFormSelecaoUnificadorCategoriaFinanceiro : public TFormSelecaoBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormSelecaoUnificadorCategoriaFinanceiro(QWidget* parent = nullptr);

    TFrameCategoriaSelecao* FrameCategoria() const { return FFrame; }

    void PrepararItens() override;
    void ItemID(QString& AID) override;
    void ItemNome(QString& ANome) override;
    using TFormSelecaoBase::ItemID;
    using TFormSelecaoBase::ItemNome;
    void ValidarEntradas() override;

private:
    TFrameCategoriaSelecao* FFrame = nullptr;
};
