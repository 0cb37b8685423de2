#pragma once

#include <QString>

class TParamManager;

// The switch for generating supplier invoices automatically (global setting on the server).
class TConfiguracaoFaturaFornecedorAutomatica
{
public:
    static constexpr const char* Parametro = "AutomaticVendorInvoice";

    TConfiguracaoFaturaFornecedorAutomatica() = delete;

    static void RegistrarParametro(TParamManager& Params);
    static bool Habilitada();
    static void Habilitar();
    static void Desabilitar();
};
