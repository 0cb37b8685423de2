#pragma once

#include "finance/IDValor.h"
#include "payments/VendaPagamentoFornecedorData.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TDmBaseVendaClient;

// Where the user picks the rows and the option of an ad-hoc supplier invoice: the supplier payment
// module, the product line and the option; false ends without an invoice.
using TFuncEditarItens = std::function<bool(TDmVendaPagamentoFornecedor& Pagamento, const QString& ProdutoID,
                                            TOpcaoGerar Opcao)>;

// An invoice of items of a sale outside the regular billing run: a supplier's by the program's own
// generator (manual invoicing) or by the web API (automatic), a client's always by the web API.
// Both go through the invoice services the invoices library registers.
class TFaturaAvulsa
{
public:
    explicit TFaturaAvulsa(TDmBaseVendaClient& Venda) : FVenda(Venda) {}
    virtual ~TFaturaAvulsa() = default;
    TFaturaAvulsa(const TFaturaAvulsa&) = delete;
    TFaturaAvulsa& operator=(const TFaturaAvulsa&) = delete;

    // The invoice of the items; the key of what was written. A null issue date means today.
    virtual QString GerarFatura(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao) = 0;

    // The invoicing the family T chooses for the sale, run on the items and freed.
    template<class T>
    static QString Gerar(TDmBaseVendaClient& Venda, const QList<TIDValor>& Itens, const QString& Descricao,
                         const QDate& Emissao)
    {
        std::unique_ptr<TFaturaAvulsa> fatura = T::ClasseFatura(Venda);
        return fatura->GerarFatura(Itens, Descricao, Emissao);
    }

protected:
    TDmBaseVendaClient& FVenda;
};

// Supplier side: automatic when the current line is no CVC product and automatic supplier
// invoicing is on, manual otherwise.
class TFaturaFornecedorAvulsa : public TFaturaAvulsa
{
public:
    using TFaturaAvulsa::TFaturaAvulsa;

    static std::unique_ptr<TFaturaFornecedorAvulsa> ClasseFatura(TDmBaseVendaClient& Venda);
    // The open supplier items of the sale, edited through the callback, invoiced in the way
    // ClasseFatura chooses; the key of the invoice, empty when the callback ends it.
    static QString Gerar(TDmBaseVendaClient& Venda, const TFuncEditarItens& EditarItens, const QString& ProdutoID,
                         TOpcaoGerar Tipo);
    using TFaturaAvulsa::Gerar;

    QString Gerar();

    TOpcaoGerar Tipo = TOpcaoGerar::ogSaldo;
    QString ProdutoID;
    TFuncEditarItens OnEditarItens;
};

// By the program's own supplier-invoice generator, the values' signs kept. Nothing to invoice
// and a failed run end quietly (EAbort).
class TFaturaFornecedorAvulsaFaturamentoManual : public TFaturaFornecedorAvulsa
{
public:
    using TFaturaFornecedorAvulsa::TFaturaFornecedorAvulsa;
    QString GerarFatura(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao) override;
};

// By the web API's invoice resource, due today. Nothing to invoice ends quietly (EAbort).
class TFaturaAvulsaFaturamentoAutomatico : public TFaturaFornecedorAvulsa
{
public:
    using TFaturaFornecedorAvulsa::TFaturaFornecedorAvulsa;
    QString GerarFatura(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao) override;
};

// Client side: always automatic.
class TFaturaClienteAvulsa : public TFaturaAvulsa
{
public:
    static std::unique_ptr<TFaturaAvulsa> ClasseFatura(TDmBaseVendaClient& Venda);
};
