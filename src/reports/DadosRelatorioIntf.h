#pragma once

#include "platform/Currency.h"

#include <QString>
#include <memory>

class TDataSet;
class TQueryDataSet;

// The data of the agency's printed documents lives in subsystems above the report layer: the
// registers (companies, persons, users), the finance entries and the invoices. The reports reach
// it only through these interfaces, which those subsystems implement and register at start-up.

// A data client a report owns for one document: its dataset is bound to a report dataset.
class IFonteRelatorio
{
public:
    virtual ~IFonteRelatorio() = default;
    virtual TQueryDataSet* DataSet() = 0;
};

// The person record of a document's party.
class IPessoaRelatorio : public IFonteRelatorio
{
public:
    // Fetches the person by primary key; "Registro não encontrado: " and the key when absent.
    virtual void Abrir(const QString& PessoaID) = 0;
};

// The header of a company: its person record and its picture (the logo), current on the company.
struct TEmpresaRelatorio
{
    TDataSet* Pessoa = nullptr;
    TDataSet* Imagem = nullptr;
};

// What company-headed documents read of the registers.
class ICadastrosRelatorio
{
public:
    static constexpr const char* IID = "{3D0B6E51-8C27-4F0A-9B61-2E7A4C5D9F13}";
    virtual ~ICadastrosRelatorio() = default;

    // The process's person client of the companies positioned on the company. The same datasets
    // serve every caller: a report binds them for the length of one action.
    virtual TEmpresaRelatorio Empresa(const QString& EmpresaID) = 0;
    // The shared users lookup positioned on that user by primary key.
    virtual TDataSet* Usuario(const QString& UsuarioID) = 0;
    virtual std::unique_ptr<IPessoaRelatorio> NovaPessoa() = 0;
};

// The finance entry a document prints, positioned on it; set by the caller, which keeps it.
class IFinanceiroRelatorio
{
public:
    virtual ~IFinanceiroRelatorio() = default;

    // The entry dataset (EMPRESA_ID, PESSOA_ID, NUMERO, FATURA_NUMERO, MOVIMENTO, MOEDA, VALOR_FINAL,
    // VENCIMENTO, LIQUIDACAO, DESCRICAO, OBSERVACOES, EMISSAO, DOCUMENTO ...).
    virtual TQueryDataSet* DataSet() = 0;
    // MOVIMENTO "C"; "D" is a payable.
    virtual bool IsContaReceber() = 0;
    virtual bool IsFaturaCliente() = 0;
    virtual bool IsFaturaCartao() = 0;
    // The categories without bank-fee and card-fee lines; 0 while they are closed.
    virtual Currency ValorTotalCategoriasSemTaxas() = 0;
    // The invoice items, a detail of the entry dataset.
    virtual TQueryDataSet* ItensFatura() = 0;
    // The settlement movements of the entry; null where the entry has none to offer.
    virtual TQueryDataSet* Movimentacoes() = 0;
    // "Fatura Cliente", "Fatura Fornecedor", or empty for an entry that is no invoice.
    virtual QString TextoTipoFatura() = 0;
};

// A finance entry a report fetches itself and keeps for one document.
class ILancamentoRelatorio : public IFinanceiroRelatorio
{
public:
    // By primary key; "Registro não encontrado: " and the key when absent (an empty key too).
    virtual void Abrir(const QString& FinanceiroID) = 0;
};

// The finance entries' side of the documents, registered by the finance entries.
class ILancamentosRelatorio
{
public:
    static constexpr const char* IID = "{5E2C7A94-1D3B-4F68-8A0E-C6B9F4217D35}";
    virtual ~ILancamentosRelatorio() = default;
    virtual std::unique_ptr<ILancamentoRelatorio> NovoLancamento() = 0;
};

// The passengers of invoice items (PASSAGEIRO, FINANCEIRO_ITEM_ID), registered by the invoices.
class IPassageirosFaturaRelatorio
{
public:
    static constexpr const char* IID = "{8A4F2C19-6B3D-4E7A-A0C5-91D7E3B26F48}";
    virtual ~IPassageirosFaturaRelatorio() = default;
    virtual std::unique_ptr<IFonteRelatorio> NovoCliente() = 0;
};

// A client invoice as its documents read it: the invoiced sale products and, while a product is
// current, its passengers and air legs. Implemented by the invoices' data client.
class IFaturaClienteRelatorio
{
public:
    virtual ~IFaturaClienteRelatorio() = default;
    // VENDAS_PRODUTOS_ID, TIPO, CENTRO_CUSTO, VALOR_FATURADO, TOTAL_PRODUTOS, the fees, discounts
    // and the Lei Kandir retention fields per base. The reports order it, fetch its details (the
    // passengers and legs) and link it below a master of their own.
    virtual TQueryDataSet* Produtos() = 0;
    // VENDAS_PRODUTOS_ID, NOME, TAXA1, TAXA2 (PASSAGEIROS carries the label of the list).
    virtual TDataSet* Passageiros() = 0;
    // ORIGEM, DESTINO, SAIDA, CHEGADA (TRECHOS carries the label of the list).
    virtual TDataSet* Trechos() = 0;
    // The agency prints the product's external number.
    virtual bool NumeroExternoConfigurado() = 0;
};
