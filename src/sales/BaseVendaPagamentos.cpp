// Payments and refunds of a sale: they become client and supplier items under the lines they
// pay, linked to the payment record that holds the means (card, cheque, credit).

#include "sales/BaseVendaDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/SemControles.h"

#include <QDate>
#include <QSet>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// These codes end up in the TIPO field and steer the item methods below: SAL client items are
// summed into an item still open, FAT client items take the link to the payment record, and CVC is
// the one supplier type written even when its value is zero.
const auto ItemSaldo = u"SAL"_s;
const auto ItemFaturar = u"FAT"_s;
const auto ItemRetidoIntermediario = u"REI"_s;
const auto ItemReembolso = u"RMB"_s;
const auto ItemCVC = u"CVC"_s;

// A null date becomes an invalid variant, so callers can tell "no date" from a real one with
// pgDataInformada.
QVariant pgValorData(const TField& f) { return f.IsNull() ? QVariant() : QVariant(f.AsDate()); }

// Also used for the cheque's bank and number, not just for dates. It tests presence only: an empty
// text still passes, which is why the bank goes on through pgDefinirTexto.
bool pgDataInformada(const QVariant& v) { return v.isValid() && !v.isNull(); }

// Stores blank text as NULL, so calling it with an empty string erases what the field held.
void pgDefinirTexto(TField& f, const QString& texto)
{
    if (texto.isEmpty())
        f.Clear();
    else
        f.setAsString(texto);
}

} // namespace

// Takes a snapshot of the item under the cursor. It reads the field set shared by client and
// supplier items, so both kinds can be returned to callers, and the dataset can move on
// afterwards.
TItemPagamento::TItemPagamento(const TCamposFinanceiroItem& Item)
    : ID(Item.FINANCEIRO_ITEM_ID->AsString()),
      ProdutoID(Item.VENDAS_PRODUTOS_ID->AsString()),
      Tipo(Item.TIPO->AsString()),
      Valor(Item.VALOR->AsCurrency()),
      Emissao(pgValorData(*Item.EMISSAO)),
      Vencimento(pgValorData(*Item.VENCIMENTO)),
      PessoaID(Item.PESSOA_ID->AsString()),
      PessoaNome(Item.PESSOA_NOME->AsString()),
      ValorTaxaCartaoAgencia(Item.TAXA_CARTAO_AGENCIA->AsCurrency())
{
}

QString TDmBaseVendaClient::MoedaPagamentoFornecedor()
{
    // Imports can bring lines in another currency: the supplier items are refused with a message
    // naming the line, whatever the build.
    const QString moeda = vp("MOEDA_VENDA").AsString();
    // The message falls back to PRODUTO_ID when the line has no product name, so the user can
    // still find the line.
    if (moeda != QLatin1String(VendaConsts::MoedaPadrao))
        throw EValidationError(u"Itens do fornecedor só podem ser gerados em BRL (produto %1, moeda %2)."_s.arg(
            vp("PRODUTO").AsString().isEmpty() ? vp("PRODUTO_ID").AsString() : vp("PRODUTO").AsString(), moeda));
    return moeda;
}

// --- item primitives -------------------------------------------------------------------------------

void TDmBaseVendaClient::copiarDadosPagamento(TField& ItemPagamento, TField& FormaPagamento)
{
    TQueryDataSet& pg = *FDadosPagamento->cds;
    // An appended payment that was not posted yet can still count as empty, so the insert state is
    // let through: supplier payments create their items while the payment is being inserted. With
    // no payment at hand the item's link fields stay as they are.
    if (!pg.Active() || (pg.IsEmpty() && pg.State() != TDataSetState::dsInsert))
        return;
    ItemPagamento.setValue(FDadosPagamento->FINANCEIRO_ITEM_PAGAMENTO_ID->Value());
    FormaPagamento.setValue(FDadosPagamento->FORMA_PAGAMENTO_ID->Value());
}

