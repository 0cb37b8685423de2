/*
 * Runs the payment dialogs of a sale and turns their result into sale items and client financial
 * entries. For a new payment, the payment module is filled, the form edits it and, once confirmed,
 * GerarPagamento distributes it by payment form. The converter takes the opposite start: it reads
 * payment data already linked to the current client row, asks for the missing details by dialog
 * when needed, and replaces that record with a financial entry. Both work on the sale's shared
 * datasets, so the current client row decides what is edited or converted.
 */
#include "payments/ui/ControlePagamentoVenda.h"

#include "data/QueryDataSet.h"
#include "payments/FormaPagamentoVendaHelper.h"
#include "payments/VendaFinanceiroCliente.h"
#include "payments/VendaPagamentoData.h"
#include "payments/ui/FormVendaPagamento.h"
#include "payments/ui/FormVendaPagamentoFormas.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "payments/ui/ConfiguradorComboBoxCartaoCredito.h"
#include "payments/ui/PagamentoVendaHelper.h"
#include "forms/ui/Grid.h"
#include "forms/ui/ImageComboBox.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

using F = TFormaPagamentoVenda;

// The payment-data record of the current client row, open for the call and closed after it.
class TDadosPagamentoAberto
{
public:
    explicit TDadosPagamentoAberto(TDmBaseVendaClient& Venda) : FDados(*Venda.DadosPagamento()->cds)
    {
        // The dataset is shared with the sale, so a record left open by an earlier use is dropped
        // first. A client row without a payment id leaves it closed, and Existe then gives false.
        FDados.Close();
        const QString id = Venda.PagamentosCliente()->financeiro_item_pagamento_id->AsString().trimmed();
        if (!id.isEmpty())
            FDados.TryGetRecordByPK(id);
    }
    ~TDadosPagamentoAberto() { FDados.Close(); }
    TDadosPagamentoAberto(const TDadosPagamentoAberto&) = delete;
    TDadosPagamentoAberto& operator=(const TDadosPagamentoAberto&) = delete;

    bool Existe() const { return FDados.Active() && !FDados.IsEmpty(); }
    // A closed dataset, an unknown field and a null value all give an invalid QVariant, so a
    // caller can use isValid to choose a default; Texto turns it into an empty string.
    QVariant Valor(const char* Campo) const
    {
        if (!Existe())
            return {};
        const TField* f = FDados.FindField(QString::fromLatin1(Campo));
        return f && !f->IsNull() ? f->Value() : QVariant();
    }
    QString Texto(const char* Campo) const { return Valor(Campo).toString(); }

private:
    TQueryDataSet& FDados;
};

// Every grid of the form but its products: the instalments.
void ocultarParcelas(TFormVendaPagamento& f)
{
    // A conversion uses just the first instalment, so the instalment grids have no part in it.
    for (TGrid* g : f.findChildren<TGrid*>())
        if (g != f.GridProdutos())
            g->setVisible(false);
}

// The client payment record being converted goes with the sale's save, its items unlinked first.
void excluirDadosPagamentoCliente(TDmBaseVendaClient& Venda)
{
    TQueryDataSet& pg = *Venda.DadosPagamento()->cds;
    if (!pg.Active() || pg.IsEmpty())
        return;
    // The key is read while the record is still current: after Delete it could no longer be used
    // to unlink the items.
    const QString chave = Venda.DadosPagamento()->FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    if (Venda.ItensCliente()->cds->Active())
        Venda.ItensCliente()->DesvincularItemPagamento(chave);
    pg.Delete();
}

// The label a form layout gives a field goes with it.
void ocultarLinha(QWidget* w)
{
    // Null is accepted, since a form or frame may not have the widget.
    if (!w)
        return;
    w->setVisible(false);
    for (QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w)
            l->setVisible(false);
}

} // namespace

TControlePagamentoVenda::TControlePagamentoVenda(TDmBaseVendaClient& Venda)
    : FVenda(Venda), FPagamento(TDmVendaPagamento::Criar(nullptr, &Venda))
{
}

TControlePagamentoVenda::~TControlePagamentoVenda() = default;

