/*
 * Creates, cancels and restores the client payments of a sale, keeping its items and their finance
 * entries in step. The static functions build a short-lived object, let it edit items and entries
 * in memory and finish with one save. Creation goes from payment data through GerarLancamentoItens
 * to escreverLancamento; removal and restoring check the sale first, then change the items line by
 * line and the entries after them. When a step fails, pending item changes are dropped and the
 * exception goes on to the caller. The last functions handle settings, expected receipt dates and
 * card fee rates.
 */
#include "payments/VendaFinanceiroCliente.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/DateUtilsZinvo.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "finance/FinanceiroLiquidado.h"
#include "payments/AnalyticsVenda.h"
#include "payments/FaturaAvulsa.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/DmLogClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/RegistrosVenda.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "shell/AutorizacaoDataClient.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// For mistakes of the calling code, not of the user. It is an ordinary function, so it also raises
// in builds where assert does nothing.
void vfcAssert(bool condicao, const char* texto)
{
    if (!condicao)
        throw EAssertionFailed(QString::fromUtf8(texto));
}

// A missing date becomes an invalid QDate, which escreverLancamento recognises and leaves out of
// VENCIMENTO.
QDate vfcData(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return v.toDate();
}

} // namespace

TVendaFinanceiroCliente::TVendaFinanceiroCliente(TDmBaseVendaClient& Venda, TDmFinanceiro* Financeiro)
    : TVendaFinanceiro(Venda, Financeiro), FAnalytics(std::make_unique<TAnalyticsVenda>(Venda))
{
}

TVendaFinanceiroCliente::~TVendaFinanceiroCliente() = default;

// Cash and cheque alone have a configured account; any other method is refused, so callers must
// supply the account themselves.
QString TVendaFinanceiroCliente::ContaPadrao(TFormaPagamentoVenda Forma)
{
    QString nome;
    if (Forma == TFormaPagamentoVenda::fpvDinheiro)
        nome = u"ContaPadraoDinheiro"_s;
    else if (Forma == TFormaPagamentoVenda::fpvCheque)
        nome = u"ContaPadraoCheque"_s;
    else
        throw EValidationError(u"Forma de pagamento inválida."_s);
    // A setting made of blanks counts as not configured.
    const QString conta = GetParamManager().ValorOuPadrao(nome).toString().trimmed();
    if (conta.isEmpty())
        throw EValidationError(u"Conta para recebimento em %1 não configurada."_s.arg(DescricaoFormaPagamentoVenda(Forma)));
    return conta;
}

// Undo for the creation and restore paths. The balance is updated after the cancel so that it is
// worked out on the items as they were.
void TVendaFinanceiroCliente::desfazerItens(TDmBaseVendaClient& Venda)
{
    if (Venda.ItensCliente()->cds->Active())
        Venda.ItensCliente()->cds->CancelUpdates();
    Venda.AtualizarSaldoPagamentos();
}

// Turns a group of items into one entry and links each item to it. Nothing is saved here: the
// caller opens the entry dataset beforehand and calls Salvar afterwards. Dados is taken by value
// because the total, payer and document are filled in on the way.
QString TVendaFinanceiroCliente::GerarLancamentoItens(const std::vector<TItemPagamento>& Itens, TDados Dados)
{
    vfcAssert(!Itens.empty(), "TVendaFinanceiroCliente.GerarLancamentoItens: nenhum item.");
    // GerarParcelas calls this repeatedly on one builder, so the values of the previous instalment
    // must go.
    FValores.clear();
    Dados.Valor = Currency();
    TQueryDataSet& linhas = *FVenda.cdsVendasProdutos;
    using N = IServicosFatura::TNatureza;
    for (const TItemPagamento& item : Itens) {
        // DOCUMENTO is read below from the current line, so the item's product has to be current.
        linhas.FindRecordByPK(item.ProdutoID);
        Dados.Valor += item.Valor;
        // When the payment names no payer, the first item that has one supplies it; key and name
        // are taken together.
        if (Dados.PessoaID.isEmpty()) {
            Dados.PessoaID = item.PessoaID;
            Dados.PessoaNome = item.PessoaNome;
        }
        if (item.Tipo == u"RMB"_s)
            FValores.append({N::Reembolso, item.Valor});
        else if (item.Tipo == u"LEI"_s)
            FValores.append({N::LeiKandir, item.Valor});
        else
            FValores.append({N::Normal, item.Valor});
        // With several items, the document of the last one stays.
        if (FVenda.TipoProduto() == u"CV"_s)
            Dados.Documento = linhas.FieldByName(u"DOCUMENTO"_s).AsString();
        // The fee is a category value of its own and does not enter the total. An item of 100.00
        // with a fee of 3.50 gives an entry of 100.00, a normal value of 100.00 and a card fee of
        // 3.50.
        if (item.ValorTaxaCartaoAgencia > Currency())
            FValores.append({N::TaxaCartao, item.ValorTaxaCartaoAgencia});
    }
    TDmFinanceiro& f = Financeiro();
    try {
        DmAutorizacao().ExecuteWithFullAccess([&] { escreverLancamento(Dados); });
    } catch (...) {
        if (FItensCliente->cds->Active())
            FItensCliente->cds->CancelUpdates();
        throw;
    }
    // The new entry is still the current record after its Post, so this is its key.
    const QString id = f.FINANCEIRO_ID->AsString();
    TDmFinanceiroItemClient& ic = *FItensCliente;
    for (const TItemPagamento& item : Itens) {
        // The line comes first: the items are walked line by line, and the lookup of the item
        // follows the current line.
        linhas.FindRecordByPK(item.ProdutoID);
        ic.cds->FindRecordByPK(item.ID);
        ic.cds->Edit();
        ic.FINANCEIRO_ID->setAsString(id);
        // Every item takes the payer of the entry, even where it named another one.
        ic.PESSOA_ID->setAsString(Dados.PessoaID);
        ic.PESSOA_NOME->setAsString(Dados.PessoaNome);
        ic.cds->Post();
    }
    return id;
}

