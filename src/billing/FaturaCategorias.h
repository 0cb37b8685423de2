#pragma once

#include "finance/FinanceiroConsts.h"
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class TDmFinanceiroCategoriaClient;
class TParamManager;

// The settings that name the default category of each nature of an invoice's values, and the
// message for one left blank. Client and supplier invoices each have their own.
struct TCategoriasConfig
{
    QString ParamCategoriaDebito;
    QString ParamCategoriaCredito;
    QString ParamCategoriaReembolsoDebito;
    QString ParamCategoriaReembolsoCredito;
    QString ParamCategoriaLeiKandir;
    QString ParamCategoriaTaxaCartao;
    QString MensagemCategoriaNaoConfigurada;

    // The settings of one invoice kind ("cliente", "fornecedor" in the message); Lei Kandir and
    // card fees share theirs.
    static TCategoriasConfig Criar(const char* Debito, const char* Credito, const char* ReembolsoDebito,
                                   const char* ReembolsoCredito, const char* Fatura);
    // Start-up: the company settings (on the server, empty) of the names not registered yet.
    static void RegistrarParametros(TParamManager& Params, std::initializer_list<const char*> Nomes);
};

// An explicit category line queued for an invoice.
struct TCategoria
{
    QString CategoriaID;
    Currency Valor;
    TFinanceiroCategoriaOrigem Origem = coManual;
};

// Totals of an invoice's values by nature (ordinary credit and debit, refund credit and debit,
// Lei Kandir, card fee), written as the invoice's category lines in the default category of each.
class TFaturaCategorias
{
public:
    static constexpr const char* MensagemCategoriasNaoDefinidas =
        "Categorias para faturamento ou reembolso não definidas.";

    // Categorias is the category lines of the invoice's entry (not owned).
    TFaturaCategorias(TDmFinanceiroCategoriaClient& Categorias, TCategoriasConfig Config);

    void AdicionarValor(Currency Valor);
    void AdicionarValorReembolso(Currency Valor);
    void AdicionarValorLeiKandir(Currency Valor);
    void AdicionarValorTaxaCartao(Currency Valor);
    // Queued for the next AdicionarCategorias; a value of zero or below is dropped.
    void AdicionarCategoriaALista(const TCategoria& Categoria);
    // Writes the lines into the current entry: the totals above zero, then the queued lines.
    // A line of a category the entry already has adds to it.
    void AdicionarCategorias(TFinanceiroCategoriaOrigem Origem);

    // The signed value of the invoice; the card fee is a line of its own but no part of it.
    Currency ValorTotal() const;
    // The list of queued lines is kept.
    void ZerarTotais();
    // The six category ids from the settings of the current company.
    void LerConfiguracoes();

    const TCategoriasConfig& Config() const { return FConfig; }

    // Reads a setting's text; the company setting of the parameter manager unless replaced.
    std::function<QString(const QString& Parametro)> LerParametro;

private:
    void adicionarLinha(const QString& CategoriaID, Currency Valor, TFinanceiroCategoriaOrigem Origem);

    TCategoriasConfig FConfig;
    TDmFinanceiroCategoriaClient& FCategorias;
    QList<TCategoria> FListaCategorias;
    QString FCategoriaDebito, FCategoriaCredito, FCategoriaReembolsoDebito, FCategoriaReembolsoCredito,
        FCategoriaLeiKandir, FCategoriaTaxaCartao;
    Currency FValorReembolsoCredito, FValorReembolsoDebito, FValorCredito, FValorDebito, FValorLeiKandir,
        FValorTaxaCartao;
};
