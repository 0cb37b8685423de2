#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QCheckBox;
class QLineEdit;

// The currency editor: name, code, symbol and whether it is offered.
class TFormMoedaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormMoedaMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    QLineEdit* EditDescricao = nullptr;
    QLineEdit* EditCodigo = nullptr;
    QLineEdit* EditSimbolo = nullptr;
    QCheckBox* CheckAtiva = nullptr;
};
