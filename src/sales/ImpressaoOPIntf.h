#pragma once

class QWidget;
class TDmBaseVendaClient;

// The operation order of an air line, registered in TAppRegistry by the library that prints it;
// the agency's air-ticket form reaches it here.
class IImpressaoOP
{
public:
    static constexpr const char* IID = "{3F6D2A18-9B47-4C0E-A5D3-7E21C84B0F95}";
    virtual ~IImpressaoOP() = default;
    // "Incluir na Impressão": false when not confirmed; the two answers otherwise.
    virtual bool Opcoes(bool& ImprimirServicos, bool& ImprimirObservacoes, QWidget* Owner) = 0;
    // The report of the sale's current line with the two answers as its variables, previewed.
    virtual void Visualizar(TDmBaseVendaClient& Venda, bool ImprimirServicos, bool ImprimirObservacoes) = 0;
};
