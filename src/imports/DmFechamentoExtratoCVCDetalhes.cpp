/*
 * Holds the statement lines of a close and works out what of them goes onto the supplier invoice.
 * Opening cds fills its parameters and then the receipt list FRecibos, which both VALIDO and the
 * invoice rules consult, so a row is judged by the others as well. IniciarFechamento and
 * FinalizarFechamento bracket a close and hold back the automatic save in between. The methods
 * that walk the rows move the one shared cursor and put it back afterwards.
 */
#include "imports/DmFechamentoExtratoCVCDetalhes.h"

#include "billing/FaturaFornecedorDataClient.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/CVCFechamentoExtratoValidadorPeriodo.h"
#include "imports/CVCUtils.h"
#include "platform/Field.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A period with no line leaves no row to come back to.
void voltarAoDetalhe(TQueryDataSet& ds, const TBookmark& marca)
{
    if (ds.BookmarkValid(marca))
        ds.GotoBookmark(marca);
}

} // namespace

TDmFechamentoExtratoCVCDetalhes::TDmFechamentoExtratoCVCDetalhes(QObject* owner) : TCustomDM(owner)
{
    using T = TFieldType;
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFechamentoExtratoDetalhe"_s);
    TDmCVCFechamentoExtratoMenorDataEmAbertoClient::CriarParametrosFechamento(cds->Params());
    // A null label hides the field. Each field starts as pfInWhere, out of the update;
    // CVC_EXTRATO_ID and CONFERIDO get other flags below, so CONFERIDO is the one non-key column a
    // save writes.
    const auto campo = [this](const char* nome, T tipo, int tamanho, const char* rotulo, bool obrigatorio) {
        TField* f = cds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
        if (rotulo)
            f->setDisplayLabel(QString::fromUtf8(rotulo));
        else
            f->setVisible(false);
        f->setRequired(obrigatorio);
        f->setProviderFlags(pfInWhere);
        return f;
    };
    CVC_EXTRATO_ID = campo("CVC_EXTRATO_ID", T::ftFixedChar, 36, nullptr, true);
    CVC_EXTRATO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    CONFERIDO = campo("CONFERIDO", T::ftFixedChar, 1, "Conferido", true);
    CONFERIDO->setProviderFlags(pfInUpdate);
    DATA_MOVIMENTACAO = campo("DATA_MOVIMENTACAO", T::ftDate, 0, "Data Movimentação", true);
    NUMERO_RECIBO = campo("NUMERO_RECIBO", T::ftString, 20, "Recibo Nº", false);
    NUMERO_RECIBO->setTag(25); // sorted as a number
    VENDA_NUMERO = campo("VENDA_NUMERO", T::ftInteger, 0, "Venda Nº", false);
    TIPO_MOVIMENTO = campo("TIPO_MOVIMENTO", T::ftString, 50, "Tipo Movimento", false);
    TOTAL_LANCAMENTOS = campo("TOTAL_LANCAMENTOS", T::ftCurrency, 0, "Total Lançamentos", true);
    TOTAL_TAXAS = campo("TOTAL_TAXAS", T::ftCurrency, 0, "Total Taxas", true);
    TOTAL_DESCONTOS = campo("TOTAL_DESCONTOS", T::ftCurrency, 0, "Total Descontos", true);
    TOTAL_ABATIMENTOS = campo("TOTAL_ABATIMENTOS", T::ftCurrency, 0, "Total Abatimentos", true);
    COMISSAO_CALCULADA = campo("COMISSAO_CALCULADA", T::ftCurrency, 0, "Comissão Calculada", true);
    COMISSAO_RETIDA = campo("COMISSAO_RETIDA", T::ftCurrency, 0, "Comissão Retida", true);
    DEPOSITO = campo("DEPOSITO", T::ftCurrency, 0, "Depósito", true);
    OPFAX = campo("OPFAX", T::ftCurrency, 0, nullptr, true);
    // Created without a label, which would have hidden it.
    OPFAX->setVisible(true);
    SALDO_PENDENTE = campo("SALDO_PENDENTE", T::ftCurrency, 0, "Saldo Venda", false);
    SALDO_OPFAX = campo("SALDO_OPFAX", T::ftCurrency, 0, "Saldo OPFAX", true);
    SALDO = campo("SALDO", T::ftCurrency, 0, "Saldo", true);
    VENDA_ID = campo("VENDA_ID", T::ftFixedChar, 36, nullptr, false);
    SITUACAO = campo("SITUACAO", T::ftFixedChar, 1, nullptr, false);
    // Bypasses campo because a calculated field has no column to find or update at the provider.
    VALIDO = cds->CreateField(u"VALIDO"_s, T::ftBoolean, 0, TFieldKind::fkCalculated);
    VALIDO->setDisplayLabel(u"Válido"_s);
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID", T::ftFixedChar, 36, nullptr, false);
    TIPO_MOVIMENTO_ID = campo("TIPO_MOVIMENTO_ID", T::ftInteger, 0, nullptr, true);
    STATUS = campo("STATUS", T::ftInteger, 0, nullptr, false);
    cds->setPKField(CVC_EXTRATO_ID);

    // Runs at each opening, so a change of FSomenteRepasse takes effect only when cds is opened
    // again.
    cds->BeforeOpen = [this](TDataSet&) {
        TDmCVCFechamentoExtratoMenorDataEmAbertoClient::PreencherParametrosFechamento(cds->Params(), FSomenteRepasse);
    };
    // VALIDO is worked out on each move over the rows, from the list filled here.
    cds->AfterOpen = [this](TDataSet&) { PreencherListaDeRecibos(); };
    // A post that changed nothing is not sent. Any error reported by the save is raised with the
    // provider's message.
    cds->AfterPost = [this](TDataSet&) {
        if (!FFechando && cds->ChangeCount() > 0 && cds->ApplyUpdates(0) > 0)
            throw EValidationError(cds->ReconcileMessage());
    };
    cds->OnCalcFields = [this](TDataSet&) { VALIDO->setAsBoolean(FValidacao.Valido(ItemAtual())); };
    SetDataSet(cds);
}

