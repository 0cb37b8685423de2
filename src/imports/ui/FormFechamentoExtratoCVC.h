#pragma once

#include "imports/ui/FormBaseFechamentoExtratoCVC.h"

// "Fechamento Extrato CVC": the store closes every open line of its statement, week by week.
class TFormFechamentoExtratoCVC : public TFormBaseFechamentoExtratoCVC
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFechamentoExtratoCVC(QWidget* parent = nullptr);
    ~TFormFechamentoExtratoCVC() override;
};