// Adds one item under the current sale line and leaves it as the current row of FItensCliente.
// Callers rely on that, calling Edit right afterwards to fill in the rest; they skip zero values
// themselves, because a zero returns here without a new row and their Edit would land on some
// other item.
void TDmBaseVendaClient::AdicionarItemCliente(Currency Valor, const QString& Tipo)
{
    if (Valor.isZero())
        return;
    // A balance is kept in one open item where possible; a new row is appended only when there was
    // none to add to.
    if (Tipo == ItemSaldo && FItensCliente->SomarAoItemEmAberto(Tipo, Valor))
        return;
    // Asked first: a sale without payer gets no half-written item.
    const QString pagante = ObterPaganteID();
    TDmFinanceiroItemCliente& ic = *FItensCliente;
    ic.cds->Append();
    ic.VENDA_ID->setAsString(ID->AsString());
    ic.EMPRESA_ID->setAsString(EMPRESA_ID->AsString());
    ic.MOEDA->setAsString(vp("MOEDA_VENDA").AsString());
    ic.CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemCliente));
    ic.VALOR->setAsCurrency(Valor);
    ic.PESSOA_ID->setAsString(pagante);
    ic.TIPO->setAsString(Tipo);
    // Only billed items point to the payment record. Other types, such as REI and RMB, leave here
    // without a link.
    if (Tipo == ItemFaturar)
        copiarDadosPagamento(*ic.FINANCEIRO_ITEM_PAGAMENTO_ID, *ic.FORMA_PAGAMENTO_ID);
    ic.cds->Post();
}

// Works in two modes. With Atualizar the value is summed into an open item of the same type, or a
// new item is made without a payment link. Without it, a new item is always separate and is tied
// to the current payment record. The result is a snapshot of the item touched, or a default one
// when nothing was written.
TItemPagamento TDmBaseVendaClient::AdicionarItemFornecedor(Currency Valor, const QString& Tipo, TPessoaSaldo Pessoa,
                                                           const QString& Descricao, bool Atualizar,
                                                           const QDate& Emissao)
{
    TDmFinanceiroItemFornecedor& fo = *FItensFornecedor;
    // The merge comes before the zero test, so a zero value also reaches it. The dataset can be
    // empty after a successful merge, and then there is no row to take a snapshot from.
    if (Atualizar && fo.SomarAoItemEmAberto(Tipo, Valor))
        return fo.cds->IsEmpty() ? TItemPagamento() : TItemPagamento(fo);
    if (Valor.isZero() && Tipo != ItemCVC)
        return {};
    // Asked before Append, because it throws for a foreign currency and would otherwise leave a
    // half-written supplier item.
    const QString moeda = MoedaPagamentoFornecedor();
    fo.cds->Append();
    fo.EMPRESA_ID->setAsString(EMPRESA_ID->AsString());
    fo.MOEDA->setAsString(moeda);
    fo.CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemFornecedor));
    // As the server stores a new item, so the sale shows what it saved.
    fo.COPIADO_ZERADO->setAsBoolean(false);
    fo.AGUARDANDO_EXCLUSAO->setAsBoolean(false);
    fo.VALOR->setAsCurrency(Valor);
    // Only psFornecedor forces the line's own supplier; any other choice lets
    // RepresentanteOuFornecedorID decide.
    fo.PESSOA_ID->setAsString(Pessoa == TPessoaSaldo::psFornecedor ? vp("FORNECEDOR_ID").AsString()
                                                                   : RepresentanteOuFornecedorID());
    fo.TIPO->setAsString(Tipo);
    pgDefinirTexto(*fo.DESCRICAO, Descricao);
    // 1899-12-30 is day zero of the Delphi date type, so a blank date may arrive as that day. It
    // is treated as not given and EMISSAO is left alone; 1899-12-31 would already be stored.
    if (Emissao.isValid() && Emissao > QDate(1899, 12, 30))
        fo.EMISSAO->setAsDate(Emissao);
    // A merged balance may gather several movements, so it is not tied to one payment.
    if (!Atualizar)
        copiarDadosPagamento(*fo.FINANCEIRO_ITEM_PAGAMENTO_ID, *fo.FORMA_PAGAMENTO_ID);
    fo.cds->Post();
    return TItemPagamento(fo);
}

// --- payments --------------------------------------------------------------------------------------