// Appends one entry with its categories and, depending on the method, its movement or payment
// data. It uses FValores, so GerarLancamentoItens must have filled that before.
void TVendaFinanceiroCliente::escreverLancamento(const TDados& Dados)
{
    TDmFinanceiro& f = Financeiro();
    TQueryDataSet& ds = *f.cdsFinanceiro;
    ds.Append();
    f.VENDA_ID->setAsString(FVenda.ID->AsString());
    f.VENDA_NUMERO->setValue(FVenda.NUMERO->Value());
    f.EMPRESA_ID->setAsString(FVenda.EMPRESA_ID->AsString());
    // Without an issue date of its own, the entry takes the date of the sale.
    f.EMISSAO->setAsDate(Dados.Emissao.isValid() ? Dados.Emissao : FVenda.DATA_VENDA->AsDate());
    // The sign goes into MOVIMENTO and VALOR holds the size: a total of -30.00 is stored as D and
    // 30.00. Zero also gives D.
    f.MOVIMENTO->setAsString(Dados.Valor > Currency() ? u"C"_s : u"D"_s);
    f.PESSOA_ID->setAsString(Dados.PessoaID);
    f.PESSOA_NOME->setAsString(Dados.PessoaNome);
    f.DESCRICAO->setAsString(Dados.Descricao.isEmpty() ? QString::fromUtf8(DescricaoPagamentoVenda) : Dados.Descricao);
    if (Dados.Vencimento.isValid())
        f.VENCIMENTO->setAsDate(Dados.Vencimento);
    f.VALOR->setAsCurrency(Dados.Valor.abs());
    f.STATUS_PAGAMENTO->setAsInteger(int(Dados.StatusParcela));
    f.OBSERVACOES->setAsString(Dados.Informacoes);
    f.DOCUMENTO->setAsString(Dados.Documento);
    f.TIPO->setAsString(QString::fromLatin1(TipoPagamentoVenda));
    TAppRegistry::Instance().Get<IServicosFatura>()->AdicionarCategorias(*f.Categorias(), IServicosFatura::TLado::Cliente,
                                                                         FValores, coVenda);

    const auto dadosPagamento = [&f](const std::function<void(TDmFinanceiroDadosPagamento&)>& Preencher) {
        TDmFinanceiroDadosPagamento& p = *f.DadosPagamento();
        p.cds->Append();
        Preencher(p);
        p.cds->Post();
    };
    using F = TFormaPagamentoVenda;
    // A method with no case here, such as fpvOutros, leaves the entry without account and payment
    // method.
    switch (Dados.FormaPagamento) {
    case F::fpvDinheiro: {
        const QString dinheiro = QString::fromLatin1(FormaPagamentoVendaID::Dinheiro);
        f.CONTA_ID->setAsString(Dados.ContaID);
        f.FORMA_PAGAMENTO_ID->setAsString(dinheiro);
        // Cash is settled at once unless the setting says otherwise: the settlement and the
        // account movement both carry the due date.
        if (GetParamManager().ValorOuPadrao(u"LiquidarDinheiro"_s, true).toBool()) {
            f.LIQUIDACAO->setAsDate(Dados.Vencimento);
            TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
            m.Adicionar(Dados.ContaID, dinheiro);
            m.DATA->setAsDate(Dados.Vencimento);
            m.FORMA_PAGAMENTO_ID->setAsString(dinheiro);
            m.cds->Post();
        }
        break;
    }
    case F::fpvCheque: {
        const QString cheque = QString::fromLatin1(FormaPagamentoVendaID::Cheque);
        f.CONTA_ID->setAsString(Dados.ContaID);
        f.FORMA_PAGAMENTO_ID->setAsString(cheque);
        dadosPagamento([&](TDmFinanceiroDadosPagamento& p) {
            p.CHEQUE_NUMERO->setValue(Dados.ChequeNumero);
            p.BANCO->setValue(Dados.ChequeBanco);
            p.CPF_CNPJ->setAsString(Dados.ChequeCpfCnpj);
        });
        // A settled cheque uses two dates: the settlement is the day of the sale, the movement is
        // the cheque's own due date. A cheque due 30 days after the sale so reaches the account
        // movements 30 days later.
        if (GetParamManager().ValorOuPadrao(u"LiquidarCheque"_s, true).toBool()) {
            f.LIQUIDACAO->setAsDate(FVenda.DATA_VENDA->AsDate());
            f.AdicionarMovimentacao(Dados.ContaID, cheque);
            TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
            m.DATA->setAsDate(Dados.Vencimento);
            m.cds->Post();
        }
        break;
    }
    case F::fpvBoleto:
        f.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Boleto));
        // The account goes into one of two fields, depending on whether a boleto is to be
        // generated; the other field stays unset.
        if (Dados.GerarBoleto)
            f.CONTA_BOLETO_ID->setAsString(Dados.ContaID);
        else
            f.CONTA_ID->setAsString(Dados.ContaID);
        break;
    case F::fpvDeposito:
        f.CONTA_ID->setAsString(Dados.ContaID);
        f.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Deposito));
        break;
    case F::fpvCartaoAgencia:
        f.CONTA_ID->setAsString(Dados.ContaID);
        // Any card type other than debit is recorded as credit.
        f.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(Dados.CartaoTipo == TTipoCartao::tcDebito
                                                                  ? FormaPagamentoVendaID::CartaoDebito
                                                                  : FormaPagamentoVendaID::CartaoCredito));
        // The security code is never stored.
        dadosPagamento([&](TDmFinanceiroDadosPagamento& p) {
            p.CARTAO_NUMERO->setAsString(Dados.Cartao.Numero);
            p.CARTAO_OPERADORA->setAsString(Dados.Cartao.Operadora);
            p.CARTAO_NOME->setAsString(Dados.Cartao.Nome);
            p.CARTAO_VALIDADE->setValue(Dados.Cartao.Validade);
            p.CARTAO_PASSAGEM->setAsString(Dados.Cartao.CartaoPassagem);
            p.CARTAO_ULTIMOS_DIGITOS->setAsString(Dados.CartaoUltimosDigitos);
            p.AUTORIZACAO_CARTAO->setAsString(Dados.CartaoAutorizacao);
        });
        break;
    default:
        break;
    }
    // Posted last, because the cases above still write fields of the entry.
    ds.Post();
}

