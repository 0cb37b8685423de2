#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QLineEdit;
class QPlainTextEdit;

// The editor of a ready-made payment instruction: its description and information text.
class TFormFormaPagamentoGenerica : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFormaPagamentoGenerica(QWidget* parent = nullptr);
    void SetDataSet(TQueryDataSet* ADataSet) override;

    QLineEdit* EditDescricao() const { return FEditDescricao; }
    QPlainTextEdit* MemoInformacoes() const { return FMemoInformacoes; }

private:
    QLineEdit* FEditDescricao = nullptr;
    QPlainTextEdit* FMemoInformacoes = nullptr;
};