std::vector<TItemPagamento> TDmBaseVendaClient::AdicionarItensPagamentoCliente(
    const QString& Tipo, const std::vector<TProdutoPagamento>& Produtos, const TDadosPagamento& Dados)
{
    std::vector<TItemPagamento> itens;
    ValidarAdicaoPagamento(Tipo);
    TDmFinanceiroItemCliente& ic = *FItensCliente;
    for (const TProdutoPagamento& p : Produtos) {
        if (p.Valor.isZero())
            continue;
        // The line must be current before the item is added, since the currency is read from it
        // and the item is created under it.
        cdsVendasProdutos->FindRecordByPK(p.ID);
        AdicionarItemCliente(p.Valor, Tipo);
        ic.cds->Edit();
        pgDefinirTexto(*ic.CENTRO_CUSTO, Dados.CentroDeCusto);
        pgDefinirTexto(*ic.DESCRICAO, Dados.Descricao);
        // AdicionarItemCliente has already filled in the default payer; a payer given here
        // replaces it, and a blank one keeps it.
        if (!Dados.PaganteID.isEmpty())
            ic.PESSOA_ID->setAsString(Dados.PaganteID);
        // Blank dates leave the new item's own values in place, unlike AtualizarPagamentoFaturar,
        // which clears the due date.
        if (pgDataInformada(Dados.Emissao))
            ic.EMISSAO->setAsDate(Dados.Emissao.toDate());
        if (pgDataInformada(Dados.Vencimento))
            ic.VENCIMENTO->setAsDate(Dados.Vencimento.toDate());
        ic.TAXA_CARTAO_AGENCIA->setAsCurrency(p.ValorTaxaCartaoAgencia);
        ic.cds->Post();
        // The snapshot is taken after Post and before the line is closed, while the new item is
        // still the current row.
        itens.emplace_back(ic);
        FecharProdutoAtual();
    }
    return itens;
}

// Records money the client pays straight to the supplier. Each product gets a pair of opposite
// items, and the payment record takes the sum: lines of 100 and 50 give client items of 100 and
// 50, supplier items of -100 and -50, and a payment of 150. Callers set the means of payment
// first, then this method completes and posts the record.
void TDmBaseVendaClient::AdicionarPagamentoFornecedor(const QString& Tipo, const std::vector<TProdutoPagamento>& Produtos)
{
    TQueryDataSet& pg = *FDadosPagamento->cds;
    // The items copy the payment's key and means as they are created, and the total is written
    // only after the loop, so the record has to stay open for editing throughout.
    DBHELPERS_ASSERT(pg.Active() && (pg.State() == TDataSetState::dsEdit || pg.State() == TDataSetState::dsInsert),
                     u"O registro do pagamento deve estar em edição."_s);
    ValidarAdicaoPagamento(Tipo);
    Currency total;
    QString pessoa;
    TDmFinanceiroItemCliente& ic = *FItensCliente;
    for (const TProdutoPagamento& p : Produtos) {
        if (p.Valor.isZero())
            continue;
        total += p.Valor;
        cdsVendasProdutos->FindRecordByPK(p.ID);
        AdicionarItemCliente(p.Valor, Tipo);
        ic.cds->Edit();
        ic.VENCIMENTO->setAsDate(DATA_VENDA->AsDate());
        ic.cds->Post();
        // The supplier side is negative because it offsets the client item. Each pass replaces the
        // person, so the payment ends up with the one from the last line paid.
        pessoa = AdicionarItemFornecedor(-p.Valor, Tipo, TPessoaSaldo::psAutomatico, QString(), false, QDate()).PessoaID;
        FDeveCalcularTaxas = true;
        FecharProdutoAtual();
    }
    if (total.isZero())
        return;
    FDadosPagamento->PESSOA_ID->setAsString(pessoa);
    FDadosPagamento->VALOR->setAsCurrency(total);
    FDadosPagamento->cds->FieldByName(u"VENCIMENTO"_s).setAsDate(DATA_VENDA->AsDate());
    pg.Post();
}

