/*
 * Gives the sale editor its financial operations behind the IVendaEditorFinanceiro interface, so
 * the editor needs no knowledge of the payment classes. Each call is handed on to a controller, an
 * editor, a form or a class of static functions, and results are repacked into the interface's own
 * types where they differ. The last group of methods only reports events to the sale's analytics.
 * RegistrarVendaEditorFinanceiro puts the single instance in the application registry, where the
 * interface is the key.
 */
#include "payments/ui/VendaEditorFinanceiro.h"

#include "data/AppRegistry.h"
#include "payments/AnalyticsVenda.h"
#include "payments/EdicaoPagamentoVenda.h"
#include "payments/FaturaAvulsa.h"
#include "payments/VendaFinanceiroCliente.h"
#include "payments/VendaFinanceiroFornecedor.h"
#include "payments/VendaPagamentoFornecedorData.h"
#include "payments/ui/ControlePagamentoVenda.h"
#include "payments/ui/ControleReembolso.h"
#include "payments/ui/EdicaoMovimentacaoVenda.h"
#include "payments/ui/FormFinanceiroItemMan.h"
#include "payments/ui/FormVendaFaturaFornecedor.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaEditorFinanceiroIntf.h"

namespace {

// Has no fields: the sale or the ids come in with each call, so one shared instance can serve
// several sales without mixing them.
class TVendaEditorFinanceiro : public IVendaEditorFinanceiro
{
public:
    TPagamentoAdicionado NovoPagamento(TDmBaseVendaClient& Venda, TFormaPagamentoVenda Forma,
                                       const QString& ProdutoID) override
    {
        TControlePagamentoVenda controle(Venda);
        TPagamentoAdicionado r;
        // Novo runs first because the kind and payer are then read from the same controller. They
        // are filled in even when OK is false, so the caller must test OK.
        r.OK = controle.Novo(Forma, ProdutoID);
        r.Forma = controle.FormaDePagamento();
        r.PaganteID = controle.PaganteID();
        return r;
    }
    bool EditarPagamento(TDmBaseVendaClient& Venda) override
    {
        TControlePagamentoVenda controle(Venda);
        return controle.Editar();
    }
    QString GerarLancamentoPagamento(TDmBaseVendaClient& Venda) override
    {
        return TConversorPagamentosVenda::GerarLancamentoPagamento(Venda);
    }
    void MarcarPagamentoComoEnviadoAoFornecedor(TDmBaseVendaClient& Venda) override
    {
        TConversorPagamentosVenda::MarcarPagamentoComoEnviadoAoFornecedor(Venda);
    }
    void ExcluirPagamentos(TDmBaseVendaClient& Venda, const QStringList& IDs) override
    {
        TVendaFinanceiroCliente::ExcluirPagamentos(Venda, IDs);
    }
    void RestaurarPagamentos(TDmBaseVendaClient& Venda, const QStringList& IDs) override
    {
        TVendaFinanceiroCliente::RestaurarPagamentos(Venda, IDs);
    }
    TResultadoEdicao EditarLancamento(TDmBaseVendaClient& Venda, bool Fornecedor, const QString& FinanceiroID,
                                      const TEditarLancamento& OnEditar, const std::function<void()>& AntesGravar,
                                      const std::function<void()>& DepoisGravar) override
    {
        // The steps common to both sides, written against the base class. The two hooks are set
        // before Editar starts, so they are in place when it comes to saving.
        const auto editar = [&](TEdicaoPagamentoVenda& e) {
            e.FBeforeApplyUpdates = AntesGravar;
            e.FAfterApplyUpdates = DepoisGravar;
            return e.Editar(FinanceiroID);
        };
        // The supplier and client editors are different types, so each is built in its own branch
        // and lives only until its edit returns.
        if (Fornecedor) {
            TEdicaoPagamentoVendaFornecedor e(Venda, OnEditar);
            return editar(e);
        }
        TEdicaoPagamentoVendaCliente e(Venda, OnEditar);
        return editar(e);
    }
    // Takes no sale: the two ids say what to edit, and AtualizarPagamentos is passed on for the
    // editor of the movement to use.
    bool EditarMovimentacao(const QString& FinanceiroID, const QString& MovimentacaoID,
                            const std::function<void()>& AtualizarPagamentos) override
    {
        return TEdicaoMovimentacaoVenda::Executar(FinanceiroID, MovimentacaoID, AtualizarPagamentos);
    }
    TReembolsoAdicionado AdicionarReembolso(TDmBaseVendaClient& Venda, bool Fornecedor) override
    {
        // Declared outside the branches so that the result outlives the controller that produced
        // it.
        TReembolsoResult r;
        if (Fornecedor) {
            TControleReembolsoFornecedor c(Venda);
            r = c.Adicionar();
        } else {
            TControleReembolsoCliente c(Venda);
            r = c.Adicionar();
        }
        // Repacks the controller's result into the interface's type; the order must match the
        // fields of TReembolsoAdicionado.
        return {r.OK, r.Valor, r.FinanceiroID};
    }
    // Generation is left to TFaturaFornecedorAvulsa, which receives the dialog as a callback. The
    // callback copies the supplier id and the caption, so it doesn't depend on the caller's
    // strings.
    QString GerarPagamentoAvulso(TDmBaseVendaClient& Venda, TOpcaoPagamentoAvulso Opcao, const QString& ProdutoID,
                                 const QString& FornecedorID, const QString& Caption) override
    {
        // Without a product the supplier of the row the clerk stands on.
        const TFuncEditarItens editar = [FornecedorID, Caption](TDmVendaPagamentoFornecedor& Pagamento,
                                                                const QString& Produto, TOpcaoGerar Tipo) {
            // The form is owned here and destroyed when the callback returns, whether or not the
            // record was confirmed.
            const std::unique_ptr<TFormVendaFaturaFornecedor> form(TFormBaseCore::Criar<TFormVendaFaturaFornecedor>());
            form->FFornecedorIDSelecionar =
                Produto.isEmpty() ? FornecedorID : Pagamento.RepresentanteOuFornecedorIDProdutoAtual();
            // The form gets its supplier, product and type before NovoRegistro, which starts the
            // new record on the data module passed in.
            form->FProdutoIDSelecionar = Produto;
            form->FTipo = Tipo;
            form->setWindowTitle(Caption);
            return form->NovoRegistro(static_cast<TCustomDM*>(&Pagamento), false, false);
        };
        // The option is converted by its number, so TOpcaoPagamentoAvulso and TOpcaoGerar must
        // keep matching values; reordering just one of them would silently generate another kind.
        return TFaturaFornecedorAvulsa::Gerar(Venda, editar, ProdutoID, TOpcaoGerar(int(Opcao)));
    }
    bool EditarItemFinanceiro(const QString& FinanceiroItemID) override
    {
        return TFormFinanceiroItemMan::Editar(FinanceiroItemID);
    }
    void ExcluirItemFornecedor(TDmBaseVendaClient& Venda, const QString& FinanceiroItemID) override
    {
        TVendaFinanceiroFornecedor::Excluir(Venda, FinanceiroItemID);
    }
    void AbrirFinanceiroAvulso(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro) override
    {
        TVendaFinanceiroCliente::AbrirFinanceiroAvulso(Venda, Financeiro);
    }

