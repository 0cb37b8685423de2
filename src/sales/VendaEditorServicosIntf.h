#pragma once

#include <QString>

class QWidget;
class TDmBaseVendaClient;

// Documents the sale editor prints.
enum class TTipoImpressaoVenda {
    tiTodas,
    tiAutorizacaoDebito,
    tiAutorizacaoDebitoCVC,
    tiBoleto,
    tiCarne,
    tiNotaDebito,
    tiRecibo,
    tiReciboComContrato,
    tiVenda,
    tiVendaDetalhada,
    tiVoucher
};

// The printing of a sale, registered in TAppRegistry by the library that builds the documents;
// while none is registered the editor says printing is not available.
class IVendaImpressao
{
public:
    static constexpr const char* IID = "{6E0B7C51-3E0A-4C1B-9D55-2F7A8E4B1C60}";
    virtual ~IVendaImpressao() = default;
    virtual void Imprimir(TDmBaseVendaClient& Venda, TTipoImpressaoVenda Tipo, QWidget* Owner) = 0;
};

// Usage events of the sale screen, registered likewise; none registered sends nothing.
class IAnalyticsVenda
{
public:
    static constexpr const char* IID = "{A1C94F02-7B3D-4E8A-8C21-5D6E0F9B3A47}";
    virtual ~IAnalyticsVenda() = default;
    virtual void CancelamentoAcessado(TDmBaseVendaClient& Venda, const QString& Referencia) = 0;
};
