#pragma once

#include "platform/Currency.h"
#include "shell/AsyncProcessResponse.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// The JSON objects of the web API's imported-sales resources. The keys are the member names. The
// readers take absent and null members as empty and raise "Marshalling error" for a member of
// the wrong kind or for text that is no JSON object.
namespace ZinvoApi {

// POST "/imported_sales/refresh": the configuration and at most one filter of the operation.
struct TImportedSalesFilter
{
    QString integration_id;
    std::optional<QString> document;
    std::optional<QDate> date; // "yyyy-mm-dd"
    std::optional<QString> file;

    nlohmann::ordered_json ToJSON() const;
};

// PATCH "/imported_sales/<id>": {"imported_sale": {"sale_id": …}}.
struct TImportedSalesUpdate
{
    QString sale_id;

    nlohmann::ordered_json ToJSON() const;
};

struct TImportedSalesWarnings
{
    TImportedSalesWarnings() = default;
    TImportedSalesWarnings(QString Kind, QString Message) : kind(std::move(Kind)), message(std::move(Message)) {}
    QString kind;
    QString message;
};

// The process-information resource ("…/async_process_info").
struct TImportedSalesInfo
{
    QString process_status;
    std::vector<TImportedSalesWarnings> warnings;

    // Nothing for an empty or blank body.
    static std::optional<TImportedSalesInfo> FromJSON(const QByteArray& Corpo);
};

struct TDetalheVendaZinvoApi
{
    QString id;
    QString date; // "yyyy-mm-dd"
    QString integration_id;
    QString passenger;
    QString document;
    QString sale_id;
};

// The finished answer of the refresh process.
struct TDetalhesVendasZinvoApi
{
    TAsyncProcessResponse Processo;
    std::vector<TDetalheVendaZinvoApi> imported_sales;

    static TDetalhesVendasZinvoApi FromResposta(const TAsyncProcessResponse& Resposta);
    // The "imported_sales" of a decoded answer.
    static std::vector<TDetalheVendaZinvoApi> LerVendas(const nlohmann::ordered_json& Resposta);
};

struct TPaganteVendaApi
{
    QString Identificador;
    QString Nome;
};

struct TProdutoPagamento
{
    int Id = 0;
    Currency Valor;
};

struct TPagamentoComProdutos
{
    QString CartaoNumero;
    QString Autorizacao;
    int Parcelas = 0;
    QString Referente; // "rav": the payment covers the RAV fee
    std::vector<TProdutoPagamento> Produtos;
};

struct TStatusProdutoAPI
{
    QString Produto, Pagamento, Descricao;
};

struct TProdutoHotelAPI
{
    QString Acomodacao, Regime, Categoria;
};

struct TProdutoLocacaoAPI
{
    QString Categoria, LocalRetirada, LocalDevolucao;
};

struct TProdutoPacoteAPI
{
    QString Nome;
};

struct TProdutoCruzieroAPI
{
    QString NumeroCabine, NomeNavio, CategoriaCabine;
};

struct TTrechoAPI
{
    QString CodigoCiaAerea;
    int NumeroVoo = 0;
    QString DataPartida, DataChegada; // "yyyy-mm-ddThh:mm:ss"
    QString Origem, Destino, Classe;
};

struct TFornecedorProdutoApi
{
    QString Identificador, Nome, CNPJ;
};
using TRepresentanteProdutoApi = TFornecedorProdutoApi;

struct TPassageiroProdutoApi
{
    QString Identificador, Nome, Documento, CPF;
    Currency Taxa, TaxaDU, TaxaRAV, TaxaEmbarque, OutrasTaxas, TaxaDeServicoOculta, Valor;
    QString CentroCusto;
};

struct TProdutoZinvoAPI
{
    int Id = 0;
    QString Tipo;
    QString Documento, MoedaOrigem;
    double Cambio = 0;
    Currency Comissao, Over, TaxaCCDU, TaxaCCRAV;
    QString Descricao;
    QString DataInicial, DataFinal; // "yyyy-mm-ddThh:mm:ss"
    QString Observacoes, Destino;
    std::optional<TStatusProdutoAPI> Status;
    std::optional<TProdutoHotelAPI> Hotel;
    std::optional<TProdutoLocacaoAPI> Carro;
    std::optional<TProdutoPacoteAPI> Pacote;
    std::optional<TProdutoCruzieroAPI> Cruzeiro;
    std::vector<TTrechoAPI> Trechos;
    std::optional<TFornecedorProdutoApi> Fornecedor;
    std::optional<TRepresentanteProdutoApi> Representante;
    std::vector<TPassageiroProdutoApi> Passageiros;
};

struct TVendaZinvoApi
{
    QDate Data; // "yyyy-mm-dd"
    std::optional<TPaganteVendaApi> Pagante;
    std::vector<TPagamentoComProdutos> Pagamentos;
    std::vector<TProdutoZinvoAPI> Produtos;
};

// GET "/imported_sales/<id>".
struct TVendasZinvoApi
{
    QString id;
    TVendaZinvoApi data;

    static TVendasZinvoApi FromJSON(const QByteArray& Corpo);
    static TVendasZinvoApi FromJSON(const nlohmann::ordered_json& Objeto);
};

} // namespace ZinvoApi
