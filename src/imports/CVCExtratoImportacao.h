#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class TCVCExtratoImportacaoHelper;
class TDmBaseVendaClient;
class TDmCVCImportacaoArquivoNF;
class TDmExtratoCVC;
class TDmProduto;

// A CVC product as a sale line takes it: the product and its CVC supply.
struct TProdutoCVC
{
    QString ProdutoID;
    QString FornecimentoID;
    QString FornecedorID;
};

// The sale a statement line registered: "A" open, "F" closed, "C" deleted.
struct TDadosVenda
{
    QString ID;
    QString VendasProdutosID;
    QString Situacao;
};

// What the line importer asks of the statement module: persons, registered receipts, products
// and sales. Nothing is saved through it.
class ICVCImportacaoUtils
{
public:
    virtual ~ICVCImportacaoUtils() = default;
    virtual QString ObterVendedorID(const QString& CodigoVendedorCVC) = 0;
    virtual QString ObterContratanteID(const TCVCExtratoImportacaoHelper& Linha) = 0;
    virtual QString ObterIntermediarioID(int CodigoIntermediario) = 0;
    virtual bool VendaCadastrada(const QString& Recibo) = 0;
    virtual TDadosVenda CadastrarVenda(const TProdutoCVC& Produto, const TCVCExtratoImportacaoHelper& ItemExtrato) = 0;
    virtual TProdutoCVC ObterProduto(int CodigoProdutoCVC, const QString& Descricao) = 0;
    virtual TProdutoCVC CadastrarProdutoCVC(const QString& ProdutoID, const QString& Nome) = 0;
};

class ICVCImportacaoProduto
{
public:
    virtual ~ICVCImportacaoProduto() = default;
    virtual TProdutoCVC ObterProduto(int CodigoProdutoCVC, const QString& Descricao) = 0;
    virtual TProdutoCVC CadastrarProdutoCVC(const QString& ProdutoID, const QString& Nome) = 0;
};

class ICVCImportacaoVenda
{
public:
    virtual ~ICVCImportacaoVenda() = default;
    virtual TDadosVenda CadastrarVenda(const TProdutoCVC& Produto, const TCVCExtratoImportacaoHelper& Extrato) = 0;
};

// One statement line into one row of the statement module and, for the sale of a receipt
// without one, the product and the sale. Nothing is saved here.
class TCVCExtratoImportacao
{
public:
    static constexpr const char* ProdutoCVC = "580df238-2838-44ae-8e32-895c3ef8d33e";
    static constexpr const char* ProdutoCVCAereo = "0416c664-ff81-4ba0-b94c-21816b5a2803";
    // Movements older than this are confirmed before they are imported.
    static constexpr int DiasRetroativos = 60;

    TCVCExtratoImportacao(TDmExtratoCVC& Extrato, TDmCVCImportacaoArquivoNF& ImportacaoArquivoNF,
                          ICVCImportacaoUtils& Utils);

    void Importar(const TCVCExtratoImportacaoHelper& Linha);
    TProdutoCVC ObterProduto(const TCVCExtratoImportacaoHelper& Linha);

    // An amount column: "." decimals; empty or invalid text is 0.
    static Currency Valor(const TCVCExtratoImportacaoHelper& Linha, const QString& Coluna);
    static int Inteiro(const TCVCExtratoImportacaoHelper& Linha, const QString& Coluna);

private:
    TDmExtratoCVC& FExtrato;
    TDmCVCImportacaoArquivoNF& FImportacaoArquivoNF;
    ICVCImportacaoUtils& FUtils;
};

// Finds or registers the CVC products, supplied by the CVC person.
class TCVCImportacaoProduto : public ICVCImportacaoProduto
{
public:
    TCVCImportacaoProduto(TDmProduto& ProdutoLookup, const QString& PessoaCVCID);

    TProdutoCVC ObterProduto(int CodigoProdutoCVC, const QString& Descricao) override;
    TProdutoCVC CadastrarProdutoCVC(const QString& ProdutoID, const QString& Nome) override;

private:
    void Cadastrar(const QString& ProdutoID, const QString& Nome, int CodigoCVC);
    TProdutoCVC Resultado();

    TDmProduto& FProdutoLookup;
    QString FPessoaCVCID;
};

// Appends the sale of a statement row to the statement's sale module: its line, values and the
// payments CVC received or kept.
class TCVCImportacaoVenda : public ICVCImportacaoVenda
{
public:
    TCVCImportacaoVenda(TDmExtratoCVC& Extrato, TDmBaseVendaClient& Venda);

    TDadosVenda CadastrarVenda(const TProdutoCVC& Produto, const TCVCExtratoImportacaoHelper& Extrato) override;
    // A payment "Direto na CVC" of the line: what the customer paid CVC itself.
    static void PagarDiretoNaCVC(TDmBaseVendaClient& Venda, const QString& VendasProdutosID, Currency Valor);

private:
    TDmExtratoCVC& FExtrato;
    TDmBaseVendaClient& FVenda;
};