// The single-entry path shared by cash, deposit and open payments: open, generate, save, and
// return the new key.
QString TVendaFinanceiroCliente::gerarLancamento(TDmBaseVendaClient& Venda, const std::vector<TItemPagamento>& Itens,
                                                 const TDados& Dados)
{
    TVendaFinanceiroCliente b(Venda, nullptr);
    try {
        // No keys means an empty entry dataset, ready for the append.
        b.AbrirFinanceiros({});
        const QString id = b.GerarLancamentoItens(Itens, Dados);
        b.Salvar(true);
        return id;
    } catch (...) {
        // Needed for failures before Salvar, which reverts by itself when the apply is refused.
        desfazerItens(Venda);
        throw;
    }
}

// Fills what these payment kinds have in common. An empty payer is allowed, since
// GerarLancamentoItens then looks for one in the items.
TVendaFinanceiroCliente::TDados TVendaFinanceiroCliente::dadosDoPagamento(TFormaPagamentoVenda Forma,
                                                                          const TDadosPagamento& Dados)
{
    TDados d;
    d.FormaPagamento = Forma;
    d.Vencimento = vfcData(Dados.Vencimento);
    d.PessoaID = Dados.PaganteID;
    d.PessoaNome = Dados.Pagante;
    return d;
}

QString TVendaFinanceiroCliente::GerarLancamentoDinheiro(TDmBaseVendaClient& Venda,
                                                         const std::vector<TItemPagamento>& Itens,
                                                         const TDadosPagamento& Dados)
{
    TDados d = dadosDoPagamento(TFormaPagamentoVenda::fpvDinheiro, Dados);
    try {
        // A missing account raises before any builder exists, so the pending items must be undone
        // here.
        d.ContaID = ContaPadrao(d.FormaPagamento);
    } catch (...) {
        desfazerItens(Venda);
        throw;
    }
    return gerarLancamento(Venda, Itens, d);
}

QString TVendaFinanceiroCliente::GerarLancamentoDeposito(TDmBaseVendaClient& Venda,
                                                         const std::vector<TItemPagamento>& Itens,
                                                         const TDadosPagamento& Dados)
{
    TDados d = dadosDoPagamento(TFormaPagamentoVenda::fpvDeposito, Dados);
    d.ContaID = Dados.ContaID;
    return gerarLancamento(Venda, Itens, d);
}

// Neither account nor payment method.
QString TVendaFinanceiroCliente::GerarLancamentoEmAberto(TDmBaseVendaClient& Venda,
                                                         const std::vector<TItemPagamento>& Itens,
                                                         const TDadosPagamento& Dados)
{
    TDados d = dadosDoPagamento(TFormaPagamentoVenda::fpvOutros, Dados);
    // Ends up in OBSERVACOES of the entry.
    d.Informacoes = Dados.Informacoes;
    return gerarLancamento(Venda, Itens, d);
}

