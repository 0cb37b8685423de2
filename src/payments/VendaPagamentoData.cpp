/*
 * Holds one sale payment while it is entered or edited. cds carries the payment's own data,
 * cdsSaldo the balance rows being paid, and FParcelas the instalments worked out from both.
 * NovoPagamento or EditarPagamento chooses the dataset to edit, hooks its BeforePost and loads the
 * balance rows through CarregarSaldos. From then on field events keep the paid value, the Gerar
 * mark and the instalments in step. Posting the edited dataset checks the sale, runs the handler
 * that was there before and writes a log row hung under the sale. On destruction Desvincular
 * removes the hook and leaves unsaved log rows with the sale.
 */
#include "payments/VendaPagamentoData.h"

#include "data/DataSetHelper.h"
#include "data/DateUtilsZinvo.h"
#include "data/Log.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "finance/MoedaHelper.h"
#include "payments/ParcelasData.h"
#include "payments/RateioPagamentoProduto.h"
#include "payments/VendaFinanceiroCliente.h"
#include "platform/Field.h"
#include "registers/CNPJUtils.h"
#include "registers/CPFUtils.h"
#include "registers/DmLogClient.h"
#include "registers/PessoaDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;
using F = TFormaPagamentoVenda;

namespace {

// The log rows of payments whose module was freed before the sale was saved wait here, under
// the sale, and go with its next save.
const char* const NomeLogPendente = "LogPagamentosVenda";

// Field names are plain ASCII and go through Latin-1; labels carry accents and must be read as
// UTF-8. Without a label the field's display label is not touched.
TField* criar(TQueryDataSet& ds, const char* nome, TFieldType tipo, int tamanho = 0, const char* rotulo = nullptr,
              TFieldKind tipoCampo = TFieldKind::fkData)
{
    TField* f = ds.CreateField(QString::fromLatin1(nome), tipo, tamanho, tipoCampo);
    if (rotulo)
        f->setDisplayLabel(QString::fromUtf8(rotulo));
    return f;
}

// A stored money value as the dataset gives it (null is zero).
Currency moeda(const QVariant& v)
{
    // The exact type is tested, so a variant holding an integer or a double is not converted: it
    // comes back as zero, like a null.
    return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>() : Currency();
}

// One product per balance row, in row order, read in place (hundreds of rows on every request).
template<class T>
std::vector<T> produtosDasLinhas(TQueryDataSet& saldo, const TField& produto, const TField& valor)
{
    // Rows are read by index, so the cursor stays where it is. T must be constructible from
    // product, value and a second Currency, which starts at zero here.
    const int linhas = saldo.RecordCount();
    std::vector<T> r;
    r.reserve(size_t(linhas));
    for (int linha = 0; linha < linhas; ++linha)
        r.emplace_back(saldo.valueAt(linha, produto).toString(), moeda(saldo.valueAt(linha, valor)), Currency());
    return r;
}

bool formaEntre(F forma, std::initializer_list<F> formas)
{
    for (F f : formas)
        if (f == forma)
            return true;
    return false;
}

} // namespace

