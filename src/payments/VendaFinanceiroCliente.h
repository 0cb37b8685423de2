#pragma once

#include "finance/FinanceiroConsts.h"
#include "finance/ServicosFaturaIntf.h"
#include "payments/VendaFinanceiro.h"
#include "platform/Currency.h"
#include "registers/CartaoCreditoConsts.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/VendaConsts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class TAnalyticsVenda;
class TParamManager;
struct TDadosPagamento;
struct TParcelaVenda;

// The client side of a sale's finance entries: the receivables its payments become, kept in step
// with the sale's company and payer; and the card receipt dates and fee settings the payments read.
class TVendaFinanceiroCliente : public TVendaFinanceiro
{
public:
    // The entry written from items.
    struct TDados
    {
        TFormaPagamentoVenda FormaPagamento = TFormaPagamentoVenda::fpvOutros;
        Currency Valor;
        QString PessoaID;
        QString PessoaNome;
        QDate Emissao;
        QDate Vencimento;
        QString ContaID;
        QVariant ChequeNumero;
        QVariant ChequeBanco;
        QString ChequeCpfCnpj;
        QString CartaoUltimosDigitos;
        QString CartaoAutorizacao;
        TTipoCartao CartaoTipo = TTipoCartao::tcCredito;
        TCartao Cartao;
        TStatusPagamento StatusParcela = spNormal;
        QString Informacoes;
        QString Documento;
        bool GerarBoleto = false;
        QString Descricao;
    };

    static constexpr int DiasRecebimentoCreditoPadrao = 30;
    static constexpr const char* TipoPagamentoVenda = "pagamento_venda";
    static constexpr const char* DescricaoPagamentoVenda = "Pagamento venda";

    TVendaFinanceiroCliente(TDmBaseVendaClient& Venda, TDmFinanceiro* Financeiro);
    ~TVendaFinanceiroCliente() override;

    // --- class operations: each builds a builder on the sale, does one job and frees it ------
    // One entry over every item; its key.
    static QString GerarLancamentoDinheiro(TDmBaseVendaClient& Venda, const std::vector<TItemPagamento>& Itens,
                                           const TDadosPagamento& Dados);
    static QString GerarLancamentoDeposito(TDmBaseVendaClient& Venda, const std::vector<TItemPagamento>& Itens,
                                           const TDadosPagamento& Dados);
    // Without account or payment method.
    static QString GerarLancamentoEmAberto(TDmBaseVendaClient& Venda, const std::vector<TItemPagamento>& Itens,
                                           const TDadosPagamento& Dados);
    // One entry per cheque, bank-slip or agency-card instalment, in order; their keys.
    static QStringList GerarParcelas(TDmBaseVendaClient& Venda, const std::vector<TParcelaVenda>& Parcelas);
    static void AtualizarEmpresaDoFinanceiro(TDmBaseVendaClient& Venda, const QString& EmpresaID);
    static void AtualizarPaganteDoFinanceiro(TDmBaseVendaClient& Venda, const QString& PessoaID);
    // The sale's ad-hoc entries ("avulso_venda") into the module; none for a sale being inserted.
    static void AbrirFinanceiroAvulso(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro);
    // The client refund of the item as a one-off client invoice; its key.
    static QString GerarLancamentoReembolso(TDmBaseVendaClient& Venda, const TItemPagamento& Item);