// One entry per instalment, all in one builder and one save, so either every instalment is stored
// or none. The keys come back in the order of Parcelas.
QStringList TVendaFinanceiroCliente::GerarParcelas(TDmBaseVendaClient& Venda, const std::vector<TParcelaVenda>& Parcelas)
{
    TVendaFinanceiroCliente b(Venda, nullptr);
    QStringList ids;
    try {
        b.AbrirFinanceiros({});
        for (size_t i = 0; i < Parcelas.size(); ++i) {
            const TParcelaVenda& p = Parcelas[i];
            using F = TFormaPagamentoVenda;
            // Other methods have no instalments; one of them in the list stops the whole batch
            // before anything is saved.
            vfcAssert(p.FormaPagamento == F::fpvCheque || p.FormaPagamento == F::fpvBoleto ||
                          p.FormaPagamento == F::fpvCartaoAgencia,
                      "TVendaFinanceiroCliente.GerarParcelas: forma de pagamento sem parcelas.");
            TDados d;
            d.FormaPagamento = p.FormaPagamento;
            d.ChequeNumero = p.ChequeNumero;
            d.ChequeBanco = p.ChequeBanco;
            d.ChequeCpfCnpj = p.ChequeCpfCnpj;
            d.Cartao = p.Cartao;
            d.CartaoUltimosDigitos = p.CartaoUltimosDigitos;
            d.CartaoAutorizacao = p.CartaoAutorizacao;
            d.CartaoTipo = p.CartaoTipo;
            d.PessoaID = p.PaganteID;
            d.PessoaNome = p.Pagante;
            d.GerarBoleto = p.GerarBoleto;
            // The first instalment counts as normal and the following ones as parcelled: three
            // instalments give spNormal, spParcelado, spParcelado.
            d.StatusParcela = i == 0 ? spNormal : spParcelado;
            // Cheques use the configured account and ignore the one in the instalment; boleto and
            // card bring their own.
            d.ContaID = p.FormaPagamento == F::fpvCheque ? ContaPadrao(F::fpvCheque) : p.ContaID;
            d.Vencimento = p.Vencimento;
            // An instalment without items fails the assertion in GerarLancamentoItens and takes
            // the whole batch with it.
            ids << b.GerarLancamentoItens(p.Itens, d);
        }
        b.Salvar(true);
    } catch (...) {
        desfazerItens(Venda);
        throw;
    }
    return ids;
}

void TVendaFinanceiroCliente::AtualizarEmpresaDoFinanceiro(TDmBaseVendaClient& Venda, const QString& EmpresaID)
{
    TVendaFinanceiroCliente b(Venda, nullptr);
    b.AtualizarEmpresa(EmpresaID);
}

void TVendaFinanceiroCliente::AtualizarPaganteDoFinanceiro(TDmBaseVendaClient& Venda, const QString& PessoaID)
{
    TVendaFinanceiroCliente b(Venda, nullptr);
    b.AtualizarPagante(PessoaID);
}

void TVendaFinanceiroCliente::AtualizarEmpresaDoFinanceiroItem(const QString& EmpresaID)
{
    AtualizarEmpresaItens(*FItensCliente, EmpresaID);
}

QStringList TVendaFinanceiroCliente::FinanceiroIDs() { return FinanceiroIDsItens(*FItensCliente); }

// The invoice test reads the current entry, so a closed or empty dataset has to be ruled out first
// and counts as not an invoice.
bool TVendaFinanceiroCliente::entradaAtualEFatura() const
{
    TDmFinanceiro& f = Financeiro();
    return f.cdsFinanceiro->Active() && !f.cdsFinanceiro->IsEmpty() && f.IsFaturaClienteFornecedor();
}

// Common gate of deleting and restoring. Acao is the verb shown in the message for a closed sale.
void TVendaFinanceiroCliente::ValidarAlteracaoPagamentos(const QString& Acao)
{
    // A failed operation may cancel all pending item changes, so there must be none from elsewhere
    // at the start.
    vfcAssert(FItensCliente->cds->ChangeCount() == 0,
              "TVendaFinanceiroCliente: os itens do cliente têm alterações pendentes.");
    if (FVenda.Fechada())
        throw EValidationError(QString::fromUtf8(MensagemVendaAberta).arg(Acao.toLower()));
    FVenda.CheckPermissaoReciboImpresso();
}

// Looks at the payment list as it stands. A closed or empty list passes, since there is nothing
// that could forbid the deletion.
void TVendaFinanceiroCliente::ValidarExclusaoPagamentos()
{
    TDmVendaFinanceiroCliente& lista = *FVenda.PagamentosCliente();
    TQueryDataSet& ds = *lista.cds;
    if (!ds.Active() || ds.IsEmpty())
        return;
    // Without a filter, a list with no active payment passes quietly. Under a filter the next
    // check applies, which demands at least one payment that is not cancelled.
    if (!ds.Filtered() && !TDataSetHelper::Existe(ds, [&] { return lista.Ativo(); }))
        return;
    if (!TDataSetHelper::Existe(ds, [&] { return !lista.cancelado->AsBoolean(); }))
        throw EValidationError(QString::fromUtf8(MensagemSelecioneAtiva));
    // One closed client invoice is enough to refuse the whole operation.
    if (TDataSetHelper::Existe(ds, [&] { return lista.FaturaClienteFechada(); }))
        throw EValidationError(QString::fromUtf8(MensagemFaturaFechada));
}

