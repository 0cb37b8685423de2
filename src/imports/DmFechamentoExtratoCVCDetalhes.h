#pragma once

#include "data/CustomDataModule.h"
#include "imports/CVCFechamentoExtratoItensFatura.h"
#include "imports/CVCFechamentoExtratoValidacao.h"
#include "platform/Currency.h"

#include <QStringList>

class TDmBaseFaturaClient;
class TDmFaturaFornecedorClient;
class TField;

// What to invoice of one sale product.
struct TValorFaturar
{
    bool GerarSaldo = true;
    Currency Valor;
    // The balances in Valor of lines that go in as items of their own: the invoice carries them
    // there, so the product's supplier items must not carry them again. An OPFAX reversal adds
    // its OPFAX, not its balance, and stays in the supplier items.
    Currency ItensAdicionais;
};

// What the close asks of the period's lines.
class ICVCFechamentoExtratoDetalhes
{
public:
    virtual ~ICVCFechamentoExtratoDetalhes() = default;
    virtual void PreencherIDsProdutosVendaAFaturar(QStringList& IDs) = 0;
    virtual TValorFaturar ObterValorFaturar(const QString& VendasProdutosID) = 0;
    virtual void VincularItensFatura(TDmFaturaFornecedorClient& Fatura) = 0;
    virtual void IniciarFechamento() = 0;
    virtual void FinalizarFechamento() = 0;
};

// The open statement lines of the company (provider "dspFechamentoExtratoDetalhe"), each ruled
// by VALIDO; ticking CONFERIDO is saved at once, except during a close.
class TDmFechamentoExtratoCVCDetalhes : public TCustomDM, public ICVCFechamentoExtratoDetalhes
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFechamentoExtratoCVCDetalhes(QObject* owner = nullptr);

    void PreencherIDsProdutosVendaAFaturar(QStringList& IDs) override;
    TValorFaturar ObterValorFaturar(const QString& VendasProdutosID) override;
    void VincularItensFatura(TDmFaturaFornecedorClient& Fatura) override;
    void IniciarFechamento() override;
    void FinalizarFechamento() override;

    // The current row becomes an item of its own on the supplier invoice.
    bool IncluirItemAdicionalNaFatura() const;
    bool IsEstornoOPFAX() const;
    // Every line of the period as the link to the invoice reads it.
    QList<TLinhaFechamentoExtrato> LinhasFechamento();
    void ConfigurarVisualizacaoMasterFranqueado();

    bool SomenteRepasse() const { return FSomenteRepasse; }
    void setSomenteRepasse(bool v) { FSomenteRepasse = v; }
    bool Fechando() const { return FFechando; }
    const TCVCFechamentoExtratoRecibos& Recibos() const { return FRecibos; }

    TQueryDataSet* cds = nullptr;
    TField *CVC_EXTRATO_ID, *CONFERIDO, *DATA_MOVIMENTACAO, *NUMERO_RECIBO, *VENDA_NUMERO, *TIPO_MOVIMENTO,
        *TOTAL_LANCAMENTOS, *TOTAL_TAXAS, *TOTAL_DESCONTOS, *TOTAL_ABATIMENTOS, *COMISSAO_CALCULADA, *COMISSAO_RETIDA,
        *DEPOSITO, *OPFAX, *SALDO_PENDENTE, *SALDO_OPFAX, *SALDO, *VENDA_ID, *SITUACAO, *VALIDO, *VENDAS_PRODUTOS_ID,
        *TIPO_MOVIMENTO_ID, *STATUS;

private:
    void PreencherListaDeRecibos();
    void ValidarFechamento();
    TItemFechamentoExtrato ItemAtual() const;
    QString VendaTexto() const;

    TCVCFechamentoExtratoRecibos FRecibos;
    TCVCFechamentoExtratoValidacao FValidacao{&FRecibos};
    bool FFechando = false;
    bool FSomenteRepasse = false;
};
