#pragma once

#include "registers/ui/FormCustomFornecimentoRepresentacao.h"

// "Representação": the commission terms of a representative of a supply.
class TFormRepresentacaoMan : public TFormCustomFornecimentoRepresentacao
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormRepresentacaoMan(QWidget* parent = nullptr);

protected:
    QString CampoPessoaID() const override { return QStringLiteral("REPRESENTANTE_ID"); }
    QString CampoPessoaNome() const override { return QStringLiteral("NOME"); }
};