// Runs Proc with each wanted item current and its product line current too, then AposLinha once
// for each line that had such items. AposLinha may be empty.
void TVendaFinanceiroCliente::comItensDasLinhas(const QStringList& ItemIDs, const std::function<void()>& Proc,
                                                 const std::function<void()>& AposLinha)
{
    const QSet<QString> alvo(ItemIDs.begin(), ItemIDs.end());
    if (alvo.isEmpty())
        return;
    TDmFinanceiroItemCliente& ic = *FVenda.ItensCliente();
    // One pass over the lines: each line's items of the list, then the line.
    TDataSetHelper::ForEachSemFiltro(*FVenda.cdsVendasProdutos, [&] {
        // The keys are collected before Proc runs, because Proc may delete or edit rows and
        // disturb the walk.
        QStringList daLinha;
        for (ic.cds->First(); !ic.cds->Eof(); ic.cds->Next())
            if (alvo.contains(ic.FINANCEIRO_ITEM_ID->AsString()))
                daLinha << ic.FINANCEIRO_ITEM_ID->AsString();
        // Located again each time; an item that is gone by now is skipped.
        for (const QString& id : daLinha)
            if (ic.cds->Locate(ic.FINANCEIRO_ITEM_ID->FieldName(), id))
                Proc();
        if (!daLinha.isEmpty() && AposLinha)
            AposLinha();
    });
}

// Takes the items out of their payments, in memory. What happens depends on the entry: invoice
// items are deleted, items of other entries are marked cancelled, and items without an entry are
// deleted with their supplier counterpart. The entries must already be open in the module.
void TVendaFinanceiroCliente::CancelarItens(const QStringList& ItemIDs, bool FecharProdutos)
{
    TDmFinanceiroItemCliente& ic = *FVenda.ItensCliente();
    TDmFinanceiroItemClient& fo = *FItensFornecedor;
    TDmFinanceiro& f = Financeiro();
    try {
        comItensDasLinhas(
            ItemIDs,
            [&] {
                // Balance items belong to no payment and stay as they are.
                if (ic.IsSaldo())
                    return;
                if (ic.LancamentoGerado()) {
                    // The entry also has to become current, because the invoice test and the
                    // removal of settlement data work on the current entry.
                    if (!f.cdsFinanceiro->Locate(f.FINANCEIRO_ID->FieldName(), ic.FINANCEIRO_ID->AsString()))
                        throw EValidationError(u"Não foi possível gravar suas alterações.\r\n\r\nOs dados foram "
                                               "modificados por outro usuário enquanto você estava visualizando.\r\n"
                                               "Reabra a tela da venda antes de continuar."_s);
                    if (f.IsFaturaCliente()) {
                        DmAutorizacao().ExecuteWithFullAccess([&] { f.RemoverDadosLiquidacao(); });
                        ic.cds->Delete();
                    } else {
                        ic.cds->Edit();
                        // The item is kept with its link to the entry, which is what
                        // RestaurarItens later relies on.
                        ic.FINANCEIRO_CANCELADO->setAsBoolean(true);
                        ic.cds->Post();
                    }
                } else {
                    // Read before the delete, after which the field would no longer show this
                    // item.
                    const QString pagamento = ic.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
                    ic.cds->Delete();
                    if (!pagamento.isEmpty() && fo.cds->Active() &&
                        fo.cds->Locate(fo.FINANCEIRO_ITEM_PAGAMENTO_ID->FieldName(), pagamento))
                        fo.cds->Delete();
                }
            },
            [&] {
                // The walk still stands on the line, so this is the product whose items were just
                // changed.
                if (FecharProdutos)
                    FVenda.FecharProduto(FVenda.VP_VENDAS_PRODUTOS_ID->AsString());
            });
    } catch (...) {
        if (ic.cds->Active())
            ic.cds->CancelUpdates();
        throw;
    }
}

// Deletes the loaded entries. Invoices are left alone, as CancelarItens has taken the items out of
// them, and so are entries already cancelled.
void TVendaFinanceiroCliente::excluirFinanceiro()
{
    TDmFinanceiro& f = Financeiro();
    TQueryDataSet& ds = *f.cdsFinanceiro;
    ds.PermitirAlterarRegistroExcluido = true;
    try {
        DmAutorizacao().ExecuteWithFullAccess([&] {
            for (ds.First(); !ds.Eof(); ds.Next())
                if (!f.IsFaturaCliente() && !f.IsCancelado())
                    TFinanceiroLiquidado::ExcluirRegistro(f, false);
        });
    } catch (...) {
        ds.PermitirAlterarRegistroExcluido = false;
        throw;
    }
    ds.PermitirAlterarRegistroExcluido = false;
}

