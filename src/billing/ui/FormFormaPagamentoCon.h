#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

// "Forma de Pagamento": the payment methods users keep; those for internal use are never listed.
class TFormFormaPagamentoCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFormaPagamentoCon(QWidget* parent = nullptr);

    void AdicionarCondicoes() override;
    // "Selecione uma Forma de Pagamento", its field "Forma de Pagamento:".
    TFormSelecaoBase* CriarSelecao(const QMetaObject* LookupClass) override;
};
