#pragma once

#include "platform/Currency.h"
#include "sales/VendaConsts.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;
class TDmBaseVendaClient;
class TDmFinanceiro;

// Ordinals are compared by callers: keep the order.
enum class TResultadoEdicao { reEdicaoCancelada, reExcluido, reRestaurado, reEditado, reErroAoGravar };

// What a payment added from the sale editor was.
struct TPagamentoAdicionado
{
    bool OK = false;
    TFormaPagamentoVenda Forma = TFormaPagamentoVenda::fpvDinheiro;
    QString PaganteID;
};

struct TReembolsoAdicionado
{
    bool OK = false;
    Currency Valor;
    QString FinanceiroID;
};

// What the ad-hoc supplier payment covers (the payments' own option, in the same order).
enum class TOpcaoPagamentoAvulso { ogSaldo, ogSaldoReceitas, ogSinal };

// The payment screens and operations the sale editor drives. The payments library sits above
// the sales screens and registers this in TAppRegistry; while it is missing the editor tells the
// operation is not available.
class IVendaEditorFinanceiro
{
public:
    static constexpr const char* IID = "{5C2E9A41-8D37-4F6B-A1E0-93B7C4D2F815}";
    using TEditarLancamento = std::function<bool(TDmFinanceiro&)>;
    virtual ~IVendaEditorFinanceiro() = default;

    // Client payments: a new one of that kind (the form shown; nothing saved by the editor yet),
    // the edit of the current payment row, its entry generated, a cheque sent to the supplier.
    virtual TPagamentoAdicionado NovoPagamento(TDmBaseVendaClient& Venda, TFormaPagamentoVenda Forma,
                                               const QString& ProdutoID) = 0;
    virtual bool EditarPagamento(TDmBaseVendaClient& Venda) = 0;
    virtual QString GerarLancamentoPagamento(TDmBaseVendaClient& Venda) = 0;
    virtual void MarcarPagamentoComoEnviadoAoFornecedor(TDmBaseVendaClient& Venda) = 0;
    virtual void ExcluirPagamentos(TDmBaseVendaClient& Venda, const QStringList& IDs) = 0;
    virtual void RestaurarPagamentos(TDmBaseVendaClient& Venda, const QStringList& IDs) = 0;
    // The entry of a client (or supplier) payment through OnEditar; deletions and restores carried
    // to the sale.
    virtual TResultadoEdicao EditarLancamento(TDmBaseVendaClient& Venda, bool Fornecedor, const QString& FinanceiroID,
                                              const TEditarLancamento& OnEditar,
                                              const std::function<void()>& AntesGravar,
                                              const std::function<void()>& DepoisGravar) = 0;
    // The account movement of a payment with its entry; true when saved.
    virtual bool EditarMovimentacao(const QString& FinanceiroID, const QString& MovimentacaoID,
                                    const std::function<void()>& AtualizarPagamentos) = 0;
    virtual TReembolsoAdicionado AdicionarReembolso(TDmBaseVendaClient& Venda, bool Fornecedor) = 0;

    // Supplier items: an ad-hoc payment or down payment through "Gerar Fatura" (the new entry's
    // key, empty when nothing was generated; the product's supplier or representative preselected,
    // or without a product the current supplier row's), a finance item edited, an item deleted.
    virtual QString GerarPagamentoAvulso(TDmBaseVendaClient& Venda, TOpcaoPagamentoAvulso Opcao,
                                         const QString& ProdutoID, const QString& FornecedorID,
                                         const QString& Caption) = 0;
    virtual bool EditarItemFinanceiro(const QString& FinanceiroItemID) = 0;
    virtual void ExcluirItemFornecedor(TDmBaseVendaClient& Venda, const QString& FinanceiroItemID) = 0;

    // The sale's ad-hoc entries opened in the given module.
    virtual void AbrirFinanceiroAvulso(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro) = 0;

    // Usage events.
    virtual void PagamentoAdicionado(TDmBaseVendaClient& Venda, TFormaPagamentoVenda Forma, const QString& PaganteID) = 0;
    virtual void PagamentoExcluido(TDmBaseVendaClient& Venda, TTipoEventoPagamento Tipo) = 0;
    virtual void PagamentoRestaurado(TDmBaseVendaClient& Venda, TTipoEventoPagamento Tipo) = 0;
    virtual void ReembolsoAcessado(TDmBaseVendaClient& Venda, QObject* Sender, const QString& Lado, QObject* ItemMenu) = 0;
    virtual void ReembolsoAdicionado(TDmBaseVendaClient& Venda, TTipoReembolso Tipo, bool ComLancamento) = 0;
    virtual void SinalAcessado(TDmBaseVendaClient& Venda, QObject* Sender, QObject* ItemMenu) = 0;
    virtual void ItemFornecedorExcluido(TDmBaseVendaClient& Venda, TTipoEventoFornecedor Tipo) = 0;
    virtual void LancamentoAvulso(TDmBaseVendaClient& Venda, TAcaoLancamentoAvulso Acao, const QString& Movimento) = 0;
};