// Creates the fields and wires the events but opens nothing; DataModuleCreate opens the datasets
// and hangs the log under the sale.
TDmVendaPagamento::TDmVendaPagamento(QObject* owner, TDmBaseVendaClient* Venda) : TCustomDM(owner), FVenda(Venda)
{
    FVendaViva = Venda;

    DBHELPERS_ASSERT(Venda, u"TDmVendaPagamento: venda não informada"_s);

    cds = AddDataSet(u"cds"_s);
    cdsVencimento = criar(*cds, "Vencimento", TFieldType::ftDate);
    criar(*cds, "CentroCusto", TFieldType::ftString, 50, "Centro de Custo");
    cdsParcelas = criar(*cds, "Parcelas", TFieldType::ftInteger);
    cdsPessoaID = criar(*cds, "pessoa_id", TFieldType::ftString, 36);
    cdsChequeCPFCNPJ = criar(*cds, "ChequeCPFCNPJ", TFieldType::ftString, 14, "CPF/CNPJ");
    criar(*cds, "ChequeBanco", TFieldType::ftString, 3, "Banco");
    cdsChequeNumero = criar(*cds, "ChequeNumero", TFieldType::ftInteger, 0, "Número");
    cdsPeriodo = criar(*cds, "Periodo", TFieldType::ftInteger, 0, "Período");
    cdsContaID = criar(*cds, "ContaID", TFieldType::ftString, 36, "Conta");
    cdsContaID->setVisible(false);
    criar(*cds, "Descricao", TFieldType::ftString, 100, "Descrição");
    criar(*cds, "CartaoUltimosDigitos", TFieldType::ftString, 4, "4 últimos dígitos cartão");
    criar(*cds, "CartaoOperadora", TFieldType::ftString, 20, "Operadora Cartão");
    criar(*cds, "CartaoNome", TFieldType::ftString, 30, "Nome Cartão");
    criar(*cds, "CartaoNumero", TFieldType::ftString, 30, "Numero Cartão");
    criar(*cds, "CartaoValidade", TFieldType::ftDate, 0, "Validade Cartão");
    criar(*cds, "CartaoCodigoSeguranca", TFieldType::ftString, 4, "Código Segurança Cartão");
    criar(*cds, "CartaoPassagem", TFieldType::ftString, 10, "Cartão Passagem");
    criar(*cds, "CartaoAutorizacao", TFieldType::ftString, 20, "Autorização");
    cdsCartaoTipo = criar(*cds, "CartaoTipo", TFieldType::ftInteger);
    criar(*cds, "Informacoes", TFieldType::ftString, 255);
    cdsPaganteID = criar(*cds, "pagante_id", TFieldType::ftString, 36);
    cdsTaxaCartaoAgencia = criar(*cds, "TaxaCartaoAgencia", TFieldType::ftCurrency, 0, "Taxa Cartão Agência");
    // The card stays in memory: neither number nor security code reaches a log.
    cds->CamposSecretos() << u"CartaoNumero"_s << u"CartaoCodigoSeguranca"_s;

    cdsSaldo = AddDataSet(u"cdsSaldo"_s);
    cdsSaldoProdutoID = criar(*cdsSaldo, "ProdutoID", TFieldType::ftString, 36);
    cdsSaldoProdutoID->setVisible(false);
    cdsSaldoGerar = criar(*cdsSaldo, "Gerar", TFieldType::ftBoolean);
    cdsSaldoGerar->setRequired(true);
    criar(*cdsSaldo, "Produto", TFieldType::ftString, 50);
    criar(*cdsSaldo, "Fornecedor", TFieldType::ftString, 50);
    criar(*cdsSaldo, "Representante", TFieldType::ftString, 50);
    criar(*cdsSaldo, "Documento", TFieldType::ftString, 40);
    cdsSaldoMoeda = criar(*cdsSaldo, "Moeda", TFieldType::ftString, 3);
    cdsSaldoValorTotal = criar(*cdsSaldo, "ValorTotal", TFieldType::ftCurrency, 0, "Valor Total");
    cdsSaldoValorTotal->setVisible(false);
    cdsSaldoSaldo = criar(*cdsSaldo, "Saldo", TFieldType::ftCurrency);
    cdsSaldoValorPago = criar(*cdsSaldo, "ValorPago", TFieldType::ftCurrency, 0, "Valor");
    cdsSaldoFornecedorID = criar(*cdsSaldo, "FornecedorID", TFieldType::ftString, 36);
    cdsSaldoRepresentanteID = criar(*cdsSaldo, "RepresentanteID", TFieldType::ftString, 36);
    cdsSaldoItemID = criar(*cdsSaldo, "ItemID", TFieldType::ftString, 36);
    cdsSaldoTipo = criar(*cdsSaldo, "Tipo", TFieldType::ftString, 3);
    for (TField* f : {cdsSaldoFornecedorID, cdsSaldoRepresentanteID, cdsSaldoItemID, cdsSaldoTipo})
        f->setVisible(false);

    FParcelas = TCustomDM::Criar<TDmParcelas>(this);
    FLog = TCustomDM::Criar<TDmLogClient>(this);

    // Defaults of a new payment. CartaoTipo is set last on purpose: its OnChange runs
    // AtualizarDadosCartao, which for an agency card replaces the due date set just above with the
    // expected receipt date.
    cds->OnNewRecord = [this](TDataSet&) {
        cdsParcelas->setAsInteger(1);
        if (FVenda)
            cdsVencimento->setValue(FVenda->DATA_VENDA->Value());
        // Cash is taken when it is recorded: today, never before the sale.
        if (FVenda && FFormaPagamento == F::fpvDinheiro && QDate::currentDate() > FVenda->DATA_VENDA->AsDate())
            cdsVencimento->setAsDate(QDate::currentDate());
        cdsPeriodo->setAsInteger(int(TPeriodicidade::pMensal));
        FNovoRegistro = true;
        // Clears FNovoRegistro even when a handler throws. While the flag is up,
        // AtualizarDadosCartao keeps a fee setting error for later instead of raising it.
        struct TFim
        {
            bool& v;
            ~TFim() { v = false; }
        } fim{FNovoRegistro};
        cdsCartaoTipo->setAsInteger(int(TTipoCartao::tcCredito));
    };
    // When cds is the edited dataset, DefinirDataSetEditado puts its own handler over this one,
    // and AntesGravarEditado calls this one back through FOldBeforePost.
    cds->BeforePost = [this](TDataSet&) { ValidarPagamento(); };
    // These four fields are what the instalment schedule takes from cds; the amount comes from the
    // balance rows.
    for (TField* f : {cdsParcelas, cdsPeriodo, cdsVencimento, cdsChequeNumero})
        f->OnChange = [this](TField&) { AtualizarParcelas(); };
    cdsCartaoTipo->OnChange = [this](TField&) { AtualizarDadosCartao(); };
    // A fee typed by hand stands for the setting that could not be read.
    cdsTaxaCartaoAgencia->OnChange = [this](TField&) { FErroTaxaCartao.clear(); };
    // The cheque document follows the payer, but just for the two cheque forms.
    cdsPaganteID->OnChange = [this](TField&) {
        if (formaEntre(FFormaPagamento, {F::fpvChequeDiretoFornecedor, F::fpvCheque}))
            AtualizarDocumentoCheque();
    };

    // A row starts fully paid: setting Saldo copies it to ValorPago, whose own handler then sets
    // Gerar and the sign.
    cdsSaldoSaldo->OnChange = [this](TField& f) { cdsSaldoValorPago->setValue(f.Value()); };
    // Gerar is set without events because its handler would write the full balance back over the
    // value. With a balance of 100, a typed 40 must tick the row and stay 40.
    cdsSaldoValorPago->OnChange = [this](TField& f) {
        DefinirSemEventos(*cdsSaldoGerar, f.AsCurrency() != Currency());
        AjustarSinalValorPago();
        if (OnValorPagoChanged && !FPreenchendo)
            OnValorPagoChanged(*this);
    };
    // The opposite direction: ticking a row brings in ValorAGerar(), unticking it brings in zero.
    cdsSaldoGerar->OnChange = [this](TField&) {
        AtualizarValorPagoPorGerar();
        if (OnValorPagoChanged && !FPreenchendo)
            OnValorPagoChanged(*this);
    };
    // The instalments are recalculated after a balance row is posted, not at each change of its
    // fields.
    cdsSaldo->AfterPost = [this](TDataSet&) { AtualizarParcelas(); };
}

TDmVendaPagamento::~TDmVendaPagamento()
{
    // An exception leaving a destructor would end the program, so a failure to hand over the log
    // is written down and the module still closes.
    try {
        Desvincular();
    } catch (...) {
        TLog::Exception(std::current_exception(), u"Pagamento da venda: histórico não entregue à venda"_s);
    }
    // The card data goes with the module.
    if (cds->Active())
        cds->Close();
}