// Collects a new payment by dialog and adds it to the sale. The module is filled before the form
// opens on it. A cancelled form returns false before anything is generated, and the remembered
// payment form and payer stay as they were.
bool TControlePagamentoVenda::Novo(TFormaPagamentoVenda FormaPagamento, const QString& ProdutoID)
{
    std::unique_ptr<TFormVendaPagamento> form(TPagamentoVendaHelper::CriarForm(FormaPagamento, TAcaoPagamento::apInserir));
    FPagamento->NovoPagamento(FormaPagamento, ProdutoID);
    if (!form->NovoRegistro(static_cast<TCustomDM*>(FPagamento.get()), false, false))
        return false;
    FFormaDePagamento = FormaPagamento;
    // Taken after the dialog, so that it reflects what was confirmed there.
    FPaganteID = FPagamento->PaganteID();
    GerarPagamento(FormaPagamento);
    return true;
}

// Adds the confirmed payment to the sale in one of three ways: items alone, items plus one client
// entry, or items and entries for each instalment. It reads FPagamento as the form left it.
void TControlePagamentoVenda::GerarPagamento(TFormaPagamentoVenda FormaPagamento)
{
    TDmBaseVendaClient& v = FVenda;
    const QString pagante = FPagamento->PaganteID();
    switch (FormaPagamento) {
    case F::fpvCartaoFornecedor:
        v.AdicionarPagamentoCartaoFornecedor(FPagamento->Produtos(), pagante);
        break;
    case F::fpvOutrosFornecedor:
        v.AdicionarPagamentoOutrosFornecedor(FPagamento->Produtos());
        break;
    case F::fpvChequeDiretoFornecedor:
        v.AdicionarPagamentoChequeFornecedor(FPagamento->Produtos(), FPagamento->DadosParcelas());
        break;
    case F::fpvDinheiro: {
        // The items come first, because the entry generated next is tied to the ones returned
        // here. The deposit and open-entry cases follow the same order.
        const auto itens = v.AdicionarPagamentoFaturar(FPagamento->Produtos(), pagante);
        TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, itens, FPagamento->DadosPagamento());
        break;
    }
    case F::fpvDeposito: {
        const auto itens = v.AdicionarPagamentoFaturar(FPagamento->Produtos(), pagante);
        TVendaFinanceiroCliente::GerarLancamentoDeposito(v, itens, FPagamento->DadosPagamento());
        break;
    }
    case F::fpvOutros:
    case F::fpvDevolucaoContaPagar: {
        const auto itens = v.AdicionarPagamentoFaturar(FPagamento->Produtos(), pagante);
        TVendaFinanceiroCliente::GerarLancamentoEmAberto(v, itens, FPagamento->DadosPagamento());
        break;
    }
    case F::fpvFaturar:
    case F::fpvDevolucaoFaturar:
        // Invoicing hands over the whole payment data, not just the payer, and generates no entry
        // here.
        v.AdicionarPagamentoFaturar(FPagamento->Produtos(), FPagamento->DadosPagamento());
        break;
    case F::fpvRetidoIntermediario:
        v.AdicionarPagamentoRetidoIntermediario(FPagamento->Produtos());
        break;
    case F::fpvCreditoAgencia:
        v.AdicionarPagamentoCreditoAgencia(FPagamento->Produtos(), pagante);
        break;
    case F::fpvCreditoFornecedor:
        v.AdicionarPagamentoCreditoFornecedor(FPagamento->Produtos());
        break;
    case F::fpvCheque:
    case F::fpvBoleto:
    case F::fpvCartaoAgencia: {
        std::vector<TParcelaVenda> parcelas = FPagamento->DadosParcelas();
        // Each instalment gets its own items from its own share of the products, and the loop
        // works by reference so that they stay in the vector. Three instalments mean three calls
        // here, then a single GerarParcelas for all of them.
        for (TParcelaVenda& p : parcelas) {
            p.FormaPagamento = FormaPagamento;
            p.Itens = v.AdicionarPagamentoFaturar(p.Produtos, pagante);
        }
        TVendaFinanceiroCliente::GerarParcelas(v, parcelas);
        break;
    }
    case F::fpvReembolso:
        // Refunds come through their own dialog.
        break;
    }
}