// Makes the payment record writable without losing what is in it: an edit or insert already under
// way is kept, an existing record is edited, and a new one is appended only when the dataset is
// empty.
void TDmBaseVendaClient::editarDadosPagamento()
{
    TQueryDataSet& pg = *FDadosPagamento->cds;
    DBHELPERS_ASSERT(pg.Active(), u"O registro do pagamento não está aberto."_s);
    if (pg.State() == TDataSetState::dsBrowse) {
        if (pg.IsEmpty())
            pg.Append();
        else
            pg.Edit();
    }
}

// Short form with defaults: due on the sale date, and payable by the sale's payer when none is
// given.
std::vector<TItemPagamento> TDmBaseVendaClient::AdicionarPagamentoFaturar(const std::vector<TProdutoPagamento>& Produtos,
                                                                          const QString& PaganteID)
{
    TDadosPagamento dados;
    dados.Vencimento = DATA_VENDA->AsDate();
    dados.PaganteID = PaganteID.isEmpty() ? PAGANTE_ID->AsString() : PaganteID;
    return AdicionarItensPagamentoCliente(ItemFaturar, Produtos, dados);
}

// Passes the data as given: a blank due date is not replaced by the sale date here.
std::vector<TItemPagamento> TDmBaseVendaClient::AdicionarPagamentoFaturar(const std::vector<TProdutoPagamento>& Produtos,
                                                                          const TDadosPagamento& Dados)
{
    return AdicionarItensPagamentoCliente(ItemFaturar, Produtos, Dados);
}

// No payer is set, so the items keep the one chosen by AdicionarItemCliente. Being of type REI,
// they carry no link to a payment record.
void TDmBaseVendaClient::AdicionarPagamentoRetidoIntermediario(const std::vector<TProdutoPagamento>& Produtos)
{
    TDadosPagamento dados;
    dados.Vencimento = DATA_VENDA->AsDate();
    AdicionarItensPagamentoCliente(ItemRetidoIntermediario, Produtos, dados);
}

void TDmBaseVendaClient::AdicionarPagamentoCreditoAgencia(const std::vector<TProdutoPagamento>& Produtos,
                                                          const QString& PaganteID)
{
    // The total is summed up front because here the payment is posted before its items exist; the
    // items then copy the key and means from the posted record.
    Currency total;
    for (const TProdutoPagamento& p : Produtos)
        total += p.Valor;
    editarDadosPagamento();
    TDmFinanceiroItemPagamento& pg = *FDadosPagamento;
    pg.CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemCliente));
    pg.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Credito));
    pg.PESSOA_ID->setAsString(PaganteID.isEmpty() ? PAGANTE_ID->AsString() : PaganteID);
    pg.VALOR->setAsCurrency(total);
    pg.cds->FieldByName(u"VENCIMENTO"_s).setAsDate(DATA_VENDA->AsDate());
    pg.cds->Post();
    TDadosPagamento dados;
    dados.Vencimento = DATA_VENDA->AsDate();
    // A blank payer is passed on blank: the payment record falls back to the sale's PAGANTE_ID,
    // while the items keep the payer from AdicionarItemCliente.
    dados.PaganteID = PaganteID;
    AdicionarItensPagamentoCliente(ItemFaturar, Produtos, dados);
}

void TDmBaseVendaClient::AdicionarPagamentoCreditoFornecedor(const std::vector<TProdutoPagamento>& Produtos)
{
    // The means must be set before the items are created, because each item copies
    // FORMA_PAGAMENTO_ID at that moment. The same order holds for the card and other supplier
    // payments below.
    editarDadosPagamento();
    FDadosPagamento->CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemFornecedor));
    FDadosPagamento->FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Credito));
    AdicionarPagamentoFornecedor(ItemFaturar, Produtos);
}

void TDmBaseVendaClient::AdicionarPagamentoCartaoFornecedor(const std::vector<TProdutoPagamento>& Produtos,
                                                            const QString& PaganteID)
{
    editarDadosPagamento();
    FDadosPagamento->FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::CartaoCredito));
    FDadosPagamento->CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemFornecedor));
    // The card's payer is kept on the payment record only; the client items keep their default
    // payer.
    FDadosPagamento->PAGANTE_ID->setAsString(PaganteID.isEmpty() ? PAGANTE_ID->AsString() : PaganteID);
    AdicionarPagamentoFornecedor(ItemFaturar, Produtos);
}