// Writes a log row for the payment current in the list, so it must run while the list still stands
// on it. The row is saved together with the sale.
void TVendaFinanceiroCliente::registrarExclusao()
{
    TDmVendaFinanceiroCliente& l = *FVenda.PagamentosCliente();
    TDmLogClient& log = Log();
    log.cdsLog->Append();
    log.LOG_ACAO->setAsString(TDmLogClient::AcaoExclusao());
    log.LOG_ID->setAsString(FVenda.ID->AsString());
    log.ORIGEM->setAsString(u"VENDAS"_s);
    // The new value is empty, as the payment ceases to exist.
    log.AdicionarCampoLog(u"Forma de Pagamento"_s, l.Descricao(), QString());
    QList<TField*> campos;
    // The first matching kind decides which extra columns are logged; an unmatched kind gets just
    // the common ones below.
    if (l.IsCheque())
        campos = {l.banco, l.cheque_numero, l.cpf_cnpj};
    else if (l.IsCartaoFornecedor())
        campos = {l.cartao_final, l.operadora, l.autorizacao_cartao, l.requisicao, l.referente, l.parcelas};
    else if (l.IsFaturaCliente())
        campos = {l.centro_custo};
    else if (l.IsReembolso())
        campos = {l.financeiro_item_descricao};
    else if (l.IsOutros())
        campos = {l.detalhes};
    else if (l.IsCreditoAgencia() || l.IsCreditoFornecedor())
        campos = {l.documento};
    campos << l.vencimento << l.liquidacao << l.valor;
    for (TField* c : campos)
        log.AdicionarCampoLog(*c);
    log.cdsLog->Post();
}

// Deletes the chosen payments. The list is read completely before items or entries change, then
// the steps run in order: open entries, cancel items, delete entries, save.
void TVendaFinanceiroCliente::excluirPagamentos(const QStringList& IDs)
{
    ValidarAlteracaoPagamentos(u"Excluir"_s);
    ValidarExclusaoPagamentos();
    TDmVendaFinanceiroCliente& l = *FVenda.PagamentosCliente();
    // Emptied so that the save carries log rows of this deletion alone.
    Log().cdsLog->Close();
    Log().cdsLog->OpenEmpty();
    QStringList financeiros, itens;
    for (const QString& id : IDs) {
        // Keys no longer in the list and payments already cancelled are skipped without a message.
        if (!l.cds->Locate(l.id->FieldName(), id) || l.cancelado->AsBoolean())
            continue;
        if (!l.financeiro_id->AsString().isEmpty())
            financeiros << l.financeiro_id->AsString();
        // One payment can cover several items: "12,15" gives two keys, and empty pieces are
        // dropped.
        itens << l.ids->AsString().split(u',', Qt::SkipEmptyParts);
        registrarExclusao();
    }
    AbrirFinanceiros(financeiros);
    CancelarItens(itens, true);
    excluirFinanceiro();
    Salvar(false);
    // Reached only when the save went through, since Salvar throws on refusal; failed deletions
    // are not reported.
    TDataSetHelper::ForEachSemFiltro(*l.cds, [&] { Analytics().PagamentoExcluido(l.TipoEventoPagamento()); });
}

// Deletes every payment of the sale, starting from the items of all lines instead of from the
// payment list.
void TVendaFinanceiroCliente::excluirTodosPagamentos()
{
    ValidarAlteracaoPagamentos(u"Excluir"_s);
    ValidarExclusaoPagamentos();
    TDmFinanceiroItemCliente& ic = *FVenda.ItensCliente();
    TDmFinanceiroItemFornecedor& fo = *FVenda.ItensFornecedor();
    QStringList financeiros, itens;
    TDataSetHelper::ForEachSemFiltro(*FVenda.cdsVendasProdutos, [&] {
        for (ic.cds->First(); !ic.cds->Eof(); ic.cds->Next()) {
            if (ic.FINANCEIRO_CANCELADO->AsBoolean())
                continue;
            itens << ic.FINANCEIRO_ITEM_ID->AsString();
            // Items without an entry are still cancelled below but have no key to load.
            if (ic.LancamentoGerado())
                financeiros << ic.FINANCEIRO_ID->AsString();
        }
        if (!fo.cds->Active())
            return;
        // There is no Next after a delete, because the dataset then already stands on the
        // following row; a further step would skip it.
        for (fo.cds->First(); !fo.cds->Eof();) {
            if (fo.PermiteExcluir())
                fo.cds->Delete();
            else
                fo.cds->Next();
        }
    });
    AbrirFinanceiros(financeiros);
    // The product lines are not closed again here, unlike when single payments are deleted.
    CancelarItens(itens, false);
    excluirFinanceiro();
    // A sale deleted in the middle of its own edit: the entries go with the sale's save.
    if (FVenda.Excluida() && FVenda.cdsVendas->State() != TDataSetState::dsBrowse) {
        // Salvar is skipped. The dependency carries the entries into the sale's save, and the flag
        // keeps the destructor from removing it, so the entry module must outlive this builder.
        FItensCliente->cds->AddDependency(Financeiro().cdsFinanceiro);
        FManterDependencia = true;
        return;
    }
    Salvar(false);
}

// Refuses when a product behind the current payment is deleted; one such product is enough. A
// closed or empty list is refused with the same message.
void TVendaFinanceiroCliente::validarProdutoExcluido()
{
    TDmVendaFinanceiroCliente& l = *FVenda.PagamentosCliente();
    bool excluido = !l.cds->Active() || l.cds->IsEmpty();
    if (!excluido)
        FVenda.PercorrerItensPagamento(l.ids->AsString(), [&] { excluido = excluido || FVenda.IsProdutoExcluido(); });
    if (excluido)
        throw EValidationError(QString::fromUtf8(MensagemProdutoExcluido));
}