void TDmVendaPagamento::Desvincular()
{
    // The handler captures this module, so it must come off before the module goes. cds belongs to
    // the module and can be restored at any time; a dataset of the sale is touched just while
    // FVendaViva still holds.
    if (FEnganchado && (FEnganchado == cds || FVendaViva))
        FEnganchado->BeforePost = FOldBeforePost;
    FEnganchado = nullptr;
    FOldBeforePost = nullptr;
    // If the log was not hung under the sale by DataModuleCreate, or the sale is gone, there is
    // nothing to detach or hand over.
    if (!FVendaViva || FLog->cdsLog->Master() != FVenda->cdsVendas)
        return;
    // Settles a log row still being edited before the pending changes are counted below.
    TQueryDataSet& log = *FLog->cdsLog;
    if (log.Active())
        log.CheckBrowseMode();
    // Detached before this module goes, so the sale does not keep a detail that belongs to it.
    FVenda->cdsVendas->RemoveDetail(&log);
    if (!log.Active() || log.ChangeCount() == 0)
        return;
    // Written but not saved yet: the rows wait under the sale and go with its next save (saved
    // before it, never fetched with it; the sale's cancel drops them).
    TDmLogClient* pendente =
        FVenda->findChild<TDmLogClient*>(QString::fromLatin1(NomeLogPendente), Qt::FindDirectChildrenOnly);
    // The first module to leave rows behind gives its whole log module to the sale. The new parent
    // keeps it alive after this module is destroyed, and the object name is how the next module's
    // findChild finds it.
    if (!pendente) {
        FLog->setParent(FVenda);
        FLog->setObjectName(QString::fromLatin1(NomeLogPendente));
        FVenda->cdsVendas->AddDependency(&log);
        FLog = nullptr;
        return;
    }
    if (!pendente->cdsLog->Active())
        pendente->cdsLog->OpenEmpty();
    // A waiting log already exists, so the rows are copied into it field by field, matched by
    // name. FLog itself stays with this module and goes with it.
    TDataSetHelper::ForEachSemFiltro(log, [&] {
        pendente->cdsLog->Append();
        for (TField* f : {pendente->LOG_ID, pendente->LOG_ACAO, pendente->ORIGEM, pendente->DESCRICAO, pendente->PESSOA_ID})
            f->setValue(log.FieldByName(f->FieldName()).Value());
        pendente->cdsLog->Post();
    });
}

// Must run before NovoPagamento or EditarPagamento, which fill these datasets.
void TDmVendaPagamento::DataModuleCreate()
{
    cds->OpenEmpty();
    cdsSaldo->OpenEmpty();
    cdsSaldo->setIndexFieldNames(u"Representante;Fornecedor"_s);
    cdsSaldoMoeda->setVisible(false);
    TMoedaHelper::ConfigurarFormatoMoeda(*cdsSaldo);
    cdsSaldoSaldo->setVisible(false);
    // As a detail linked by LOG_ID, the log row goes with the sale's save; GravarLog puts the
    // sale's ID in that field.
    FVenda->cdsVendas->AddDetail(FLog->cdsLog, FLog->LOG_ID);
    SetDataSet(cds);
    // The two lookups are replaceable functions. Pessoa() and PermiteGerarBoleto() also accept an
    // empty one, giving a blank person and no boleto.
    ConsultarPessoa = [](const QString& PessoaID) {
        TPessoaPagamento r;
        TDmPessoaClient::UsarPessoa(PessoaID, [&](TDmPessoaClient& p) {
            r.Documento = p.Documento();
            r.Nome = p.NOME->AsString();
        });
        return r;
    };
    PossuiContaBoleto = [](const QString& EmpresaID) { return TDmConta::PossuiContaBoleto(EmpresaID); };
}

// --- virtual operations ---------------------------------------------------------------------------

bool TDmVendaPagamento::ItemEmSaldo() { return FVenda->ItensCliente()->IsSaldo(); }

// Negative whatever the sign of the value: 50 and -50 both give -50.
Currency TDmVendaPagamento::ValorPagoNegativo() { return Currency() - cdsSaldoValorPago->AsCurrency().abs(); }

// The paid value takes the sign of what it settles. With a balance of 100 a typed -30 becomes 30;
// with a balance of -80 a typed 30 becomes -30; a refund is negative in either case. The events
// stay off because this runs inside the OnChange of the same field.
void TDmVendaPagamento::AjustarSinalValorPago()
{
    const Currency pago = cdsSaldoValorPago->AsCurrency();
    if (FFormaPagamento == F::fpvReembolso || cdsSaldoSaldo->AsCurrency() < Currency())
        DefinirSemEventos(*cdsSaldoValorPago, QVariant::fromValue(ValorPagoNegativo()));
    else if (pago < Currency())
        DefinirSemEventos(*cdsSaldoValorPago, QVariant::fromValue(pago.abs()));
}

// The sign is corrected last because the value to generate comes in with the sign of the balance.
// A refund over a balance of 200 first receives 200 and ends as -200.
void TDmVendaPagamento::AtualizarValorPagoPorGerar()
{
    DefinirSemEventos(*cdsSaldoValorPago,
                      QVariant::fromValue(cdsSaldoGerar->AsBoolean() ? ValorAGerar() : Currency()));
    AjustarSinalValorPago();
}

// CarregarSaldos reads the items through this method alone, so an override changes where the
// balance rows come from.
TDmFinanceiroItemClient* TDmVendaPagamento::Itens() { return FVenda->ItensCliente(); }

Currency TDmVendaPagamento::ValorAGerar() { return cdsSaldoSaldo->AsCurrency(); }

QString TDmVendaPagamento::MoedaProdutoAtual()
{
    return FVenda->cdsVendasProdutos->FieldByName(u"MOEDA_VENDA"_s).AsString();
}

// --- preparing the payment ------------------------------------------------------------------------

void TDmVendaPagamento::DefinirSemEventos(TField& Campo, const QVariant& Valor)
{
    TDataSetHelper::DefinirValorSemEventos({&Campo}, Valor);
}