// Reopens the payment of the current client row in the form that matches it. Returns false when
// the dialog is cancelled.
bool TControlePagamentoVenda::Editar()
{
    TDmVendaFinanceiroCliente& linha = *FVenda.PagamentosCliente();
    const F forma = TFormaPagamentoVendaHelper::FormaPagamentoVenda(linha);
    std::unique_ptr<TFormVendaPagamento> form(TPagamentoVendaHelper::CriarForm(forma, TAcaoPagamento::apEditar));
    const QString ids = linha.ids->AsString();
    FPagamento->EditarPagamento(ids, linha.financeiro_item_pagamento_id->AsString().trimmed(), forma);
    if (!form->EditarRegistro(static_cast<TCustomDM*>(FPagamento.get()), false)) {
        // After a cancelled dialog the sale's payment data is closed, so it is not left open on
        // this record.
        FVenda.DadosPagamento()->cds->Close();
        return false;
    }
    // Just these invoiced forms copy the edited data back to the client items; the others need no
    // further step here.
    if (forma == F::fpvFaturar || forma == F::fpvReembolso || forma == F::fpvDevolucaoFaturar)
        FVenda.AtualizarPagamentoFaturar(ids, FPagamento->DadosPagamento());
    return true;
}

QString TConversorPagamentosVenda::GerarLancamentoPagamento(TDmBaseVendaClient& Venda)
{
    // The temporary object carries the items and the payment form id from gerar to
    // ConverterPagamento.
    TConversorPagamentosVenda c(Venda);
    return c.gerar();
}

// Chooses the conversion from the payment form id of the linked record. Cash, cheque and deposit
// are converted directly; cards and boletos go through a dialog. The result is the id of the
// generated entry, or empty if nothing was generated.
QString TConversorPagamentosVenda::gerar()
{
    // Kept for the whole call: the deletion helper and ConverterPagamento use the same open
    // dataset, which is closed when this object goes out of scope.
    const TDadosPagamentoAberto dados(FVenda);
    FItens = FVenda.ItensPagamentoCliente();
    FFormaPagamentoID = dados.Texto("FORMA_PAGAMENTO_ID");
    const QVariant vencimentoDados = dados.Valor("VENCIMENTO");
    // Without a recorded due date, the sale date is used.
    const QDate vencimento = vencimentoDados.isValid() ? vencimentoDados.toDate() : FVenda.DATA_VENDA->AsDate();
    namespace ID = FormaPagamentoVendaID;
    const auto e = [&](const char* id) { return FFormaPagamentoID == QLatin1String(id); };
    const auto dadosDinheiro = [&] {
        TDadosPagamento d;
        d.Vencimento = vencimento;
        d.PaganteID = FVenda.PAGANTE_ID->AsString();
        return d;
    };
    if (e(ID::Dinheiro)) {
        const TDadosPagamento d = dadosDinheiro();
        excluirDadosPagamentoCliente(FVenda);
        return TVendaFinanceiroCliente::GerarLancamentoDinheiro(FVenda, FItens, d);
    }
    if (e(ID::Cheque)) {
        TParcelaVenda p;
        // The cheque details are copied out before the record is deleted below, since dados reads
        // them straight from it.
        p.ChequeNumero = dados.Valor("CHEQUE_NUMERO");
        p.ChequeBanco = dados.Valor("BANCO");
        p.Vencimento = vencimento;
        p.ChequeCpfCnpj = dados.Texto("CPF_CNPJ");
        p.FormaPagamento = F::fpvCheque;
        p.Itens = FItens;
        excluirDadosPagamentoCliente(FVenda);
        // value(0) gives an empty string if no entry came back.
        return TVendaFinanceiroCliente::GerarParcelas(FVenda, {p}).value(0);
    }
    // Credit and debit share one form; FFormaPagamentoID tells them apart when it is filled in.
    if (e(ID::CartaoCredito) || e(ID::CartaoDebito))
        return ConverterPagamento(F::fpvCartaoAgencia, vencimento);
    if (e(ID::Boleto))
        return ConverterPagamento(F::fpvBoleto, vencimento);
    if (e(ID::Deposito)) {
        TDadosPagamento d = dadosDinheiro();
        d.ContaID.clear();
        excluirDadosPagamentoCliente(FVenda);
        return TVendaFinanceiroCliente::GerarLancamentoDeposito(FVenda, FItens, d);
    }
    // Another or an empty payment form id converts nothing and leaves the payment record in place.
    return {};
}