    // Like the reports that follow, this builds a TAnalyticsVenda for the one call and keeps
    // nothing afterwards.
    void PagamentoAdicionado(TDmBaseVendaClient& Venda, TFormaPagamentoVenda Forma, const QString& PaganteID) override
    {
        TAnalyticsVenda(Venda).PagamentoAdicionado(Forma, PaganteID);
    }
    void PagamentoExcluido(TDmBaseVendaClient& Venda, TTipoEventoPagamento Tipo) override
    {
        TAnalyticsVenda(Venda).PagamentoExcluido(Tipo);
    }
    void PagamentoRestaurado(TDmBaseVendaClient& Venda, TTipoEventoPagamento Tipo) override
    {
        TAnalyticsVenda(Venda).PagamentoRestaurado(Tipo);
    }
    void ReembolsoAcessado(TDmBaseVendaClient& Venda, QObject* Sender, const QString& Lado, QObject* ItemMenu) override
    {
        TAnalyticsVenda(Venda).ReembolsoAcessado(Sender, Lado, ItemMenu);
    }
    void ReembolsoAdicionado(TDmBaseVendaClient& Venda, TTipoReembolso Tipo, bool ComLancamento) override
    {
        // The interface has just a yes or no here: true is reported as fprGerarLancamento, false
        // as fprFaturar.
        TAnalyticsVenda(Venda).ReembolsoAdicionado(
            Tipo, ComLancamento ? TFormaPagamentoReembolso::fprGerarLancamento : TFormaPagamentoReembolso::fprFaturar);
    }
    void SinalAcessado(TDmBaseVendaClient& Venda, QObject* Sender, QObject* ItemMenu) override
    {
        TAnalyticsVenda(Venda).SinalAcessado(Sender, ItemMenu);
    }
    void ItemFornecedorExcluido(TDmBaseVendaClient& Venda, TTipoEventoFornecedor Tipo) override
    {
        TAnalyticsVenda(Venda).ItemFornecedorExcluido(Tipo);
    }
    void LancamentoAvulso(TDmBaseVendaClient& Venda, TAcaoLancamentoAvulso Acao, const QString& Movimento) override
    {
        TAnalyticsVenda(Venda).LancamentoAvulso(Acao, Movimento);
    }
};

} // namespace

// Must run before the sale editor asks the registry for IVendaEditorFinanceiro. The registry
// receives a shared pointer, so no other owner is needed.
void RegistrarVendaEditorFinanceiro()
{
    TAppRegistry::Instance().Add<IVendaEditorFinanceiro>(std::make_shared<TVendaEditorFinanceiro>(), true);
}
