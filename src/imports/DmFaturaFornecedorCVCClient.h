#pragma once

#include "billing/FaturaFornecedorDataClient.h"

#include <QStringList>

#include <memory>

class TZinvoAPIFatura;

// Supplier invoices of a CVC store with automatic supplier invoices: the web API creates one
// one-off invoice per supplier from the marked items, instead of the entries being written here.
class TDmFaturaFornecedorCVCClient : public TDmFaturaFornecedorClient
{
    Q_OBJECT

public:
    // The web API's error, then the invoices already created by the same run.
    static constexpr const char* MensagemFaturasJaGeradas = "%1\r\n\r\nFaturas já geradas antes do erro: %2";

    Q_INVOKABLE explicit TDmFaturaFornecedorCVCClient(QObject* owner = nullptr);
    ~TDmFaturaFornecedorCVCClient() override;

    // The ids the web API answered in the last run.
    QStringList FaturasGeradas() const override;
    TZinvoAPIFatura& API() const { return *FAPI; }

    // The supplier-invoice screen of the CVC stores finds this class by name.
    static void Registrar();

protected:
    bool Gerar() override;

private:
    std::unique_ptr<TZinvoAPIFatura> FAPI;
    QStringList FFaturasGeradas;
};