void TVendaFinanceiroCliente::ValidarRestauracaoPagamentos()
{
    TDmVendaFinanceiroCliente& l = *FVenda.PagamentosCliente();
    if (!l.cds->Active() || !TDataSetHelper::Existe(*l.cds, [&] { return l.cancelado->AsBoolean(); }))
        throw EValidationError(QString::fromUtf8(MensagemSelecioneExcluida));
    // The check of the products works on the current payment, so it is repeated for each row
    // visited. The first failure ends the restoring before anything has changed.
    TDataSetHelper::ForEach(*l.cds, [&] {
        validarProdutoExcluido();
        if (!l.ExistemItensVinculadosAoPagamento())
            throw EValidationError(QString::fromUtf8(MensagemSemItensVinculados));
    });
}

// Clears the cancelled mark and closes each affected line again. The entry keys are added to
// Financeiros, where they may be empty or repeat.
void TVendaFinanceiroCliente::RestaurarItens(const QStringList& ItemIDs, QStringList& Financeiros)
{
    TDmFinanceiroItemCliente& ic = *FVenda.ItensCliente();
    comItensDasLinhas(
        ItemIDs,
        [&] {
            Financeiros << ic.FINANCEIRO_ID->AsString();
            ic.cds->Edit();
            ic.FINANCEIRO_CANCELADO->setAsBoolean(false);
            ic.cds->Post();
        },
        [&] { FVenda.FecharProduto(FVenda.VP_VENDAS_PRODUTOS_ID->AsString()); });
}

// Reactivates the cancelled entries in memory; the caller saves.
void TVendaFinanceiroCliente::RestaurarFinanceiro(const QStringList& IDs)
{
    QStringList ids;
    for (const QString& id : IDs)
        if (!id.isEmpty())
            ids << id;
    // Tested after dropping empty keys, so a module is not reopened when there is nothing to
    // restore.
    if (ids.isEmpty())
        return;
    AbrirFinanceiros(ids);
    TDmFinanceiro& f = Financeiro();
    TQueryDataSet& ds = *f.cdsFinanceiro;
    // Cancelled entries cannot be changed without this, and it is taken back on both ways out.
    ds.PermitirAlterarRegistroExcluido = true;
    try {
        DmAutorizacao().ExecuteWithFullAccess([&] {
            for (ds.First(); !ds.Eof(); ds.Next())
                if (f.IsCancelado())
                    ds.MarcarRegistroComoAtivo();
        });
    } catch (...) {
        ds.PermitirAlterarRegistroExcluido = false;
        throw;
    }
    ds.PermitirAlterarRegistroExcluido = false;
}

void TVendaFinanceiroCliente::restaurarPagamentos(const QStringList& IDs)
{
    ValidarAlteracaoPagamentos(u"Restaurar"_s);
    ValidarRestauracaoPagamentos();
    TDmVendaFinanceiroCliente& l = *FVenda.PagamentosCliente();
    QStringList financeiros;
    try {
        for (const QString& id : IDs) {
            // The reverse of the deletion's test: payments that are not cancelled are skipped.
            if (!l.cds->Locate(l.id->FieldName(), id) || !l.cancelado->AsBoolean())
                continue;
            financeiros << l.financeiro_id->AsString();
            // The items add their own entry keys to the same list; AbrirFinanceiros removes the
            // repeats.
            RestaurarItens(l.ids->AsString().split(u',', Qt::SkipEmptyParts), financeiros);
        }
        RestaurarFinanceiro(financeiros);
    } catch (...) {
        desfazerItens(FVenda);
        throw;
    }
    // A refusal drops every pending item change, which the check at the start has limited to those
    // made here.
    Salvar(true);
    TDataSetHelper::ForEachSemFiltro(*l.cds, [&] { Analytics().PagamentoRestaurado(l.TipoEventoPagamento()); });
}

// Works on the entry that the caller has current in its own module, whose pending change is saved
// along with the items.
void TVendaFinanceiroCliente::ExcluirSelecionado()
{
    ValidarAlteracaoPagamentos(u"Excluir"_s);
    // For an invoice the items keep their state and just the save runs.
    if (!entradaAtualEFatura())
        CancelarItens(FVenda.PagamentosCliente()->ids->AsString().split(u',', Qt::SkipEmptyParts), true);
    Salvar(false);
}

void TVendaFinanceiroCliente::RestaurarSelecionado()
{
    validarProdutoExcluido();
    ValidarAlteracaoPagamentos(u"Restaurar"_s);
    TDmVendaFinanceiroCliente& l = *FVenda.PagamentosCliente();
    if (!l.ExistemItensVinculadosAoPagamento())
        throw EValidationError(QString::fromUtf8(MensagemSemItensVinculados));
    if (!entradaAtualEFatura()) {
        // RestaurarItens needs a list to fill, but the caller's module already holds the entry, so
        // the keys are not used.
        QStringList ignorados;
        RestaurarItens(l.ids->AsString().split(u',', Qt::SkipEmptyParts), ignorados);
    }
    Salvar(true);
}

void TVendaFinanceiroCliente::ExcluirPagamentos(TDmBaseVendaClient& Venda, const QStringList& IDs)
{
    // This builder makes and owns its entry module, as the save is finished before it goes away.
    TVendaFinanceiroCliente b(Venda, nullptr);
    b.excluirPagamentos(IDs);
}