bool TDmVendaPagamento::FormaFornecedor() const
{
    return formaEntre(FFormaPagamento, {F::fpvCartaoFornecedor, F::fpvOutrosFornecedor, F::fpvChequeDiretoFornecedor,
                                        F::fpvCreditoFornecedor});
}

// Keeps at most one hook at a time. The early return matters: hooking the same dataset twice would
// save this module's own handler as the old one, and AntesGravarEditado would then call itself
// without end.
void TDmVendaPagamento::DefinirDataSetEditado(TQueryDataSet* DataSet)
{
    if (FEnganchado == DataSet)
        return;
    // The dataset being left gets its own handler back before FOldBeforePost is reused for the
    // next one.
    if (FEnganchado) {
        FEnganchado->BeforePost = FOldBeforePost;
        FOldBeforePost = nullptr;
    }
    FEnganchado = DataSet;
    SetDataSet(DataSet);
    FOldBeforePost = DataSet->BeforePost;
    DataSet->BeforePost = [this](TDataSet& ds) { AntesGravarEditado(ds); };
}

// The payer lives in whichever dataset is being edited. Null when none is set or it has no such
// field, so callers must test the result.
TField* TDmVendaPagamento::FieldPaganteID() const
{
    return DataSet() ? DataSet()->FindField(u"pagante_id"_s) : nullptr;
}

// The form is stored first because the steps below read it, CarregarSaldos included. An empty
// ProdutoID loads the sale's open balances; otherwise just that product is loaded.
void TDmVendaPagamento::NovoPagamento(TFormaPagamentoVenda FormaPagamento, const QString& ProdutoID)
{
    FFormaPagamento = FormaPagamento;
    // Reopened empty for every form, so the record of an earlier payment is not carried into this
    // one.
    TQueryDataSet* pagamento = FVenda->DadosPagamento()->cds;
    pagamento->Close();
    pagamento->OpenEmpty();
    // These four forms are edited straight in the sale's payment record and the others in cds. A
    // cheque made out directly to the supplier is a supplier form in FormaFornecedor but still
    // uses cds.
    const bool registroVenda =
        formaEntre(FormaPagamento, {F::fpvCartaoFornecedor, F::fpvOutrosFornecedor, F::fpvCreditoAgencia,
                                    F::fpvCreditoFornecedor});
    DefinirDataSetEditado(registroVenda ? pagamento : cds);
    if (FormaPagamento == F::fpvReembolso)
        cdsSaldoSaldo->setDisplayLabel(u"Valor Produto"_s);
    if (formaEntre(FormaPagamento, {F::fpvChequeDiretoFornecedor, F::fpvCheque}))
        AtualizarDocumentoCheque();
    AplicarRegrasCampos();
    CarregarSaldos(ProdutoID, {});
    AplicarPagantePadrao();
}

// IDs is a comma-separated list of item keys, empty parts ignored: "a,,b" gives two keys. With no
// DadosPagamentoID the payment is edited in cds.
void TDmVendaPagamento::EditarPagamento(const QString& IDs, const QString& DadosPagamentoID,
                                        TFormaPagamentoVenda FormaPagamento)
{
    FFormaPagamento = FormaPagamento;
    // Set before the balances are loaded: it makes CarregarSaldos pick items by key and copy their
    // data into cds.
    FEditando = true;
    cdsSaldoSaldo->setVisible(false);
    TQueryDataSet* editado = cds;
    if (!DadosPagamentoID.isEmpty()) {
        editado = FVenda->DadosPagamento()->cds;
        editado->FindRecordByPK(DadosPagamentoID);
    }
    DefinirDataSetEditado(editado);
    const QStringList ids = IDs.split(u',', Qt::SkipEmptyParts);
    // CarregarSaldos posts cds while loading. With the events on, that post would run the sale's
    // checks and use up the single log row GravarLog writes, before the user changed anything.
    TDataSetHelper::ExecutarSemEventosPost(*cds, [&] { CarregarSaldos(QString(), ids); });
    // What was loaded is the payment as it stands: the log tells what changes from here.
    cds->MergeChangeLog();
    // Runs after the merge, so filling in a missing payer counts as a change.
    AplicarPagantePadrao();
}

// The flags are assigned true or false, not merely switched on, so calling this again for another
// form undoes what the former one demanded.
void TDmVendaPagamento::AplicarRegrasCampos()
{
    const bool cheque = formaEntre(FFormaPagamento, {F::fpvChequeDiretoFornecedor, F::fpvCheque});
    cdsChequeNumero->setRequired(cheque);
    TField& chequeParcela = FParcelas->cds->FieldByName(u"ChequeNumero"_s);
    chequeParcela.setRequired(cheque);
    chequeParcela.setVisible(cheque);
    FParcelas->cds->FieldByName(u"Vencimento"_s).setVisible(FFormaPagamento != F::fpvCartaoAgencia);
    cdsContaID->setRequired(formaEntre(FFormaPagamento, {F::fpvBoleto, F::fpvDeposito}));
    cdsVencimento->setRequired(FFormaPagamento != F::fpvFaturar);
}

// Fills in the sale's payer just where the field is null; a payer already recorded is kept.
void TDmVendaPagamento::AplicarPagantePadrao()
{
    TField* pagante = FieldPaganteID();
    if (!pagante || !pagante->IsNull())
        return;
    DataSet()->Edit();
    pagante->setAsString(FVenda->PAGANTE_ID->AsString());
}

TDmVendaPagamento::TPessoaPagamento TDmVendaPagamento::Pessoa(const QString& PessoaID)
{
    return ConsultarPessoa ? ConsultarPessoa(PessoaID) : TPessoaPagamento{};
}

// PaganteID() falls back to the sale's payer, so the document can be filled before the payment has
// a payer of its own. The cheque fields are in cds, which is why cds is edited here and not
// DataSet().
void TDmVendaPagamento::AtualizarDocumentoCheque()
{
    const QString pagante = PaganteID();
    if (pagante.isEmpty())
        return;
    const QString documento = Pessoa(pagante).Documento;
    cds->Edit();
    cdsChequeCPFCNPJ->setAsString(documento);
}