void TDmBaseVendaClient::AdicionarPagamentoOutrosFornecedor(const std::vector<TProdutoPagamento>& Produtos)
{
    editarDadosPagamento();
    FDadosPagamento->FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::OutrosFornecedor));
    FDadosPagamento->CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemFornecedor));
    AdicionarPagamentoFornecedor(ItemFaturar, Produtos);
}

void TDmBaseVendaClient::AdicionarPagamentoChequeFornecedor(const std::vector<TProdutoPagamento>& Produtos,
                                                            const std::vector<TParcelaVenda>& Parcelas)
{
    // Each instalment carries its own list of products, so the general list is not needed.
    Q_UNUSED(Produtos);
    ValidarAdicaoPagamento(ItemFaturar);
    // Starts from an empty, open dataset, so the cheques appended next are the only payments in
    // view.
    FDadosPagamento->cds->Close();
    FDadosPagamento->cds->OpenEmpty();
    adicionarChequesFornecedor(Parcelas);
}

// Creates one payment record per cheque, each with its own pairs of items. A line of 100 paid with
// two cheques of 50 gets two client items of 50 and two supplier items of -50, each pair linked to
// its own cheque. FDadosPagamento must be open on entry.
void TDmBaseVendaClient::adicionarChequesFornecedor(const std::vector<TParcelaVenda>& Parcelas)
{
    TDmFinanceiroItemPagamento& pg = *FDadosPagamento;
    for (const TParcelaVenda& cheque : Parcelas) {
        // Appended before the items, so that they have this cheque's key to copy; the total and
        // the person are known only after the inner loop.
        pg.cds->Append();
        Currency total;
        QString pessoa;
        for (const TProdutoPagamento& p : cheque.Produtos) {
            if (p.Valor.isZero())
                continue;
            total += p.Valor;
            cdsVendasProdutos->FindRecordByPK(p.ID);
            AdicionarItemCliente(p.Valor, ItemFaturar);
            pessoa = AdicionarItemFornecedor(-p.Valor, ItemFaturar, TPessoaSaldo::psAutomatico, QString(), false, QDate())
                         .PessoaID;
            FecharProdutoAtual();
        }
        pg.CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemFornecedor));
        pg.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Cheque));
        pg.PESSOA_ID->setAsString(pessoa);
        pg.VALOR->setAsCurrency(total);
        TField& banco = pg.cds->FieldByName(u"BANCO"_s);
        if (pgDataInformada(cheque.ChequeBanco))
            pgDefinirTexto(banco, cheque.ChequeBanco.toString());
        else
            banco.Clear();
        TField& numero = pg.cds->FieldByName(u"CHEQUE_NUMERO"_s);
        // The number is stored as an integer, so leading zeros are lost: "000123" becomes 123.
        if (pgDataInformada(cheque.ChequeNumero))
            numero.setAsInteger(cheque.ChequeNumero.toInt());
        else
            numero.Clear();
        pgDefinirTexto(pg.cds->FieldByName(u"CPF_CNPJ"_s), cheque.ChequeCpfCnpj);
        TField& vencimento = pg.cds->FieldByName(u"VENCIMENTO"_s);
        if (cheque.Vencimento.isValid())
            vencimento.setAsDate(cheque.Vencimento);
        else
            vencimento.Clear();
        pgDefinirTexto(*pg.PAGANTE_ID, cheque.PaganteID);
        pg.cds->Post();
    }
}

// --- refunds ---------------------------------------------------------------------------------------

