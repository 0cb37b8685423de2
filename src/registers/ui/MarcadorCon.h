#pragma once

#include "forms/ui/BaseConsultaCadastro.h"

// The tag list ("Marcadores"): new, rename and delete of the tags; deleting one takes it off
// every person, so the question says so.
class TFormMarcadorCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormMarcadorCon(QWidget* parent = nullptr);

    void TextoConfirmacaoExclusao(QString& Texto) override;
};