// Lets the user complete a card or boleto payment and turns it into one entry for the items
// gathered by gerar. A cancelled dialog or one without instalments returns an empty string, with
// the payment record still there.
QString TConversorPagamentosVenda::ConverterPagamento(TFormaPagamentoVenda FormaPagamento, const QDate& Vencimento)
{
    std::unique_ptr<TFormVendaPagamento> form(TPagamentoVendaHelper::CriarForm(FormaPagamento, TAcaoPagamento::apEditar));
    // The module is given the form as owner, so it lasts as long as the dialog and needs no
    // release here.
    TDmVendaPagamento* pagamento = TDmVendaPagamento::Criar(form.get(), &FVenda);
    pagamento->EditarPagamento(FVenda.PagamentosCliente()->ids->AsString(), QString(), FormaPagamento);
    TQueryDataSet& registro = *FVenda.DadosPagamento()->cds;
    const QString formaID = FFormaPagamentoID;
    const auto texto = [&registro](const char* campo) {
        const TField* f = registro.Active() ? registro.FindField(QString::fromLatin1(campo)) : nullptr;
        return f ? f->AsString() : QString();
    };
    // Copied now and captured by value, so the callback does not depend on the dataset's position
    // once the dialog is running.
    const QString autorizacao = texto("AUTORIZACAO_CARTAO");
    const QString numero = texto("NUMERO");
    // Must be assigned before EditarRegistro, which shows the form and so leads to this callback.
    form->FOnAfterShow = [FormaPagamento, Vencimento, formaID, autorizacao, numero](TFormVendaPagamento& f,
                                                                                   TDmVendaPagamento& m) {
        const auto editar = [&m](const std::function<void()>& Escrever) {
            if (m.cds->State() == TDataSetState::dsBrowse)
                m.cds->Edit();
            Escrever();
        };
        if (FormaPagamento == F::fpvBoleto) {
            if (auto* b = qobject_cast<TFormVendaPagamentoBoleto*>(&f)) {
                // With a single entry there is neither a number of instalments nor a period to
                // choose.
                ocultarLinha(b->SpinParcelas());
                ocultarLinha(b->ComboPeriodo());
            }
            ocultarParcelas(f);
            editar([&] { m.cdsVencimento->setAsDate(Vencimento); });
            return;
        }
        auto* c = qobject_cast<TFormVendaPagamentoCartaoCreditoAgencia*>(&f);
        const bool debito = formaID == QLatin1String(FormaPagamentoVendaID::CartaoDebito);
        // The module is filled before the check of the card frame, so type, authorization and due
        // date are set even without one.
        editar([&] {
            m.cdsCartaoTipo->setAsInteger(int(debito ? TTipoCartao::tcDebito : TTipoCartao::tcCredito));
            m.cds->FieldByName(u"CartaoAutorizacao"_s).setAsString(autorizacao);
            m.cdsVencimento->setAsDate(Vencimento);
        });
        if (!c || !c->FrameCartao())
            return;
        ocultarParcelas(f);
        TFramePagamentoCartaoAgencia& frame = *c->FrameCartao();
        ocultarLinha(frame.SpinParcelas());
        if (frame.RadioInformar())
            frame.RadioInformar()->setChecked(true);
        // Typed card data is the starting choice; a stored card is offered only for credit with a
        // recorded number. If the holder has no such card, SelecionarCartao leaves the combo as it
        // is.
        if (!debito && !numero.isEmpty() && frame.RadioCadastro()) {
            frame.RadioCadastro()->setChecked(true);
            if (frame.ConfiguradorCartao())
                frame.ConfiguradorCartao()->SelecionarCartao(numero);
        }
    };
    if (!form->EditarRegistro(static_cast<TCustomDM*>(pagamento), false))
        return {};
    std::vector<TParcelaVenda> parcelas = pagamento->DadosParcelas();
    if (parcelas.empty())
        return {};
    // Just the first instalment is used. Its items are replaced by those the client payment
    // already has, so no new items are added to the sale.
    TParcelaVenda p = parcelas.front();
    p.FormaPagamento = FormaPagamento;
    p.Itens = FItens;
    // Deleted only now that the dialog is confirmed and its data read, so giving up earlier costs
    // nothing.
    excluirDadosPagamentoCliente(FVenda);
    return TVendaFinanceiroCliente::GerarParcelas(FVenda, {p}).value(0);
}

// Marks the current client payment as sent to the supplier and saves the sale at once.
void TConversorPagamentosVenda::MarcarPagamentoComoEnviadoAoFornecedor(TDmBaseVendaClient& Venda)
{
    // Held open for the marking and the save, though it is not read here; the destructor closes it
    // afterwards, also when the save fails.
    const TDadosPagamentoAberto dados(Venda);
    Venda.MarcarPagamentoComoEnviadoAoFornecedor();
    // With 0 errors tolerated, a non-zero count means the save failed; the exception stops the
    // caller and carries no text of its own.
    if (Venda.cdsVendas->ApplyUpdates(0) != 0)
        throw EAbort(QString());
}