TItemPagamento TDmBaseVendaClient::AdicionarReembolsoCliente(const TDadosReembolso& Dados)
{
    // Leaving early on zero also protects the front() call below: a zero product would be skipped
    // and the list would come back empty.
    if (Dados.Valor.isZero())
        return {};
    TDadosPagamento dados;
    dados.PaganteID = Dados.PessoaID;
    // A refund falls due today, whereas the payments above mostly use the sale date.
    dados.Vencimento = QDate::currentDate();
    dados.Descricao = Dados.Descricao;
    dados.CentroDeCusto = Dados.CentroDeCusto;
    dados.Emissao = Dados.Emissao;
    const std::vector<TItemPagamento> itens =
        AdicionarItensPagamentoCliente(ItemReembolso, {TProdutoPagamento(Dados.ProdutoID, Dados.Valor, Currency())}, dados);
    return itens.front();
}

TItemPagamento TDmBaseVendaClient::AdicionarReembolsoFornecedor(const TDadosReembolso& Dados)
{
    // Both the own-operation check and the new item work on the current line, so it is positioned
    // first.
    cdsVendasProdutos->FindRecordByPK(Dados.ProdutoID);
    if (IsProdutoAtualOperacaoPropria())
        throw EValidationError(u"Não é possível adicionar reembolso fornecedor para operações próprias."_s);
    // The value keeps the sign it came with, unlike a supplier payment, which is negated. As
    // Atualizar is false, the refund is never merged into an open item.
    return AdicionarItemFornecedor(Dados.Valor, ItemReembolso, TPessoaSaldo::psAutomatico, Dados.Descricao, false,
                                   pgDataInformada(Dados.Emissao) ? Dados.Emissao.toDate() : QDate());
}

// --- walking and changing the items of a payment -----------------------------------------------------