    // Those client payment rows deleted in one save: ordinary payments keep cancelled items and a
    // soft-deleted entry, payments in a client invoice leave it (the invoice kept, unsettled),
    // payments without entry lose their items. One log row and one usage event per payment.
    static void ExcluirPagamentos(TDmBaseVendaClient& Venda, const QStringList& IDs);
    // Every payment of a sale being deleted; the product lines stay as they are.
    static void ExcluirPagamentos(TDmBaseVendaClient& Venda);
    // Cancelled rows back with their entries, in one save.
    static void RestaurarPagamentos(TDmBaseVendaClient& Venda, const QStringList& IDs);
    // The entry current in Financeiro was deleted / restored in the entry editor: its items follow.
    static void ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro);
    static void RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro);

    static constexpr const char* MensagemVendaAberta = "Só é possível %1 pagamentos em vendas abertas.";
    static constexpr const char* MensagemSelecioneAtiva = "Selecione uma forma de pagamento ativa para a exclusão.";
    static constexpr const char* MensagemFaturaFechada =
        "Existem um ou mais pagamentos vinculados a faturas fechadas.|É necessário reabrir a fatura para excluir os "
        "pagamentos.";
    static constexpr const char* MensagemSelecioneExcluida =
        "Selecione uma forma de pagamento excluída para a restauração.";
    static constexpr const char* MensagemProdutoExcluido =
        "Existem um ou mais pagamentos relacionados à um produto excluído.\r\nRestaure o produto excluído antes de "
        "restaurar os pagamentos.";
    static constexpr const char* MensagemSemItensVinculados = "Só é possível restaurar pagamentos vinculados a um produto.";

    // "DiasRecebimentoCredito": company scope, on the server, default 30.
    static void Registrar(TParamManager& Params);

    // Data plus "DiasRecebimentoCredito" days, moved forward off a weekend.
    static QDate PrevisaoRecebimentoCartao(const QDate& Data);
    static QDate PrevisaoRecebimentoCartao(const QDate& Data, int Dias);
    // A debit card is received on the first weekday after the day following the sale.
    static QDate PrevisaoRecebimentoDebito(const QDate& Data);

    // A card fee setting ("TaxaCartaoCredito", "TaxaCartaoDebito") as a percentage: empty is 0 %;
    // text not in the program's number format raises EValidationError naming the setting.
    static Currency TaxaCartaoConfigurada(const QString& NomeConfiguracao, const QVariant& Valor);
    static Currency TaxaCartaoConfigurada(const QString& NomeConfiguracao);

    // The receiving account setting of cash ("ContaPadraoDinheiro") or cheque ("ContaPadraoCheque").
    static QString ContaPadrao(TFormaPagamentoVenda Forma);

    // --- the builder's steps --------------------------------------------------------------------
    void AtualizarEmpresaDoFinanceiroItem(const QString& EmpresaID) override;
    QStringList FinanceiroIDs() override;
    void ExcluirSelecionado() override;
    void RestaurarSelecionado() override;
    QString GerarReembolso(const TItemPagamento& Item) override;

    // One entry over the items (at least one), the items pointing to it; its key.
    QString GerarLancamentoItens(const std::vector<TItemPagamento>& Itens, TDados Dados);

    TAnalyticsVenda& Analytics() const { return *FAnalytics; }

private:
    // "Excluir" / "Restaurar": open sale, printed-receipt right.
    void ValidarAlteracaoPagamentos(const QString& Acao);
    void ValidarExclusaoPagamentos();
    void ValidarRestauracaoPagamentos();
    void validarProdutoExcluido();
    // The items leave their payment; an entry missing among the opened ones means another user.
    void CancelarItens(const QStringList& ItemIDs, bool FecharProdutos);
    // Proc with each listed client item current (its line too), AposLinha once per line that had one.
    void comItensDasLinhas(const QStringList& ItemIDs, const std::function<void()>& Proc,
                           const std::function<void()>& AposLinha);
    // Items back, their entries collected.
    void RestaurarItens(const QStringList& ItemIDs, QStringList& Financeiros);
    void excluirFinanceiro();
    void RestaurarFinanceiro(const QStringList& IDs);
    void excluirPagamentos(const QStringList& IDs);
    void excluirTodosPagamentos();
    void restaurarPagamentos(const QStringList& IDs);
    void registrarExclusao();
    bool entradaAtualEFatura() const;
    void escreverLancamento(const TDados& Dados);
    // The client items' pending changes go and the sale's balances are computed again.
    static void desfazerItens(TDmBaseVendaClient& Venda);
    static TDados dadosDoPagamento(TFormaPagamentoVenda Forma, const TDadosPagamento& Dados);
    static QString gerarLancamento(TDmBaseVendaClient& Venda, const std::vector<TItemPagamento>& Itens,
                                   const TDados& Dados);

    QList<IServicosFatura::TValor> FValores;
    std::unique_ptr<TAnalyticsVenda> FAnalytics;
};
