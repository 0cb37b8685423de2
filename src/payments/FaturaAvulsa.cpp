/*
 * Creates an invoice for chosen items of a sale through the registered invoice services.
 * ClasseFatura picks the manual or automatic way, and each way's GerarFatura drops zero items
 * before calling its service. On the supplier side Gerar first collects the open items in a
 * payment module and lets the callback edit them. An empty key means that the callback declined,
 * while having nothing to invoice raises EAbort.
 */
#include "payments/FaturaAvulsa.h"

#include "data/AppRegistry.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/ServicosFaturaIntf.h"
#include "platform/DataSetTypes.h"
#include "sales/BaseVendaDataClient.h"
#include "payments/VendaPagamentoFornecedorData.h"

namespace {

std::shared_ptr<IServicosFatura> faServicos() { return TAppRegistry::Instance().Get<IServicosFatura>(); }

// The items worth something; none ends the invoicing quietly.
QList<TIDValor> faItensComValor(const QList<TIDValor>& Itens)
{
    QList<TIDValor> itens;
    // Only exact zeros are dropped, so credits survive: 50.00, 0.00 and -20.00 leave 50.00 and
    // -20.00.
    for (const TIDValor& i : Itens)
        if (!i.Valor.isZero())
            itens << i;
    if (itens.isEmpty())
        throw EAbort(QString());
    return itens;
}

} // namespace

QString TFaturaFornecedorAvulsaFaturamentoManual::GerarFatura(const QList<TIDValor>& Itens, const QString& Descricao,
                                                              const QDate& Emissao)
{
    const QString id = faServicos()->GerarFaturaFornecedorAvulsa(faItensComValor(Itens), Descricao, Emissao);
    // An empty key from the service counts as no invoice and ends as quietly as an empty item
    // list.
    if (id.isEmpty())
        throw EAbort(QString());
    return id;
}

QString TFaturaAvulsaFaturamentoAutomatico::GerarFatura(const QList<TIDValor>& Itens, const QString& Descricao,
                                                        const QDate& Emissao)
{
    // An invoice without items is not asked for: it ends as the manual path does.
    return faServicos()->GerarFaturaAvulsa(faItensComValor(Itens), Descricao, Emissao, QDate::currentDate());
}

std::unique_ptr<TFaturaFornecedorAvulsa> TFaturaFornecedorAvulsa::ClasseFatura(TDmBaseVendaClient& Venda)
{
    // Both conditions are needed for the automatic way; a CVC product is invoiced manually even
    // with the setting on.
    if (!Venda.IsProdutoCVC() && TConfiguracaoFaturaFornecedorAutomatica::Habilitada())
        return std::make_unique<TFaturaAvulsaFaturamentoAutomatico>(Venda);
    return std::make_unique<TFaturaFornecedorAvulsaFaturamentoManual>(Venda);
}

QString TFaturaFornecedorAvulsa::Gerar(TDmBaseVendaClient& Venda, const TFuncEditarItens& EditarItens,
                                      const QString& ProdutoID, TOpcaoGerar Tipo)
{
    std::unique_ptr<TFaturaFornecedorAvulsa> fatura = ClasseFatura(Venda);
    fatura->OnEditarItens = EditarItens;
    fatura->Tipo = Tipo;
    fatura->ProdutoID = ProdutoID;
    return fatura->Gerar();
}

QString TFaturaFornecedorAvulsa::Gerar()
{
    std::unique_ptr<TDmVendaPagamentoFornecedor> pagamento(
        TDmVendaPagamento::Criar<TDmVendaPagamentoFornecedor>(nullptr, &FVenda));
    // The items must be in the module before the callback runs, because the callback edits them
    // there. Without a callback they are invoiced as added.
    pagamento->AdicionarItensPagamentoAvulso();
    if (OnEditarItens && !OnEditarItens(*pagamento, ProdutoID, Tipo))
        return {};
    const QString descricao = pagamento->Descricao();
    QList<TIDValor> itens;
    for (const TIDValor& i : pagamento->ItensFornecedor())
        itens << i;
    return GerarFatura(itens, descricao, QDate());
}

std::unique_ptr<TFaturaAvulsa> TFaturaClienteAvulsa::ClasseFatura(TDmBaseVendaClient& Venda)
{
    // The automatic class belongs to the supplier family, but the base pointer exposes just its
    // GerarFatura, so the supplier's item selection plays no part for a client.
    return std::make_unique<TFaturaAvulsaFaturamentoAutomatico>(Venda);
}
