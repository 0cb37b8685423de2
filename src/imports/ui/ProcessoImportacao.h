#pragma once

#include "imports/DadosIntegracao.h"

#include <functional>
#include <memory>

class TDmBaseVendaClient;
class TIntegracaoZinvo;

// The interactive import of an integration defined on the server.
class IProcessoImportacaoVisual
{
public:
    virtual ~IProcessoImportacaoVisual() = default;
    virtual void Executar() = 0;
};

// The import the sale editor starts from its menu, for one configuration: the configuration
// with the user's login (asked for first when the integration needs one and the user has none),
// then the built-in supplier's run or the interactive import.
class TProcessoImportacao
{
public:
    using TFabricaProcessoVisual = std::function<std::unique_ptr<IProcessoImportacaoVisual>(
        TDmBaseVendaClient& Venda, const TDadosIntegracao& Config, TIntegracaoZinvo& Integracao)>;
    // Set by the library of the interactive import.
    static inline TFabricaProcessoVisual FabricaProcessoVisual;

    void Importar(TDmBaseVendaClient& Venda, const QString& IntegracaoID);
    void ExecutarImportador(TDmBaseVendaClient& Venda);

    // The configuration as the debug log shows it: the password and every extra value masked.
    static QString TextoLog(const QString& Fornecedor, const TDadosIntegracao& Config);

private:
    TDadosIntegracao FConfig;
    TIntegracaoZinvo* FIntegracao = nullptr;
};