// Acts on the agency card alone. Credit and debit differ both in the forecast of the receipt date
// and in the setting the fee is read from.
void TDmVendaPagamento::AtualizarDadosCartao()
{
    if (FFormaPagamento != F::fpvCartaoAgencia || !FVenda)
        return;
    const QDate data = FVenda->DATA_VENDA->AsDate();
    const bool credito = cdsCartaoTipo->AsInteger() == int(TTipoCartao::tcCredito);
    cdsVencimento->setAsDate(credito ? TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(data)
                                     : TVendaFinanceiroCliente::PrevisaoRecebimentoDebito(data));
    FErroTaxaCartao.clear();
    try {
        cdsTaxaCartaoAgencia->setAsCurrency(
            TVendaFinanceiroCliente::TaxaCartaoConfigurada(credito ? u"TaxaCartaoCredito"_s : u"TaxaCartaoDebito"_s));
    } catch (const EValidationError& e) {
        // A payment just begun still opens: the setting's message comes when it is confirmed.
        if (!FNovoRegistro)
            throw;
        // The order matters: changing the fee runs its OnChange, which empties FErroTaxaCartao.
        // The message is stored after the Clear so that it survives until ValidarPagamento raises
        // it.
        cdsTaxaCartaoAgencia->Clear();
        FErroTaxaCartao = e.message();
    }
}

// --- balance rows ---------------------------------------------------------------------------------

void TDmVendaPagamento::PreencherSaldos(const std::function<void()>& Proc)
{
    // Wraps a load of the balance rows. While Proc runs the controls are off and FPreenchendo
    // silences both AtualizarParcelas and OnValorPagoChanged, so 300 rows cause one recalculation
    // at the end instead of hundreds.
    TQueryDataSet& produtos = *FVenda->cdsVendasProdutos;
    // Proc moves the product cursor, so the key of the current product is kept to return to it
    // afterwards.
    const QString linha = produtos.Active() && !produtos.IsEmpty() ? FVenda->VP_VENDAS_PRODUTOS_ID->AsString() : QString();
    // Restores the flag and the controls also when Proc throws.
    struct TFim
    {
        TDmVendaPagamento* dm;
        TQueryDataSet& produtos;
        ~TFim()
        {
            dm->FPreenchendo = false;
            dm->cdsSaldo->EnableControls();
            produtos.EnableControls();
        }
    };
    {
        produtos.DisableControls();
        cdsSaldo->DisableControls();
        FPreenchendo = true;
        TFim fim{this, produtos};
        Proc();
        if (!linha.isEmpty() && produtos.Active() && FVenda->VP_VENDAS_PRODUTOS_ID->AsString() != linha)
            produtos.LocateRecordByPk(linha);
        cdsSaldo->First();
    }
    // Must stay outside the block above: until the guard is destroyed FPreenchendo is still true
    // and AtualizarParcelas would return at once.
    AtualizarParcelas();
    if (OnValorPagoChanged)
        OnValorPagoChanged(*this);
}

// The names and documents come from the current row of the sale's products, so the caller must
// have placed the cursor on the item's product.
void TDmVendaPagamento::AdicionarSaldo(const TItemSaldo& Item, Currency ValorTotal)
{
    TQueryDataSet& vp = *FVenda->cdsVendasProdutos;
    const auto linha = [&vp](const char* nome) { return vp.FieldByName(QString::fromLatin1(nome)).Value(); };
    cdsSaldo->Append();
    try {
        cdsSaldoGerar->setAsBoolean(true);
        cdsSaldoItemID->setAsString(Item.ItemID);
        cdsSaldoTipo->setAsString(Item.Tipo);
        cdsSaldoProdutoID->setAsString(Item.ProdutoID);
        cdsSaldo->FieldByName(u"Fornecedor"_s).setValue(linha("FORNECEDOR"));
        cdsSaldoFornecedorID->setValue(linha("FORNECEDOR_ID"));
        cdsSaldo->FieldByName(u"Representante"_s).setValue(linha("REPRESENTANTE"));
        cdsSaldoRepresentanteID->setValue(linha("REPRESENTANTE_ID"));
        cdsSaldo->FieldByName(u"Produto"_s).setValue(linha("PRODUTO"));
        cdsSaldo->FieldByName(u"Documento"_s).setValue(linha("DOCUMENTO"));
        cdsSaldoMoeda->setAsString(Item.Moeda);
        // Sets off the chain of handlers: a balance of 150 puts 150 in ValorPago and ticks Gerar,
        // or leaves -150 there when the form is a refund.
        cdsSaldoSaldo->setAsCurrency(Item.Valor);
        cdsSaldoValorTotal->setAsCurrency(ValorTotal);
        // Called with the fields above filled and the row not yet posted, so it can still change
        // them.
        AoPreencherSaldo();
        cdsSaldo->Post();
    } catch (...) {
        // Drops the half-filled row, which would otherwise stay open in cdsSaldo, and lets the
        // error go on to the caller.
        cdsSaldo->Cancel();
        throw;
    }
}

