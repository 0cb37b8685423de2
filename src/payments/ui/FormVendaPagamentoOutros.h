#pragma once

#include "payments/ui/FormVendaPagamentoFornecedor.h"

class QPlainTextEdit;
class TDmFormaPagamentoGenerica;
class TFrameLookupV2;

// A payment to the supplier by other means: its instructions, typed or inserted from the
// ready-made ones of the supplier side.
class TFormVendaPagamentoOutrosFornecedor : public TFormVendaPagamentoFornecedor
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoOutrosFornecedor(QWidget* parent = nullptr);
    ~TFormVendaPagamentoOutrosFornecedor() override;

    TFrameLookupV2* FrameLookupFormaPagamento() const { return FFrameLookup; }
    QPlainTextEdit* MemoInformacoes() const { return FMemo; }
    TDmFormaPagamentoGenerica* FormasPagamento() const { return FFormas; }
    // "F" here, "A" for the agency's form.
    virtual QString TipoFormaPagamentoGenerica() const;

protected:
    void showEvent(QShowEvent* event) override;
    // Where the chosen instructions go.
    virtual QString CampoInformacoes() const { return QStringLiteral("DETALHES"); }

private:
    void filtrar();
    void PreencherInformacoes();

    TFrameLookupV2* FFrameLookup = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    TDmFormaPagamentoGenerica* FFormas = nullptr;
};

// A payment to the agency by other means: all the sale's products, the due date, the
// ready-made instructions of the agency side.
class TFormVendaPagamentoOutros : public TFormVendaPagamentoOutrosFornecedor
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoOutros(QWidget* parent = nullptr);
    QString TipoFormaPagamentoGenerica() const override;

protected:
    void showEvent(QShowEvent* event) override;
    QString CampoInformacoes() const override { return QStringLiteral("Informacoes"); }
};
