#pragma once

class TParamManager;

// The setting "AutomaticVendorInvoice": supplier invoices are generated automatically
// (global, on the server, off by default).
class TConfiguracaoFaturaFornecedorAutomatica
{
public:
    static constexpr const char* NomeParametro = "AutomaticVendorInvoice";

    // Registered once its store is there.
    static void Registrar(TParamManager& Params);
    static bool Habilitada();
    static void Habilitar();
    static void Desabilitar();
};