void TDmVendaPagamento::CarregarSaldos(const QString& ProdutoID, const QStringList& IDs)
{
    PreencherSaldos([&] {
        // Each load replaces the former rows; nothing is merged.
        cdsSaldo->EmptyDataSet();
        TDmFinanceiroItemClient& itens = *Itens();
        // One product asked for: a single row, built even when no balance item is found, in which
        // case ItemID and Tipo stay blank.
        if (!ProdutoID.isEmpty()) {
            FVenda->cdsVendasProdutos->FindRecordByPK(ProdutoID);
            TItemSaldo item;
            item.ProdutoID = ProdutoID;
            item.Moeda = MoedaProdutoAtual();
            // A cancelled product takes its whole VALOR_TOTAL, with no look at the items' balance.
            if (FVenda->IsProdutoCancelado()) {
                item.Valor = FVenda->cdsVendasProdutos->FieldByName(u"VALOR_TOTAL"_s).AsCurrency();
            } else {
                item.Valor = itens.Saldo();
                if (itens.cds->Active() && itens.LocalizarSaldo()) {
                    item.ItemID = itens.FINANCEIRO_ITEM_ID->AsString();
                    item.Tipo = itens.TIPO->AsString();
                }
            }
            AdicionarSaldo(item, FVenda->SaldoMaisReceitasFornecedorProduto());
            return;
        }
        if (!itens.cds->Active())
            return;
        // The items first, every line at once; then each row with its own line current, so the
        // line's figures are its own.
        struct TItemLido : TItemSaldo
        {
            QVariant Pessoa, Vencimento, CentroCusto, Descricao;
        };
        std::vector<TItemLido> lidos;
        const QSet<QString> chaves(IDs.begin(), IDs.end());
        TDataSetHelper::ForEachSemFiltro(*itens.cds, [&] {
            // When editing, the keys alone decide, whether or not the item is still a balance. A
            // new payment takes open balances that are not refunds.
            if (FEditando) {
                if (!chaves.contains(itens.FINANCEIRO_ITEM_ID->AsString()))
                    return;
            } else {
                if (!itens.IsSaldo() || itens.IsReembolso())
                    return;
                // A new refund skips positive balances: an item of 200 is left out, one of -200 is
                // loaded.
                if (FFormaPagamento == F::fpvReembolso && itens.VALOR->AsCurrency() > Currency())
                    return;
            }
            TItemLido l;
            l.ItemID = itens.FINANCEIRO_ITEM_ID->AsString();
            l.Tipo = itens.TIPO->AsString();
            l.ProdutoID = itens.VENDAS_PRODUTOS_ID->AsString();
            l.Valor = itens.VALOR->AsCurrency();
            l.Moeda = itens.MOEDA->AsString();
            l.Pessoa = itens.PESSOA_ID->Value();
            l.Vencimento = itens.VENCIMENTO->Value();
            l.CentroCusto = itens.CENTRO_CUSTO->Value();
            l.Descricao = itens.DESCRICAO->Value();
            lidos.push_back(std::move(l));
        });
        for (const TItemLido& l : lidos) {
            // This also moves the product cursor that AdicionarSaldo reads. An item whose product
            // is not in the sale gives no row.
            if (!FVenda->cdsVendasProdutos->LocateRecordByPk(l.ProdutoID))
                continue;
            // The agency's own operation has no outside supplier to receive the money, so a
            // supplier form leaves the product out.
            if (FVenda->IsProdutoAtualOperacaoPropria() && FormaFornecedor())
                continue;
            // All items write to the same cds record, so with several keys the data of the last
            // one loaded is what remains.
            if (FEditando) {
                cds->Edit();
                cdsPaganteID->setValue(l.Pessoa);
                cdsVencimento->setValue(l.Vencimento);
                cds->FieldByName(u"CentroCusto"_s).setValue(l.CentroCusto);
                cds->FieldByName(u"Descricao"_s).setValue(l.Descricao);
                cds->Post();
            }
            AdicionarSaldo(l, FVenda->SaldoMaisReceitasFornecedorProduto());
        }
    });
}

// --- results --------------------------------------------------------------------------------------

Currency TDmVendaPagamento::Total() { return TDataSetHelper::Sum(*cdsSaldo, *cdsSaldoValorPago); }

// What is left after this payment. Balances of 100 and 50, paid with 100 and 20, give 150 - 120 =
// 30.
Currency TDmVendaPagamento::Saldo() { return TDataSetHelper::Sum(*cdsSaldo, *cdsSaldoSaldo) - Total(); }

std::vector<TProdutoPagamento> TDmVendaPagamento::Produtos()
{
    return produtosDasLinhas<TProdutoPagamento>(*cdsSaldo, *cdsSaldoProdutoID, *cdsSaldoValorPago);
}

// Gathers in one model what the instalments share, then FParcelas splits them among the products
// by the value paid on each balance row.
std::vector<TParcelaVenda> TDmVendaPagamento::DadosParcelas()
{
    const auto campo = [this](const char* nome) -> TField& { return cds->FieldByName(QString::fromLatin1(nome)); };
    TParcelaVenda modelo;
    modelo.ChequeBanco = campo("ChequeBanco").Value();
    modelo.ChequeCpfCnpj = cdsChequeCPFCNPJ->AsString();
    modelo.GerarBoleto = PermiteGerarBoleto();
    modelo.ContaID = cdsContaID->AsString();
    modelo.Cartao.Numero = campo("CartaoNumero").AsString();
    modelo.Cartao.Nome = campo("CartaoNome").AsString();
    modelo.Cartao.Operadora = campo("CartaoOperadora").AsString();
    modelo.Cartao.Validade = campo("CartaoValidade").Value();
    modelo.Cartao.CodigoSeguranca = campo("CartaoCodigoSeguranca").AsString();
    modelo.Cartao.CartaoPassagem = campo("CartaoPassagem").AsString();
    modelo.CartaoUltimosDigitos = campo("CartaoUltimosDigitos").AsString();
    modelo.CartaoAutorizacao = campo("CartaoAutorizacao").AsString();
    // Anything other than debit, an unset type included, counts as credit.
    modelo.CartaoTipo = cdsCartaoTipo->AsInteger() == int(TTipoCartao::tcDebito) ? TTipoCartao::tcDebito
                                                                                 : TTipoCartao::tcCredito;
    if (TField* pagante = FieldPaganteID())
        modelo.PaganteID = pagante->AsString();
    return FParcelas->Ratear(produtosDasLinhas<TProduto>(*cdsSaldo, *cdsSaldoProdutoID, *cdsSaldoValorPago),
                             cdsTaxaCartaoAgencia->AsCurrency(), modelo);
}