void TDmBaseVendaClient::PercorrerItensPagamento(const QString& IDs, const std::function<void()>& Proc)
{
    DBHELPERS_ASSERT(Proc, u"Nenhum procedimento informado."_s);
    // Blank entries are dropped and spaces trimmed: " 12, ,15," yields 12 and 15.
    QStringList ids;
    for (const QString& id : IDs.split(u',', Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (ids.isEmpty() || !cdsVendasProdutos->Active() || !FItensCliente->cds->Active())
        return;
    TQueryDataSet& itens = *FItensCliente->cds;
    // Client items are details of the sale lines, so every line is visited, even those hidden by a
    // filter, and the ids are looked up under each. Proc runs with the cursor on the item found.
    // Each id is located afresh, so Proc may edit or delete the row without upsetting the walk.
    TDataSetHelper::ForEachSemFiltro(*cdsVendasProdutos, [&] {
        for (const QString& id : ids)
            if (itens.Locate(FItensCliente->FINANCEIRO_ITEM_ID->FieldName(), id))
                Proc();
    });
}

void TDmBaseVendaClient::AtualizarPagamentoFaturar(const QString& IDs, const TDadosPagamento& Dados)
{
    TDmFinanceiroItemCliente& ic = *FItensCliente;
    // The items are overwritten, not merged: a blank payer, description, cost centre or due date
    // in Dados clears the field.
    PercorrerItensPagamento(IDs, [&] {
        ic.cds->Edit();
        pgDefinirTexto(*ic.PESSOA_ID, Dados.PaganteID);
        pgDefinirTexto(*ic.DESCRICAO, Dados.Descricao);
        if (pgDataInformada(Dados.Vencimento))
            ic.VENCIMENTO->setAsDate(Dados.Vencimento.toDate());
        else
            ic.VENCIMENTO->Clear();
        pgDefinirTexto(*ic.CENTRO_CUSTO, Dados.CentroDeCusto);
        ic.cds->Post();
    });
}

// Turns a client's cheque into one handed straight to the supplier. The client items listed are
// noted and deleted, the cheque's data is copied, its record is deleted, and
// adicionarChequesFornecedor builds the new cheque with fresh pairs of items.
void TDmBaseVendaClient::MarcarPagamentoComoEnviadoAoFornecedor(const QString& IDs)
{
    TDmFinanceiroItemPagamento& pg = *FDadosPagamento;
    DBHELPERS_ASSERT(pg.cds->Active() && !pg.cds->IsEmpty() &&
                         pg.CLIENTE_FORNECEDOR->AsString() == QLatin1String(VendaConsts::ItemCliente) &&
                         pg.FORMA_PAGAMENTO_ID->AsString() == QLatin1String(FormaPagamentoVendaID::Cheque),
                     u"O pagamento atual não é um cheque do cliente."_s);
    ValidarAdicaoPagamento(ItemFaturar);
    std::vector<TProdutoPagamento> produtos;
    TDmFinanceiroItemCliente& ic = *FItensCliente;
    PercorrerItensPagamento(IDs, [&] {
        // Line and value are read before Delete, since afterwards the cursor is on another row or
        // none.
        produtos.emplace_back(ic.VENDAS_PRODUTOS_ID->AsString(), ic.VALOR->AsCurrency(), Currency());
        ic.cds->Delete();
    });
    TParcelaVenda cheque;
    cheque.FormaPagamento = TFormaPagamentoVenda::fpvChequeDiretoFornecedor;
    // These refer to fields of the current record, so their values are copied into the new cheque
    // before that record is deleted below.
    const TField& numero = pg.cds->FieldByName(u"CHEQUE_NUMERO"_s);
    const TField& banco = pg.cds->FieldByName(u"BANCO"_s);
    const TField& vencimento = pg.cds->FieldByName(u"VENCIMENTO"_s);
    cheque.ChequeNumero = numero.IsNull() ? QVariant() : QVariant(numero.AsInteger());
    cheque.ChequeBanco = banco.IsNull() ? QVariant() : QVariant(banco.AsString());
    cheque.ChequeCpfCnpj = pg.cds->FieldByName(u"CPF_CNPJ"_s).AsString();
    cheque.Vencimento = vencimento.IsNull() ? QDate() : vencimento.AsDate();
    cheque.Produtos = produtos;
    pg.cds->Delete();
    // The client cheque's deletion stays pending for the save: the dataset is not reopened, and
    // only the new supplier cheque is in view after it.
    adicionarChequesFornecedor({cheque});
}

// Detaches the items from a supplier payment, passing its key to each item dataset that is open.
// The payment record itself is not deleted here. Client payments are refused by the assertion.
void TDmBaseVendaClient::ExcluirDadosPagamento()
{
    TDmFinanceiroItemPagamento& pg = *FDadosPagamento;
    DBHELPERS_ASSERT(pg.cds->Active() && !pg.cds->IsEmpty() &&
                         pg.CLIENTE_FORNECEDOR->AsString() != QLatin1String(VendaConsts::ItemCliente),
                     u"O pagamento atual não é do fornecedor."_s);
    const QString chave = pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    if (FItensCliente->cds->Active())
        FItensCliente->DesvincularItemPagamento(chave);
    if (FItensFornecedor->cds->Active())
        FItensFornecedor->DesvincularItemPagamento(chave);
}

// Brings the person on direct supplier payments into line with the current product's
// representative or supplier. It gathers the payment keys from the supplier items, then changes
// either the rows held in memory or, when nothing is pending there, the payments through
// AtualizarPessoa.
void TDmBaseVendaClient::AtualizarPessoaDadosPagamento()
{
    TQueryDataSet& itens = *FItensFornecedor->cds;
    if (!itens.Active())
        return;
    const QString pessoa = RepresentanteOuFornecedorID();
    QStringList chaves;
    TDataSetHelper::ForEach(itens, [&] {
        // Several items can share one payment, so each key is collected once.
        if (FItensFornecedor->IsPagamentoDiretoFornecedor() &&
            !chaves.contains(FItensFornecedor->FINANCEIRO_ITEM_PAGAMENTO_ID->AsString()))
            chaves << FItensFornecedor->FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    });
    if (chaves.isEmpty())
        return;
    TQueryDataSet& pagamentos = *FDadosPagamento->cds;
    // A payment not saved yet is not thrown away by a new fetch: the rows held take the person.
    if (pagamentos.Active() && (pagamentos.ChangeCount() > 0 || pagamentos.State() != TDataSetState::dsBrowse)) {
        // Settles a row still being edited before the walk starts moving the cursor.
        pagamentos.CheckBrowseMode();
        TDataSetHelper::ForEachSemFiltro(pagamentos, [&] {
            if (!chaves.contains(FDadosPagamento->FINANCEIRO_ITEM_PAGAMENTO_ID->AsString()))
                return;
            pagamentos.Edit();
            FDadosPagamento->PESSOA_ID->setAsString(pessoa);
            pagamentos.Post();
        });
        return;
    }
    FDadosPagamento->AtualizarPessoa(chaves, pessoa);
}

// --- refreshes ---------------------------------------------------------------------------------------

void TDmBaseVendaClient::AtualizarFinanceiro()
{
    // The items are fetched first because AtualizarFinanceiroCliente builds its query from the
    // item keys held in memory; in another order it would use stale keys.
    AtualizarFaturaItem();
    AtualizarFinanceiroFornecedor();
    AtualizarFinanceiroCliente();
}

void TDmBaseVendaClient::AtualizarFaturaItem()
{
    DBHELPERS_ASSERT(cdsVendasProdutos->Active(), u"Os produtos da venda não estão abertos."_s);
    {
        // The guard lives only in this block, so it is released before the balances are updated.
        TSemControles semControles{cdsVendasProdutos, FItensCliente->cds, FItensFornecedor->cds};
        cdsVendasProdutos->FetchAllDetails({FItensCliente->cds, FItensFornecedor->cds}, true);
    }
    AtualizarSaldoPagamentos();
}

// Builds the SQL filter from the keys, each turned into a literal by FormatarTexto. An empty list
// would give "in ()", which is not valid in standard SQL, so the caller must deal with that case
// first.
QString TDmBaseVendaClient::CondicaoItensCliente(const QStringList& Chaves)
{
    QStringList literais;
    literais.reserve(Chaves.size());
    for (const QString& chave : Chaves)
        literais << TSQLUtils::FormatarTexto(chave);
    return u"fi.financeiro_item_id in (%1)"_s.arg(literais.join(u','));
}

void TDmBaseVendaClient::AtualizarFinanceiroCliente()
{
    if (!FPagamentosCliente)
        return;
    TQueryDataSet& itens = *FItensCliente->cds;
    TQueryDataSet& pagamentos = *FPagamentosCliente;
    TSemControles semControles{&itens, &pagamentos};
    // A module of the sales list may hold the items of every sale listed: only the open sale's
    // lines count.
    std::optional<QSet<QString>> linhasDaVenda;
    if (cdsVendas->RecordCount() > 1 && cdsVendasProdutos->Active()) {
        linhasDaVenda.emplace();
        const QString venda = ID->AsString();
        TDataSetHelper::ForEachSemFiltro(*cdsVendasProdutos, [&] {
            if (VP_VENDAS_ID->AsString() == venda)
                linhasDaVenda->insert(VP_VENDAS_PRODUTOS_ID->AsString());
        });
    }
    QStringList chaves;
    if (itens.Active())
        TDataSetHelper::ForEachSemFiltro(itens, [&] {
            if (!linhasDaVenda || linhasDaVenda->contains(FItensCliente->VENDAS_PRODUTOS_ID->AsString()))
                chaves << FItensCliente->FINANCEIRO_ITEM_ID->AsString();
        });
    // Closed and cleared first, so the conditions of the previous refresh do not pile up with the
    // new one.
    pagamentos.Close();
    pagamentos.ClearConditions();
    // With no items there is nothing to query, but the dataset is still left open and empty for
    // its users.
    if (chaves.isEmpty()) {
        pagamentos.OpenEmpty();
        return;
    }
    pagamentos.AddCondition(CondicaoItensCliente(chaves));
    pagamentos.Open();
}

// The dataset stays open after being emptied, as editarDadosPagamento requires; its next call then
// appends a new record instead of editing the old one.
void TDmBaseVendaClient::LimparDadosPagamento()
{
    FDadosPagamento->cds->Close();
    FDadosPagamento->cds->OpenEmpty();
}

void TDmBaseVendaClient::ValidarAlteracaoFormaPagamentoVendaFechada()
{
    // Signals refusal by throwing, so callers must ask before they change anything.
    if (Fechada())
        throw EValidationError(u"Não é possível alterar pagamentos em vendas fechadas."_s);
}