// A null number becomes empty text, not "0", so a line without a sale stays distinct in the
// receipt list.
QString TDmFechamentoExtratoCVCDetalhes::VendaTexto() const
{
    return VENDA_NUMERO->IsNull() ? QString() : QString::number(VENDA_NUMERO->AsInteger());
}

TItemFechamentoExtrato TDmFechamentoExtratoCVCDetalhes::ItemAtual() const
{
    TItemFechamentoExtrato item;
    item.NumeroRecibo = NUMERO_RECIBO->AsString();
    item.SituacaoVenda = SITUACAO->AsString().trimmed();
    item.VendaNumero = VendaTexto();
    item.TipoMovimento = TIPO_MOVIMENTO_ID->AsInteger();
    item.ProdutoCancelado = STATUS->AsInteger() != 0;
    item.SaldoExtrato = SALDO->AsCurrency();
    item.SaldoVenda = SALDO_PENDENTE->AsCurrency();
    item.SaldoOPFAX = SALDO_OPFAX->AsCurrency();
    return item;
}

// Rebuilds the list from nothing. A filter would leave hidden rows out, and the remaining ones
// would then be judged against an incomplete list. VALIDO is calculated from a partly filled list
// during this walk, and again from the full one on later moves.
void TDmFechamentoExtratoCVCDetalhes::PreencherListaDeRecibos()
{
    DBHELPERS_ASSERT(!cds->Filtered(), u"Os detalhes do fechamento não podem estar filtrados."_s);
    FRecibos.Limpar();
    const auto marca = cds->GetBookmark();
    cds->DisableControls();
    for (cds->First(); !cds->Eof(); cds->Next())
        FRecibos.Adicionar(NUMERO_RECIBO->AsString(), VendaTexto(), SALDO->AsCurrency(), TIPO_MOVIMENTO_ID->AsInteger());
    voltarAoDetalhe(*cds, marca);
    cds->EnableControls();
}

