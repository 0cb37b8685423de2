#pragma once

#include "billing/FaturaCategorias.h"
#include "data/CustomDataModule.h"
#include "reports/DadosRelatorioIntf.h"

class TDmTrechoAereoClient;
class TField;
class TParamManager;

// The sales of a client invoice, one row per invoiced item.
class TDmFaturaDetalhesClient : public TCustomDM
{
public:
    explicit TDmFaturaDetalhesClient(QObject* owner = nullptr);
    TQueryDataSet* cdsFaturaDetalhes = nullptr;
};

// The sold products of a client invoice. Two rows of one product (two items of it) are told
// apart by the client-side key FATURA_PRODUTOS_ID, given afresh at every open and refresh.
class TDmFaturaProdutosClient : public TCustomDM
{
public:
    explicit TDmFaturaProdutosClient(QObject* owner = nullptr);
    // "TituloNumeroExterno" gave NUMERO_EXTERNO a label of its own.
    bool NumeroExternoConfigurado() const;
    TQueryDataSet* cdsFaturaProdutos = nullptr;
    TField *VENDAS_PRODUTOS_ID = nullptr, *FATURA_PRODUTOS_ID = nullptr, *NUMERO_EXTERNO = nullptr;

private:
    void numerarLinhas();
};

// The passengers of the invoiced products (a detail of the products).
class TDmFaturaPassageirosClient : public TCustomDM
{
public:
    explicit TDmFaturaPassageirosClient(QObject* owner = nullptr);
    TQueryDataSet* cdsFaturaPassageiros = nullptr;
};

// The details of a client invoice (its sales, products, passengers and flight legs) and the
// category settings of client invoices. The client-invoice documents read it as it is.
class TDmFaturaClienteClient : public TCustomDM, public IFaturaClienteRelatorio
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFaturaClienteClient(QObject* owner = nullptr);
    ~TDmFaturaClienteClient() override;

    // The sales and the products of the invoice, read anew (the id must not be empty).
    Q_INVOKABLE void CarregarDetalhes(const QString& FaturaID);

    TDmFaturaDetalhesClient* FaturaDetalhes() const { return FFaturaDetalhes; }
    TDmFaturaProdutosClient* FaturaProdutos() const { return FFaturaProdutos; }
    TDmFaturaPassageirosClient* FaturaPassageiros() const { return FFaturaPassageiros; }
    TDmTrechoAereoClient* TrechoAereo() const { return FTrechoAereo; }

    TQueryDataSet* Produtos() override;
    TDataSet* Passageiros() override;
    TDataSet* Trechos() override;
    bool NumeroExternoConfigurado() override;

    // The category settings of client invoices.
    static TCategoriasConfig Configuracao();
    // Start-up: the client-invoice category settings (company, on the server, empty).
    static void Registrar(TParamManager& Params);

private:
    TDmFaturaDetalhesClient* FFaturaDetalhes = nullptr;
    TDmFaturaProdutosClient* FFaturaProdutos = nullptr;
    TDmFaturaPassageirosClient* FFaturaPassageiros = nullptr;
    TDmTrechoAereoClient* FTrechoAereo = nullptr;
};
