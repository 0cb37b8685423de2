#pragma once

// How the company issues its service invoices: printed, or electronic (the municipal NFS-e of the
// configured city, or the server's invoice gateway).
enum class TTipoNF { tnfImpressa, tnfEletronica };

class TNotaFiscalInfo
{
public:
    TNotaFiscalInfo() = delete;

    // The company setting NFEEnotas: invoices go through the server's gateway.
    static bool ENotasDisponivel();
    // A city is configured (NFECidade not empty).
    static bool NFEDisponivel();
    static TTipoNF TipoNF();
    // The taxes come computed by the route: never for printed invoices, always on the gateway,
    // and as the city's provider says on the municipal route.
    static bool ImpostosPreCalculados();
};