bool TDmFechamentoExtratoCVCDetalhes::IsEstornoOPFAX() const
{
    const int tipo = TIPO_MOVIMENTO_ID->AsInteger();
    return tipo == 13 || tipo == 14;
}

// The tests run from the broadest to the narrowest. A row with no product, of type 15 or 17, or
// with SITUACAO "C" is in at once. With a sale balance of 200 and STATUS 0, type 7 is in, type 3
// only if FRecibos finds its launch or its exclusion, and the rest are out.
bool TDmFechamentoExtratoCVCDetalhes::IncluirItemAdicionalNaFatura() const
{
    const int tipo = TIPO_MOVIMENTO_ID->AsInteger();
    if (VENDAS_PRODUTOS_ID->IsNull() || VENDAS_PRODUTOS_ID->AsString().trimmed().isEmpty() || tipo == 17
        || SITUACAO->AsString().trimmed() == u"C"_s || tipo == 15)
        return true;
    const bool saldoZero = SALDO_PENDENTE->AsCurrency() == Currency();
    // Has to precede the plain zero-balance test: a type 13 row with STATUS 1 and nothing pending
    // must give false, and the next test would let it in.
    if (STATUS->AsInteger() != 0)
        return !IsEstornoOPFAX() && saldoZero;
    if (saldoZero)
        return true;
    const QString recibo = NUMERO_RECIBO->AsString();
    const QString venda = VendaTexto();
    return (tipo == 3 && FRecibos.LocalizarLancamentoOPFAX(recibo, venda)) || tipo == 7
           || (tipo == 3 && FRecibos.LocalizarExclusaoBaixaOPFAX(recibo, venda, SALDO->AsCurrency()));
}

// Appends each id once, in row order, without clearing IDs. Rows without a product add a single
// empty id, and ObterValorFaturar given that id sums those same rows.
void TDmFechamentoExtratoCVCDetalhes::PreencherIDsProdutosVendaAFaturar(QStringList& IDs)
{
    QSet<QString> vistos;
    const auto marca = cds->GetBookmark();
    cds->DisableControls();
    for (cds->First(); !cds->Eof(); cds->Next()) {
        const QString id = VENDAS_PRODUTOS_ID->AsString().trimmed();
        if (!vistos.contains(id)) {
            vistos.insert(id);
            IDs.append(id);
        }
    }
    voltarAoDetalhe(*cds, marca);
    cds->EnableControls();
}

// Sums the rows of one product. When FRecibos pairs a type 2 row of 500 with a type 3 row of -500,
// the first adds 500 and turns GerarSaldo off, and the second is skipped, so Valor is 500 and not
// 0.
TValorFaturar TDmFechamentoExtratoCVCDetalhes::ObterValorFaturar(const QString& VendasProdutosID)
{
    DBHELPERS_ASSERT(!cds->Filtered(), u"Os detalhes do fechamento não podem estar filtrados."_s);
    TValorFaturar r;
    const auto marca = cds->GetBookmark();
    cds->DisableControls();
    for (cds->First(); !cds->Eof(); cds->Next()) {
        // Both sides are trimmed because a fixed-width column can come padded with spaces.
        if (VENDAS_PRODUTOS_ID->AsString().trimmed() != VendasProdutosID.trimmed())
            continue;
        const int tipo = TIPO_MOVIMENTO_ID->AsInteger();
        const QString recibo = NUMERO_RECIBO->AsString();
        const QString venda = VendaTexto();
        if ((tipo == 1 || tipo == 2) && FRecibos.LocalizarBaixaOPFAX(recibo, venda))
            r.GerarSaldo = false;
        else if (tipo == 3 && FRecibos.LocalizarLancamentoOPFAX(recibo, venda))
            continue;
        // A type 13 row with OPFAX 300 and SALDO 50 adds 300 to Valor and nothing to
        // ItensAdicionais.
        if (IsEstornoOPFAX()) {
            r.Valor += OPFAX->AsCurrency();
            continue;
        }
        r.Valor += SALDO->AsCurrency();
        // The item of its own carries this very balance.
        if (IncluirItemAdicionalNaFatura())
            r.ItensAdicionais += SALDO->AsCurrency();
    }
    voltarAoDetalhe(*cds, marca);
    cds->EnableControls();
    return r;
}