// Here a blank payer stays blank; use PaganteID() for the value that falls back to the sale's
// payer.
TDadosPagamento TDmVendaPagamento::DadosPagamento()
{
    TDadosPagamento d;
    if (TField* pagante = FieldPaganteID())
        d.PaganteID = pagante->AsString();
    d.ContaID = cdsContaID->AsString();
    d.Descricao = cds->FieldByName(u"Descricao"_s).AsString();
    d.Vencimento = cdsVencimento->Value();
    d.CentroDeCusto = cds->FieldByName(u"CentroCusto"_s).AsString();
    d.Informacoes = cds->FieldByName(u"Informacoes"_s).AsString();
    return d;
}

// The payment's payer, or the sale's when the field is missing or blank.
QString TDmVendaPagamento::PaganteID()
{
    TField* pagante = FieldPaganteID();
    const QString id = pagante ? pagante->AsString() : QString();
    return id.isEmpty() ? FVenda->PAGANTE_ID->AsString() : id;
}

QString TDmVendaPagamento::EmpresaID() { return FVenda->EMPRESA_ID->AsString(); }

// Lists who receives, once per ID and currency, in the order first met. The representative stands
// in for the supplier when there is one: three products of one representative, two in one currency
// and one in another, give two entries.
std::vector<TFornecedorRepresentante> TDmVendaPagamento::Fornecedores()
{
    std::vector<TFornecedorRepresentante> r;
    TDataSetHelper::ForEach(*cdsSaldo, [&] {
        TFornecedorRepresentante f;
        if (!cdsSaldoRepresentanteID->AsString().isEmpty()) {
            f.ID = cdsSaldoRepresentanteID->AsString();
            f.Nome = cdsSaldo->FieldByName(u"Representante"_s).AsString();
        } else {
            f.ID = cdsSaldoFornecedorID->AsString();
            f.Nome = cdsSaldo->FieldByName(u"Fornecedor"_s).AsString();
        }
        f.Moeda = cdsSaldoMoeda->AsString();
        // The list is short, so a plain search is enough; the return just moves on to the next
        // balance row.
        for (const TFornecedorRepresentante& e : r)
            if (e.ID == f.ID && e.Moeda == f.Moeda)
                return;
        r.push_back(std::move(f));
    });
    return r;
}

// The filter stays on after the call, so the handler holds copies of the arguments and not
// references to them.
void TDmVendaPagamento::FiltrarSaldoFornecedor(const QString& ID, const QString& Moeda, const QString& ProdutoID)
{
    cdsSaldo->setFiltered(false);
    cdsSaldo->OnFilterRecord = [this, ID, Moeda, ProdutoID](TDataSet&, bool& aceitar) {
        // Rows without a representative have a blank ID, which an empty argument would otherwise
        // match.
        if (cdsSaldoRepresentanteID->AsString() == ID && !ID.isEmpty()) {
            aceitar = true;
            return;
        }
        // An empty currency or product means no restriction on it.
        aceitar = cdsSaldoRepresentanteID->AsString().isEmpty() && cdsSaldoFornecedorID->AsString() == ID &&
                  (Moeda.isEmpty() || cdsSaldoMoeda->AsString() == Moeda) &&
                  (ProdutoID.isEmpty() || cdsSaldoProdutoID->AsString() == ProdutoID);
    };
    cdsSaldo->setFiltered(true);
    if (OnValorPagoChanged)
        OnValorPagoChanged(*this);
}

// Only unticks: products in the list keep the mark they had, and an empty list unticks each row
// visited.
void TDmVendaPagamento::MarcarGerarProdutos(const QStringList& ProdutosID)
{
    const QSet<QString> manter(ProdutosID.begin(), ProdutosID.end());
    TDataSetHelper::ForEach(*cdsSaldo, [&] {
        if (manter.contains(cdsSaldoProdutoID->AsString()))
            return;
        cdsSaldo->Edit();
        DefinirSemEventos(*cdsSaldoGerar, false);
        cdsSaldo->Post();
    });
    if (OnValorPagoChanged)
        OnValorPagoChanged(*this);
}

QString TDmVendaPagamento::RepresentanteOuFornecedorIDProdutoAtual() { return FVenda->RepresentanteOuFornecedorID(); }

bool TDmVendaPagamento::PermiteGerarBoleto() { return PossuiContaBoleto && PossuiContaBoleto(EmpresaID()); }

// --- instalments, checks and the log --------------------------------------------------------------

void TDmVendaPagamento::AtualizarParcelas()
{
    // Events can fire before both datasets are open, or for each row during a load;
    // PreencherSaldos makes one call when the load is over.
    if (FPreenchendo || !cds->Active() || !cdsSaldo->Active())
        return;
    // Keeps "no cheque number" apart from a cheque number of zero.
    std::optional<int> cheque;
    if (!cdsChequeNumero->IsNull())
        cheque = cdsChequeNumero->AsInteger();
    FParcelas->Atualizar(cdsParcelas->AsInteger(), Total(), cdsVencimento->AsDate(),
                         TPeriodicidade(cdsPeriodo->AsInteger()), cheque);
}

