#pragma once

#include "platform/Currency.h"
#include "sales/PagamentoReferente.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class TDmBaseCartaoPassagem;
class TField;

// The values of one ticket as a card-ticket file writes them.
struct TBilhete
{
    QString Numero;
    QString NumeroCartao;
    QString NumeroCiaAerea;
    QString PassageiroNome;
    QString Trechos;
    QDateTime DataInicio;
    int VendaNumero = 0;
    QString CodigoCiaAerea;
    Currency ValorTransacao;
    QString AutorizacaoNumero;
    QString Requisicao;
    QString Classe;
    Currency TaxaEmbarque;
    QDateTime VendaData;
    QString Tipo;
    Currency TaxaServicoAgencia;
    QString CentroCusto;
    QString Destino;
    Currency Tarifa;
    Currency AcordoEmpresa;
    TPagamentoReferente Referente = TPagamentoReferente::prValorProduto;

    // Only 0 and 1 are kept; anything else leaves Referente as it is.
    void SetReferente(int Valor);
};

// The tickets of a format's rows, by sale, authorisation and row, with the values of a sale paid
// by several card payments split by what each payment refers to: the product payment keeps fare
// and boarding tax, the RAV-fee payment the service fee. Made, run and freed within one
// generation. Main thread only.
class TBaseValoresCartaoPassagem
{
public:
    explicit TBaseValoresCartaoPassagem(TDmBaseCartaoPassagem* Dados);
    virtual ~TBaseValoresCartaoPassagem() = default;

    // Leaves the main dataset indexed on the sale id.
    void Executar();
    // The ticket of one row (its ID); an empty one when the row was not read under that sale and
    // authorisation. A sale or authorisation never read is a fault of the caller.
    const TBilhete& ValoresPagamento(const QString& VendaID, const QString& Autorizacao, const QString& ID) const;

    // The ordinal of TVendasProdutosDestino for "Nacional", "Internacional", "Navio" (letter case
    // aside); 0 for anything else.
    static int ConverterDestino(const QString& Destino);

protected:
    virtual QString ObterNumeroBilhete() const { return {}; }
    virtual QString ObterNomePassageiro() const { return {}; }
    virtual Currency CalcularTaxaServicoAgencia() const = 0;
    virtual void PreencherBilhete(TBilhete& Bilhete) const = 0;

    // A field of the main dataset (EDatabaseError when the format lacks it).
    TField* Campo(const char* Nome) const;

    TDmBaseCartaoPassagem* FDados;

private:
    void CarregarBilhetes();
    void SepararValoresPorReferente();

    // The tickets in reading order, each with the sale and authorisation it was read under.
    struct TBilheteLido
    {
        QString VendaID;
        QString Autorizacao;
        TBilhete Bilhete;
    };
    struct TVenda
    {
        QStringList Autorizacoes;
        bool PossuiTaxaRAV = false;
        std::vector<qsizetype> Bilhetes;
    };
    std::vector<TBilheteLido> FBilhetes;
    QHash<QString, qsizetype> FBilhetePorID;
    QHash<QString, TVenda> FVendas;
};

// CTA rows: the airline text, the rebate, fare, boarding tax, route, class and the service fee.
class TValoresCartaoPassagemCTA : public TBaseValoresCartaoPassagem
{
public:
    explicit TValoresCartaoPassagemCTA(TDmBaseCartaoPassagem* Dados);

protected:
    Currency CalcularTaxaServicoAgencia() const override;
    void PreencherBilhete(TBilhete& Bilhete) const override;

private:
    TField *CIA_AEREA, *DESCONTO_REBATE, *TARIFA, *TAXA_EMBARQUE, *TRECHOS, *CLASSE, *REFERENTE;
    TField *TAXA_DU, *TAXA_RAV, *OUTRAS_TAXAS, *DESCONTO_TAXA_DU, *DESCONTO_TAXA_RAV;
};

// EBTA rows: every value of the ticket, the ticket number without the airline's prefix, the name
// without accents and the card digits padded to 15.
class TValoresCartaoPassagemEBTA : public TBaseValoresCartaoPassagem
{
public:
    explicit TValoresCartaoPassagemEBTA(TDmBaseCartaoPassagem* Dados);

protected:
    QString ObterNumeroBilhete() const override;
    QString ObterNomePassageiro() const override;
    Currency CalcularTaxaServicoAgencia() const override;
    void PreencherBilhete(TBilhete& Bilhete) const override;

private:
    TField *BILHETE, *NUMERO_CIA_AEREA, *NOME_EMISSAO, *PASSAGEIRO, *NUMERO_CARTAO, *TRECHOS, *DATA_INICIO;
    TField *NUMERO_VENDA, *CODIGO_CIA_AEREA, *VALOR_TRANSACAO, *NUMERO_AUTORIZACAO, *REQUISICAO, *CLASSE;
    TField *TAXA_EMBARQUE, *DATA_VENDA, *TIPO_BILHETE, *TAXA_DU, *DESCONTO_TAXA_DU, *TAXA_RAV, *DESCONTO_TAXA_RAV;
    TField *CENTRO_CUSTO, *DESTINO, *TARIFA, *REFERENTE;
};