// Copies the rows into plain values, so linking the invoice needs no cursor on cds.
// IncluirItemAdicionalNaFatura reads the current row and so has to be asked during the walk.
QList<TLinhaFechamentoExtrato> TDmFechamentoExtratoCVCDetalhes::LinhasFechamento()
{
    DBHELPERS_ASSERT(!cds->Filtered(), u"Os detalhes do fechamento não podem estar filtrados."_s);
    QList<TLinhaFechamentoExtrato> linhas;
    linhas.reserve(cds->RecordCount());
    const auto marca = cds->GetBookmark();
    cds->DisableControls();
    for (cds->First(); !cds->Eof(); cds->Next())
        linhas.append(TLinhaFechamentoExtrato{CVC_EXTRATO_ID->AsString().trimmed(), NUMERO_RECIBO->AsString(),
                                              VENDAS_PRODUTOS_ID->AsString().trimmed(), !VENDA_ID->IsNull(),
                                              SALDO->AsCurrency(), SALDO_OPFAX->AsCurrency(), OPFAX->AsCurrency(),
                                              DATA_MOVIMENTACAO->AsDate(), IncluirItemAdicionalNaFatura()});
    voltarAoDetalhe(*cds, marca);
    cds->EnableControls();
    return linhas;
}

void TDmFechamentoExtratoCVCDetalhes::VincularItensFatura(TDmFaturaFornecedorClient& Fatura)
{
    TCVCFechamentoExtratoItensFatura::VincularItens(LinhasFechamento(), Fatura);
}

// The flag and the disabled controls are set before the validation, which can throw.
// FinalizarFechamento therefore has to run after a refused close too, or posts would stay unsaved
// and the controls disabled.
void TDmFechamentoExtratoCVCDetalhes::IniciarFechamento()
{
    FFechando = true;
    cds->DisableControls();
    // Logged ahead of the validation, so a refused close leaves its rows in the log as well.
    TQueryDataSet::LogDataSet(*cds, u"DetalhesFechamentoExtrato"_s);
    ValidarFechamento();
}

void TDmFechamentoExtratoCVCDetalhes::FinalizarFechamento()
{
    cds->EnableControls();
    FFechando = false;
}

// One invalid row is enough to refuse the close; a period with no rows passes.
void TDmFechamentoExtratoCVCDetalhes::ValidarFechamento()
{
    if (!TCVCUtils::IntegracaoCVCAtiva())
        throw EValidationError(u"Pessoa CVC não definida nas configurações."_s);
    const auto marca = cds->GetBookmark();
    for (cds->First(); !cds->Eof(); cds->Next())
        if (!VALIDO->AsBoolean()) {
            // Goes back before throwing, so a refusal leaves the user on the row they were on.
            voltarAoDetalhe(*cds, marca);
            throw EValidationError(u"Não é possível fechar o extrato enquanto houver inconsistências."_s);
        }
    voltarAoDetalhe(*cds, marca);
}

void TDmFechamentoExtratoCVCDetalhes::ConfigurarVisualizacaoMasterFranqueado()
{
    // Earlier views are dropped first, so that this one, with its four columns, is what remains.
    cds->ClearViews();
    cds->CreateView(u"Padrão"_s, {DATA_MOVIMENTACAO, NUMERO_RECIBO, TIPO_MOVIMENTO, SALDO}, true);
}