void TVendaFinanceiroCliente::ExcluirPagamentos(TDmBaseVendaClient& Venda)
{
    // The sale's own entry module: it outlives the builder when the save is the sale's.
    TVendaFinanceiroCliente b(Venda, Venda.FinanceiroCliente());
    b.excluirTodosPagamentos();
}

void TVendaFinanceiroCliente::RestaurarPagamentos(TDmBaseVendaClient& Venda, const QStringList& IDs)
{
    TVendaFinanceiroCliente b(Venda, nullptr);
    b.restaurarPagamentos(IDs);
}

void TVendaFinanceiroCliente::ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro)
{
    // The caller's module is borrowed; the destructor takes back its permission to apply updates.
    TVendaFinanceiroCliente b(Venda, &Financeiro);
    b.ExcluirSelecionado();
}

void TVendaFinanceiroCliente::RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro)
{
    TVendaFinanceiroCliente b(Venda, &Financeiro);
    b.RestaurarSelecionado();
}

QString TVendaFinanceiroCliente::GerarReembolso(const TItemPagamento& Item)
{
    // The sale is saved before the invoice is made, so the invoice can refer to a stored item. If
    // errors are counted, no invoice is made.
    if (FVenda.ApplyUpdates() != 0)
        throw EAbort(QString());
    return TFaturaAvulsa::Gerar<TFaturaClienteAvulsa>(FVenda, {TIDValor::Create(Item.ID, false, Item.Valor)},
                                                      u"Reembolso Cliente"_s, vfcData(Item.Emissao));
}

QString TVendaFinanceiroCliente::GerarLancamentoReembolso(TDmBaseVendaClient& Venda, const TItemPagamento& Item)
{
    TVendaFinanceiroCliente b(Venda, nullptr);
    return b.GerarReembolso(Item);
}

void TVendaFinanceiroCliente::AbrirFinanceiroAvulso(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro)
{
    TQueryDataSet& ds = *Financeiro.cdsFinanceiro;
    ds.Close();
    ds.ClearConditions();
    ds.AddCondition(Financeiro.VENDA_ID, qcEqual, Venda.ID->AsString());
    ds.AddCondition(Financeiro.TIPO, qcEqual, u"avulso_venda"_s);
    // A sale still being inserted can have no stored entries, so there is nothing to query.
    if (Venda.cdsVendas->State() == TDataSetState::dsInsert)
        ds.OpenEmpty();
    else
        ds.Open();
}

// Registers the waiting days for card receipts when remote settings are available and the setting
// does not exist yet; a value already there is kept.
void TVendaFinanceiroCliente::Registrar(TParamManager& Params)
{
    const QString nome = u"DiasRecebimentoCredito"_s;
    if (Params.HasRemoteParams() && !Params.HasParam(nome))
        Params.RegisterParam(nome, DiasRecebimentoCreditoPadrao, TParamSystemScope::ssCompany,
                             TParamPersistenceScope::psRemote, TParamEncryption::peEncryptionOff);
}

QDate TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(const QDate& Data)
{
    bool ok = false;
    int dias = GetParamManager().ValorOuPadrao(u"DiasRecebimentoCredito"_s, DiasRecebimentoCreditoPadrao).toInt(&ok);
    // A setting that is not a whole number falls back to the default instead of stopping the sale.
    if (!ok)
        dias = DiasRecebimentoCreditoPadrao;
    return PrevisaoRecebimentoCartao(Data, dias);
}

QDate TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(const QDate& Data, int Dias)
{
    QDate d = Data.addDays(Dias);
    // Saturday and Sunday are days 6 and 7. Thirty days from a Thursday fall on a Saturday, so the
    // result is the Monday, 32 days on. Holidays are not considered here.
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

// Debit is never expected on the day itself: the search for a business day starts at the next one.
QDate TVendaFinanceiroCliente::PrevisaoRecebimentoDebito(const QDate& Data)
{
    return TDateUtilsZinvo::ProximoDiaUtil(Data.addDays(1));
}

Currency TVendaFinanceiroCliente::TaxaCartaoConfigurada(const QString& NomeConfiguracao, const QVariant& Valor)
{
    // The exact type is tested because a text might also convert; texts must go through the parser
    // below with its comma rule.
    if (Valor.canConvert<Currency>() && Valor.metaType() == QMetaType::fromType<Currency>())
        return Valor.value<Currency>();
    const QString texto = Valor.toString().trimmed();
    // A blank setting means no fee.
    if (texto.isEmpty())
        return Currency();
    // The program writes numbers as "3,5" or "1.234,5".
    if (auto v = Currency::parse(texto, u',', u'.'))
        return *v;
    // An unreadable rate is refused by name, since counting it as zero would quietly drop the fee.
    throw EValidationError(u"A configuração \"%1\" tem um valor inválido: \"%2\". Informe um percentual como 3,5."_s
                               .arg(NomeConfiguracao, texto));
}

Currency TVendaFinanceiroCliente::TaxaCartaoConfigurada(const QString& NomeConfiguracao)
{
    return TaxaCartaoConfigurada(NomeConfiguracao, GetParamManager().ValorOuPadrao(NomeConfiguracao));
}
