#pragma once

#include "imports/TipoIntegracao.h"
#include "platform/Currency.h"
#include "sales/PagamentoReferente.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// An outside sale read at once, as a tree of plain objects; each owns what it holds.
namespace Importacao {

class TPessoaImportacao
{
public:
    TPessoaImportacao() = default;
    TPessoaImportacao(const QString& ANome, const QString& AIdentificador) : Identificador(AIdentificador), Nome(ANome) {}
    virtual ~TPessoaImportacao() = default;

    QString Identificador; // the outside system's id
    QString PessoaID;      // the registered person matched to it; empty until matched
    QString Nome;
};

class TPassageiroProduto : public TPessoaImportacao
{
public:
    using TPessoaImportacao::TPessoaImportacao;

    QString Documento;
    QString CPF;
    Currency TaxaDU, TaxaPrincipal, TaxaServicoOculta, TaxaRAV, ValorMoedaOrigem, OutrasTaxas;
    QString CentroCusto;
};

class TRepresentanteProduto : public TPessoaImportacao
{
public:
    using TPessoaImportacao::TPessoaImportacao;

    QString CNPJ;
};

class TFornecedorProduto : public TPessoaImportacao
{
public:
    using TPessoaImportacao::TPessoaImportacao;

    QString Endereco, Bairro, CEP, Telefone, Cidade, CNPJ;
    TRepresentanteProduto Representante;
};

// The outside system's own words for a product's state.
struct TStatusProduto
{
    QString Produto;   // booking
    QString Pagamento; // payment
    QString Descricao; // the product
};

class TPagamento
{
public:
    virtual ~TPagamento() = default;

    QString Identificador;
    Currency ValorTotalMoedaFinal;
    Currency ValorReferenteMoedaOrigem;
    TPagamentoReferente Referente = TPagamentoReferente::prValorProduto;
};

class TPagamentoCartao : public TPagamento
{
public:
    QString CartaoNumero;
    QString Autorizacao;
    int Parcelas = 1;
};

struct TTrecho
{
    QString CodigoCiaAerea;
    int NumeroVoo = 0;
    QDateTime DataPartida, DataChegada;
    QString Origem, Destino; // airport codes
    QString Classe;
};

enum class TDestinoProduto { dpNone, dpNational, dpInternational, dpCruise };

class TProduto
{
public:
    explicit TProduto(const QString& AIDSistema) : IDSistema(AIDSistema) {}
    virtual ~TProduto() = default;
    TProduto(const TProduto&) = delete;
    TProduto& operator=(const TProduto&) = delete;

    TPassageiroProduto& AdicionarPassageiro(const QString& Nome, const QString& Identificador);

    const QString IDSistema; // the registered product the line is created for
    QString Documento;       // empty: the sale's
    QString MoedaOrigem = QStringLiteral("BRL");
    double Cambio = 0; // the operator's exchange rate
    Currency Over, TaxaCCDU, TaxaCCRAV, ValorComissaoMoedaFinal;
    QDateTime DataInicial, DataFinal;
    int Diarias = 0;
    TDestinoProduto Destino = TDestinoProduto::dpNone;
    QString Observacoes, Descricao;
    std::unique_ptr<TStatusProduto> Status; // may be absent
    TFornecedorProduto Fornecedor;
    std::vector<std::unique_ptr<TPassageiroProduto>> Passageiros;
    std::vector<std::unique_ptr<TPagamento>> Pagamentos;
};

class TProdutoAereo : public TProduto
{
public:
    TProdutoAereo();
    TTrecho& AdicionarTrecho();

    std::vector<TTrecho> Trechos;
};

class TProdutoHotel : public TProduto
{
public:
    TProdutoHotel();
    QString Acomodacao, Regime, Categoria;
};

class TProdutoLocacao : public TProduto
{
public:
    TProdutoLocacao();
    QString LocalRetirada, LocalDevolucao, Categoria;
};

class TProdutoPacote : public TProduto
{
public:
    TProdutoPacote();
    QString Nome;
};

class TProdutoCruzeiro : public TProduto
{
public:
    TProdutoCruzeiro();
    QString NumeroCabine, NomeNavio, CategoriaCabine;
};

class TProdutoSeguro : public TProduto
{
public:
    TProdutoSeguro();
};

class TProdutoTransporte : public TProduto
{
public:
    TProdutoTransporte();
};

class TProdutoOutro : public TProduto
{
public:
    TProdutoOutro();
};

struct TPessoaIntegracaoVenda
{
    QString ID;
    TTipoIntegracao Tipo = TTipoIntegracao::tpRepresentanteVendas;
};

class TVendaVO
{
public:
    TVendaVO() = default;
    TVendaVO(const TVendaVO&) = delete;
    TVendaVO& operator=(const TVendaVO&) = delete;

    QString IntegracaoID;
    QString ZinvoAPIVendaID;
    QString Documento;
    QDate Data;
    TPessoaIntegracaoVenda PessoaIntegracao;
    TPessoaImportacao Pagante;
    std::vector<std::unique_ptr<TProduto>> Produtos;

    // A new product of kind T, appended.
    template<class T>
    T& AdicionarProduto()
    {
        Produtos.push_back(std::make_unique<T>());
        return static_cast<T&>(*Produtos.back());
    }
};

// One sale found by a query of an outside system.
struct TDetalheVenda
{
    TDetalheVenda() = default;
    TDetalheVenda(const QString& ALocalizador, const QString& APax, const QString& AProduto, const QDateTime& AData)
        : Data(AData), Pax(APax), Localizador(ALocalizador), Produto(AProduto) {}

    QString ID;
    QDateTime Data;
    QString Pax, Localizador, Produto, DocumentoControle, VendaID;
};

// What the sale importer asks of its caller.
struct TEventosImportador
{
    // Shows the product line written; false stops the import.
    std::function<bool()> ConfirmarProduto;
    std::function<void(const QString& Mensagem)> CartaoNaoCadastrado;
};

} // namespace Importacao