// Runs before cds is posted; an exception here stops the post and leaves the record in edit.
void TDmVendaPagamento::ValidarPagamento()
{
    // A fee setting that could not be read when the payment was begun is reported here, unless a
    // fee typed since then has cleared the message.
    if (!FErroTaxaCartao.isEmpty() && FFormaPagamento == F::fpvCartaoAgencia)
        throw EValidationError(FErroTaxaCartao);
    const int parcelas = cdsParcelas->AsInteger();
    if (parcelas <= 0)
        throw EValidationError(u"Quantidade de parcelas inválida."_s);
    if (!cdsChequeCPFCNPJ->AsString().isEmpty()) {
        // Punctuation dropped; a CNPJ may carry letters (upper-cased), a CPF only digits.
        QString digitos;
        // Example: "12.ab-3" becomes "12AB3", which the length test below then refuses. Letters
        // outside A to Z, such as accented ones, are refused at once instead of being dropped like
        // punctuation.
        for (const QChar c : cdsChequeCPFCNPJ->AsString()) {
            if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
                digitos += c;
            else if (c >= u'a' && c <= u'z')
                digitos += c.toUpper();
            else if (c.isLetterOrNumber())
                throw EValidationError(u"CPF/CNPJ ínválido."_s);
        }
        // Eleven characters must all be digits to be taken as a CPF; eleven with a letter among
        // them match neither document and are refused.
        if (digitos.size() == 11 && TStringUtils::SomenteNumeros(digitos) == digitos)
            TCPFUtils::Validar(digitos);
        else if (digitos.size() == 14)
            TCNPJUtils::Validar(digitos);
        else
            throw EValidationError(u"CPF/CNPJ ínválido."_s);
        // The record keeps the cleaned form, which is also what DadosParcelas hands on.
        if (digitos != cdsChequeCPFCNPJ->AsString())
            cdsChequeCPFCNPJ->setAsString(digitos);
    }
    // A due date equal to the sale's date passes, and so does an empty one; whether it may be
    // empty is up to the field's required flag.
    if (!cdsVencimento->IsNull() && cdsVencimento->AsDate() < FVenda->DATA_VENDA->AsDate())
        throw EValidationError(u"Vencimento não pode ser anterior a data da venda."_s);
    // A single instalment has no split to compare.
    if (parcelas == 1)
        return;
    TClientDataSet& lista = *FParcelas->cds;
    if (lista.RecordCount() != parcelas)
        throw EValidationError(u"Parcelas geradas diferente do número de parcelas informado."_s);
    // The match is exact, to the cent: for a total of 100.00, three instalments of 33.33 add up to
    // 99.99 and are refused, while 33.34, 33.33 and 33.33 pass.
    if (TDataSetHelper::Sum(lista, lista.FieldByName(u"Valor"_s)) != Total())
        throw EValidationError(u"Soma das parcelas deve ser igual o valor total do pagamento."_s);
}

void TDmVendaPagamento::AntesGravarEditado(TDataSet& DataSet)
{
    // A new payment is a change as well.
    if (DataSet.State() == TDataSetState::dsInsert || TDataSetHelper::RegistroAlterado(DataSet)) {
        // Checked just for a real change, so posting an untouched record does not run into the
        // rules on closed sales and printed receipts.
        FVenda->ValidarAlteracaoFormaPagamentoVendaFechada();
        FVenda->CheckPermissaoReciboImpresso();
    }
    // The dataset's former handler, ValidarPagamento in the case of cds, runs before the log, so a
    // refused payment leaves no log row.
    if (FOldBeforePost)
        FOldBeforePost(DataSet);
    GravarLog();
}

void TDmVendaPagamento::LogarNomeDaFormaDePagamento()
{
    QString descricao = DescricaoFormaPagamentoVenda(FFormaPagamento);
    // Supplier forms also carry the person's name in brackets, when the edited dataset has a
    // pessoa_id that is filled in.
    if (FormaFornecedor()) {
        TField* pessoa = DataSet()->FindField(u"pessoa_id"_s);
        if (pessoa && !pessoa->AsString().isEmpty())
            descricao = u"%1 (%2)"_s.arg(descricao, Pessoa(pessoa->AsString()).Nome);
    }
    FLog->AdicionarTextoAoLog(u"Forma de Pagamento: \"%1\""_s.arg(descricao));
}

void TDmVendaPagamento::GravarLog()
{
    TQueryDataSet& log = *FLog->cdsLog;
    // An open log means the row was already written: one row per module, even if the payment is
    // posted several times.
    if (log.Active())
        return;
    log.OpenEmpty();
    log.Append();
    FLog->LOG_ID->setAsString(FVenda->ID->AsString());
    FLog->LOG_ACAO->setAsString(FEditando ? TDmLogClient::AcaoEdicao() : TDmLogClient::AcaoInsercao());
    FLog->ORIGEM->setAsString(u"VENDAS"_s);
    LogarNomeDaFormaDePagamento();
    TQueryDataSet& editado = *DataSet();
    const auto campos = [&](std::initializer_list<const char*> nomes) {
        for (const char* nome : nomes)
            FLog->AdicionarCampoLog(editado.FieldByName(QString::fromLatin1(nome)));
    };
    // The sale's payment record and cds name their fields differently, so each has its own list
    // per form. The due date is logged for both.
    if (&editado != cds) {
        switch (FFormaPagamento) {
        case F::fpvCartaoFornecedor:
            campos({"CARTAO_ULTIMOS_DIGITOS", "OPERADORA", "PARCELAS", "AUTORIZACAO_CARTAO",
                    "CARTAO_PASSAGEM_REQUISICAO", "REFERENTE"});
            break;
        case F::fpvOutrosFornecedor: campos({"DETALHES"}); break;
        case F::fpvChequeDiretoFornecedor: campos({"BANCO", "CHEQUE_NUMERO", "CPF_CNPJ"}); break;
        case F::fpvCreditoAgencia: campos({"DOCUMENTO", "NUMERO_VENDA_ORIGEM_CREDITO"}); break;
        case F::fpvCreditoFornecedor: campos({"DOCUMENTO"}); break;
        default: break;
        }
        campos({"VENCIMENTO"});
    } else {
        switch (FFormaPagamento) {
        case F::fpvChequeDiretoFornecedor: campos({"ChequeBanco", "ChequeNumero", "ChequeCPFCNPJ", "Parcelas"}); break;
        case F::fpvFaturar: campos({"CentroCusto"}); break;
        case F::fpvReembolso: campos({"Descricao"}); break;
        default: break;
        }
        campos({"Vencimento"});
    }
    // The total is logged for a new payment alone, with an empty former value.
    if (!FEditando)
        FLog->AdicionarCampoLog(u"Valor"_s, QString(), TMoedaHelper::FormatarMoedaSemSimbolo(Total()));
    // A row with no text is dropped, but the log stays open, so a later post does not try again.
    if (FLog->DESCRICAO->AsString().trimmed().isEmpty())
        log.Cancel();
    else
        log.Post();
}
