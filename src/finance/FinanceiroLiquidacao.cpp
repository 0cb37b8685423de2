// Settlement of an entry: its payments (account movements), the checks that keep payments, final
// value and categories consistent, the balance figures and reopening.
#include "finance/FinanceiroDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroMaiorCategoria.h"
#include "shell/IntegradorAnalytics.h"

using namespace Qt::StringLiterals;

// Connects the settlement rules to the field event and the hooks that trigger them. FMovimentacoes
// is dereferenced here, so it must exist before this call; FCategorias is only reached when a hook
// runs.
void TDmFinanceiro::ligarMovimentacoes()
{
    LIQUIDACAO->OnChange = [this](TField&) { liquidacaoAlterada(); };
    ValidarLiquidacao = [this] { validarLiquidacao(); };
    ValidarPagamentos = [this] { validarPagamentos(); };
    ValidarDataLiquidacaoMovimentos = [this] { validarDataLiquidacaoMovimentos(); };
    TDmFinanceiroContaMovimento& m = *FMovimentacoes;
    // The movements are saved with their entry, never alone.
    m.BeforeApplyUpdates = [this] {
        // With the entry dataset closed the check passes; while it is open, FAllowApplyUpdates
        // must be set before the movements are applied.
        DBHELPERS_ASSERT(!cdsFinanceiro->Active() || FAllowApplyUpdates,
                         u"As movimentações só podem ser gravadas com o lançamento."_s);
    };
    m.AtualizarCategoriaTaxaCartao = [this] { atualizarCategoriaTaxaCartao(); };
    m.RemoverCategoriaTaxaBanco = [this] {
        TDmFinanceiroCategoriaClient& c = *FCategorias;
        if (!c.cds->Active())
            return;
        // Each pass searches again instead of stepping on, because the deletion changes the lines
        // under the cursor. The loop ends only when no bank fee line is found.
        while (TDataSetHelper::LocalizarPor(*c.cds, [&c] { return c.IsTaxaBancaria(); }))
            c.DeletarCategoriaOriginal();
    };
}

// Carries the summed card fee of the movements into the default fee category: fees of 2.50 and
// 1.00 give one line of 3.50. The edit is tried even with a fee of 0, so an existing line can
// follow the fee down, but a new line is added only for a positive fee.
void TDmFinanceiro::atualizarCategoriaTaxaCartao()
{
    TDmFinanceiroCategoriaClient& c = *FCategorias;
    if (!c.cds->Active())
        return;
    const Currency taxa = TDataSetHelper::Sum(*FMovimentacoes->cds, *FMovimentacoes->VALOR_TAXA_CARTAO);
    const QString categoria = GetParamManager().ValorOuPadrao(u"CategoriaPadraoTaxaCartao"_s).toString();
    // Without a configured category there is nowhere to put the fee, so the lines stay as they
    // are.
    if (categoria.isEmpty())
        return;
    if (c.EditarPermitindoAlterarCategoriaGerada(categoria, coTaxaCartao, taxa)) {
        AtualizarValorFinalPelasCategorias();
    } else if (taxa > Currency()) {
        c.Adicionar(categoria, QString(), coTaxaCartao, taxa);
        c.cds->Post();
    }
}

// Applies to receivables with open categories only. The final value is recalculated even when no
// fee line was found.
void TDmFinanceiro::DeletarCategoriaTaxaCartao()
{
    TDmFinanceiroCategoriaClient& c = *FCategorias;
    if (!IsContaReceber() || !c.cds->Active())
        return;
    if (TDataSetHelper::LocalizarPor(*c.cds, [&c] { return c.IsTaxaCartao(); }))
        c.DeletarCategoriaOriginal();
    AtualizarValorFinalPelasCategorias();
}

// --- balances ---------------------------------------------------------------------------------

Currency TDmFinanceiro::valorPagamentos() const { return FMovimentacoes->ValorAdicionadoPagamentos(); }

// A positive result is still owed and a negative one is overpaid: a final value of 100.00 with
// 80.00 paid gives 20.00. With the movements closed nothing counts as paid, so the whole final
// value comes back. The sign drives GetTipoCategoriaSaldo and the two checks on the payment total.
Currency TDmFinanceiro::GetSaldoPagamento() const
{
    TQueryDataSet& m = *FMovimentacoes->cds;
    const Currency pago = m.Active() ? TDataSetHelper::Sum(m, *FMovimentacoes->VALOR_ORIGEM_ABSOLUTO) : Currency();
    return VALOR_FINAL->AsCurrency() - pago;
}

Currency TDmFinanceiro::GetSaldoCategorias() const
{
    const Currency categorias = FCategorias->cds->Active() ? FCategorias->ValorTotalCategorias() : Currency();
    // The sign is dropped, so this tells how far apart the two totals are but not which is larger.
    return (VALOR_FINAL->AsCurrency() - categorias).abs();
}

Currency TDmFinanceiro::GetPagamentosMenosCategoriaAdicionada() const
{
    const Currency pago = valorPagamentos();
    const Currency adicionadas =
        FCategorias->cds->Active() ? FCategorias->ValorTotalCategoriasAdicionadas() : Currency();
    // With 100.00 paid and 30.00 in added categories the result is 70.00. With 120.00 added the
    // subtraction is skipped and 100.00 comes back, so added categories cannot push the value
    // below zero.
    return adicionadas <= pago ? pago - adicionadas : pago;
}

bool TDmFinanceiro::PagamentoSuperiorAoTotalLancamento() const { return GetSaldoPagamento() < Currency(); }
bool TDmFinanceiro::PagamentoInferiorAoTotalLancamento() const { return GetSaldoPagamento() > Currency(); }

void TDmFinanceiro::ValidarPagamentoSuperiorAoTotalLancamento() const
{
    if (PagamentoSuperiorAoTotalLancamento())
        throw EValidationError(u"O valor das movimentações não pode ser maior que o valor das categorias.|"
                               u"Adicione uma categoria com o valor do saldo para efetuar a liquidação."_s);
}

// Applies only when generated categories exist, and a payment equal to the final value is accepted
// whatever the added ones total. With a final value of 100.00, 20.00 paid and 30.00 added it
// answers true.
bool TDmFinanceiro::PagamentoMenorQueCategoriasAdicionadas() const
{
    TDmFinanceiroCategoriaClient& c = *FCategorias;
    if (!c.cds->Active() || !c.ExistemCategoriasGeradas())
        return false;
    const Currency pago = valorPagamentos();
    return VALOR_FINAL->AsCurrency() != pago && c.ValorTotalCategoriasAdicionadas() > pago;
}

bool TDmFinanceiro::DeveAdicionarMovimentacao() const
{
    return !LIQUIDACAO->IsNull() && !FMovimentacoes->ExisteMovimentacao();
}

// Tells which kind of category line would absorb the difference. On a receivable of 100.00, a
// payment of 90.00 calls for "D" and one of 110.00 for "R"; on a payable the two are swapped. A
// balance of exactly 0 falls on the overpaid side.
QString TDmFinanceiro::GetTipoCategoriaSaldo() const
{
    const bool falta = GetSaldoPagamento() > Currency();
    if (IsContaReceber())
        return falta ? u"D"_s : u"R"_s;
    return falta ? u"R"_s : u"D"_s;
}

QString TDmFinanceiro::GetParametroCategoriaAcrescimoDesconto() const
{
    const bool despesa = GetTipoCategoriaSaldo() == u"D"_s;
    if (IsContaReceber())
        return despesa ? u"CategoriaPadraoDesconto"_s : u"CategoriaPadraoAcrescimo"_s;
    return despesa ? u"CategoriaAcrescimoPago"_s : u"CategoriaDescontoRecebido"_s;
}

// The parameter is chosen from the sign of the current balance, so call this while the difference
// still stands. Once the balance is 0, the category would be stored under the parameter of the
// overpaid case.
void TDmFinanceiro::SalvarCategoriaPadraoSaldo(const QString& CategoriaID)
{
    DBHELPERS_ASSERT(!CategoriaID.isEmpty(), u"Categoria não informada."_s);
    GetParamManager().SetParamValue(GetParametroCategoriaAcrescimoDesconto(), CategoriaID);
}

void TDmFinanceiro::LancarAcrescimoDesconto(const QString& CategoriaID)
{
    // The amount has to be read before AtualizarValorFinal, which changes the balance it comes
    // from. With a final value of 100.00 and payments of 90.00, a line of 10.00 is added and the
    // final value becomes 90.00.
    FCategorias->Adicionar(CategoriaID, QString(), coManual, GetSaldoPagamento().abs());
    FCategorias->cds->Post();
    AtualizarValorFinal();
}

void TDmFinanceiro::AtualizarValor() { VALOR->setAsCurrency(GetPagamentosMenosCategoriaAdicionada()); }
void TDmFinanceiro::AtualizarValorFinal() { VALOR_FINAL->setAsCurrency(valorPagamentos()); }

void TDmFinanceiro::LocalizarMaiorCategoria() { TFinanceiroMaiorCategoria::Localizar(*FCategorias, TipoMovimento()); }

// --- payments ---------------------------------------------------------------------------------

void TDmFinanceiro::AdicionarMovimentacao() { AdicionarMovimentacao(CONTA_ID->AsString(), FORMA_PAGAMENTO_ID->AsString()); }

void TDmFinanceiro::AdicionarMovimentacao(const QString& ContaID, const QString& FormaPagamentoID)
{
    TDmFinanceiroContaMovimento& m = *FMovimentacoes;
    m.Adicionar(ContaID, FormaPagamentoID);
    m.ZerarControlesTaxaCartao();
    if (PossuiDadosPagamento()) {
        TDmFinanceiroDadosPagamento& p = *FDadosPagamento;
        // A cheque number of 0 stands for none and is not copied. The fields in the table below
        // are copied without a test, so an empty source also empties the target.
        if (p.CHEQUE_NUMERO->AsInteger() != 0)
            m.CHEQUE_NUMERO->setAsInteger(p.CHEQUE_NUMERO->AsInteger());
        const std::pair<TField*, TField*> copias[] = {
            {m.BANCO, p.BANCO}, {m.CPF_CNPJ, p.CPF_CNPJ}, {m.AUTORIZACAO_CARTAO, p.AUTORIZACAO_CARTAO},
            {m.CARTAO_NUMERO, p.CARTAO_NUMERO}, {m.CARTAO_OPERADORA, p.CARTAO_OPERADORA}, {m.CARTAO_NOME, p.CARTAO_NOME},
            {m.CARTAO_VALIDADE, p.CARTAO_VALIDADE}, {m.CARTAO_PASSAGEM, p.CARTAO_PASSAGEM},
            {m.CARTAO_ULTIMOS_DIGITOS, p.CARTAO_ULTIMOS_DIGITOS}};
        for (const auto& [destino, origem] : copias)
            destino->setValue(origem->Value());
    }
    // The card fee of a sale's card receipt is already a category line: the first payment takes it.
    const Currency taxaCategoria = m.PRIMEIRO_MOVIMENTO->AsBoolean() && FCategorias->cds->Active()
                                       ? FCategorias->ValorTotalCategoriasTaxaCartao()
                                       : Currency();
    // Flag and amount are set together: a payment that is not the first, or that finds no fee
    // category, carries false and 0.
    m.TAXA_CARTAO_ORIGEM_CATEGORIA->setAsBoolean(taxaCategoria > Currency());
    m.VALOR_TAXA_CARTAO->setAsCurrency(taxaCategoria > Currency() ? taxaCategoria : Currency());
    m.LimparDadosCartaoCheque();
    m.CalcularValoresOriginaisTaxaCartao();
}

// Clearing the date fires the OnChange rule, which normally deletes the payments itself; the
// explicit deletion does not rely on that event having run. The entry is left unposted, so the
// caller has to post, mark or cancel it.
void TDmFinanceiro::RemoverDadosLiquidacao()
{
    if (cdsFinanceiro->State() == TDataSetState::dsBrowse)
        cdsFinanceiro->Edit();
    LIQUIDACAO->Clear();
    FMovimentacoes->DeletarTodas();
}

void TDmFinanceiro::DescartarAlteracoes()
{
    // The details are reverted before their entry. For each dataset, Cancel drops the record still
    // being edited and CancelUpdates then drops changes already posted but not saved.
    for (TQueryDataSet* ds : {FMovimentacoes->cds, FCategorias->cds, cdsFinanceiro}) {
        if (!ds->Active())
            continue;
        if (ds->State() != TDataSetState::dsBrowse)
            ds->Cancel();
        ds->CancelUpdates();
    }
}

// Removes the settlement and saves at once. A failure while clearing or posting undoes the local
// changes and is raised again, whereas a save that is refused or raises an Exception undoes them
// and gives false, so callers must check the result.
bool TDmFinanceiro::Reabrir()
{
    const auto cancelar = [this] {
        if (cdsFinanceiro->State() != TDataSetState::dsBrowse)
            cdsFinanceiro->Cancel();
        for (TQueryDataSet* ds : {FMovimentacoes->cds, FCategorias->cds, cdsFinanceiro})
            if (ds->Active())
                ds->CancelUpdates();
    };
    try {
        RemoverDadosLiquidacao();
        cdsFinanceiro->Post();
    } catch (...) {
        cancelar();
        throw;
    }
    bool ok = false;
    try {
        ok = ApplyUpdates();
    } catch (const Exception&) {
        ok = false;
    }
    if (!ok)
        cancelar();
    return ok;
}

void TDmFinanceiro::PreencherNumeroParcela(const QString& Numero)
{
    // A dash marks a number that already has its instalment suffix, so repeated calls do not stack
    // suffixes: "123" gives "123-1" and the next call leaves it alone.
    if (!NUMERO->AsString().contains(u'-'))
        NUMERO->setAsString(Numero + u"-1"_s);
}

// Companies are collected first so that each is checked once, however many entries it has, and so
// that a raising check does not break off the walk over the entries.
void TDmFinanceiro::VerificarPermissaoTodasEmpresas(const QString& Permissao)
{
    QStringList empresas;
    TDataSetHelper::ForEach(*cdsFinanceiro, [&] {
        if (!empresas.contains(EMPRESA_ID->AsString()))
            empresas << EMPRESA_ID->AsString();
    });
    for (const QString& empresa : empresas)
        Autorizacao()->CheckPermission(Permissao, empresa);
}

// --- the settlement date and its checks -------------------------------------------------------

void TDmFinanceiro::liquidacaoAlterada()
{
    // A one-time veto: when the flag is false, the last accepted date is put back and the flag is
    // raised again, so the next change goes through. An invalid FUltimaLiquidacao stands for no
    // date and is restored as null.
    if (!FPermitirAlterarLiquidacao) {
        // The date stays as it was, without a second pass through this rule.
        TDataSetHelper::DefinirValorSemEventos({LIQUIDACAO}, FUltimaLiquidacao.isValid() ? QVariant(FUltimaLiquidacao)
                                                                                        : QVariant());
        FPermitirAlterarLiquidacao = true;
        return;
    }
    FUltimaLiquidacao = LIQUIDACAO->AsDate();
    if (LIQUIDACAO->IsNull()) {
        // Removing the date takes the payments with it, and the card fee category too unless this
        // is a card payment. The account text then returns if the company may use the account;
        // setting a date clears it.
        if (!IsPagamentoCartao())
            DeletarCategoriaTaxaCartao();
        FMovimentacoes->DeletarTodas();
        if (!CONTA_ID->IsNull() && ContaLookup()->ContaDisponivelParaEmpresa(CONTA_ID->AsString(), EMPRESA_ID->AsString()))
            CONTA_DESCRICAO->setAsString(ContaLookup()->Descricao(CONTA_ID->AsString()));
    } else {
        if (IsCancelado())
            throw EValidationError(u"Não é possível editar registros excluidos."_s);
        CONTA_DESCRICAO->Clear();
    }
    if (OnLiquidacaoAlterada)
        OnLiquidacaoAlterada();
}

bool TDmFinanceiro::liquidacaoAlteradaOuInserida() const
{
    // On an insert, a date that is present is enough by itself, without relying on a difference
    // from an old value.
    return TFieldHelper::Alterado(*LIQUIDACAO) ||
           (cdsFinanceiro->State() == TDataSetState::dsInsert && !LIQUIDACAO->IsNull());
}

// Keeps date and payments in step: a date needs at least one payment, and payments need a date. An
// entry whose date was not touched is not judged again.
void TDmFinanceiro::validarLiquidacao()
{
    if (!liquidacaoAlteradaOuInserida())
        return;
    TQueryDataSet& m = *FMovimentacoes->cds;
    // A payment still being edited is posted first, so that the existence check and the totals
    // below include it.
    if (m.State() == TDataSetState::dsEdit || m.State() == TDataSetState::dsInsert)
        m.Post();
    const bool movimentos = FMovimentacoes->ExisteMovimentacao();
    if (!LIQUIDACAO->IsNull()) {
        if (FATURA_INVALIDA->AsBoolean())
            throw EValidationError(u"Não é possível liquidar uma fatura inválida."_s);
        if (!movimentos)
            throw EValidationError(u"É necessário adicionar os pagamentos para liquidar um lançamento."_s);
        if (PagamentoMenorQueCategoriasAdicionadas()) {
            TIntegradorAnalytics::Instance().RegistrarEvento(u"Liquidação parcial menor que total das categorias adicionadas"_s,
                                                             u"Lançamento nº: %1"_s.arg(NUMERO->AsString()));
            throw EValidationError(u"O valor do pagamento deve ser maior que as categorias adicionadas."_s);
        }
    } else if (movimentos) {
        throw EValidationError(u"É necessário remover os pagamentos para remover a liquidação."_s);
    }
}

void TDmFinanceiro::validarPagamentos()
{
    // The amounts may differ while the movements are closed, while there is no date, or when the
    // status is spParcialGerar.
    if (!FMovimentacoes->cds->Active() || LIQUIDACAO->IsNull() || STATUS_PAGAMENTO->AsInteger() == spParcialGerar ||
        valorPagamentos() == VALOR_FINAL->AsCurrency())
        return;
    // Asked once per post: a difference still left after the answer is refused, not asked again.
    if (!OnSaldoPendenteAoLiquidar || FSaldoPendenteTratado)
        throw EValidationError(u"Valor dos pagamentos precisa ser igual ao valor final."_s);
    // The flag goes up before the handler and the new validation, so if that validation comes back
    // here with a difference it raises instead of asking again. With 90.00 paid of 100.00, a
    // handler that lowers the final value to 90.00 lets the second pass through.
    FSaldoPendenteTratado = true;
    OnSaldoPendenteAoLiquidar();
    ValidarDadosLancamento();
}

void TDmFinanceiro::validarDataLiquidacaoMovimentos()
{
    TDmFinanceiroContaMovimento& m = *FMovimentacoes;
    // An entry saved earlier is checked again only if its dates changed or its movements have
    // unsaved changes.
    const bool verificar = cdsFinanceiro->State() == TDataSetState::dsInsert || DatasModificadas() ||
                           (m.cds->Active() && m.cds->ChangeCount() > 0);
    if (!verificar || !m.ExisteMovimentacao() || LIQUIDACAO->IsNull())
        return;
    const QDate maior = m.MaiorDataDeMovimentacao();
    // Only the latest movement sets the limit: with movements on the 5th and the 10th, settling on
    // the 10th passes and on the 11th is refused.
    if (maior.isValid() && LIQUIDACAO->AsDate() > maior)
        throw EValidationError(u"Data de liquidação não pode ser maior que a data de movimentação."_s);
}

void TDmFinanceiro::ajustarRemocaoLiquidacao()
{
    // Goes on only when the date has just been removed, that is, changed and now null.
    if (!TFieldHelper::Alterado(*LIQUIDACAO) || !LIQUIDACAO->IsNull())
        return;
    if (IsFaturaCartao()) {
        VALOR_FINAL->setAsCurrency(VALOR->AsCurrency());
        return;
    }
    if (!FCategorias->cds->Active())
        return;
    // The categories must be readjusted to VALOR first, because the final value is read from their
    // new total.
    FCategorias->ReajustarParaValoresGerados(VALOR->AsCurrency());
    VALOR_FINAL->setAsCurrency(FCategorias->ValorTotalCategorias());
}

// Chooses how the rest of a partly paid entry is carried on. Plain entries and those that
// IsAvulsoVenda accepts go to GerarParcelasLancamento, while other invoices and sale entries go to
// LancarSaldoPendenteFatura. Requested instalments are refused before that choice, so
// IsAvulsoVenda does not exempt a sale entry from the refusal.
void TDmFinanceiro::GerarParcelas()
{
    const bool pedido = cdsParcelas->Active() && !cdsParcelas->IsEmpty();
    const bool faturaOuVenda = IsFaturaClienteFornecedor() || IsVinculadoVenda();
    if (pedido && faturaOuVenda)
        throw EValidationError(
            u"Não é possível gerar parcelas para faturas ou lançamentos gerados a partir de uma venda."_s);
    if (!faturaOuVenda || IsAvulsoVenda()) {
        if (GerarParcelasLancamento)
            GerarParcelasLancamento();
        return;
    }
    if (valorPagamentos().isZero()) {
        cdsFinanceiro->Edit();
        // The status returns to normal before the error is raised, so the refused partial
        // settlement does not stay selected on the entry.
        STATUS_PAGAMENTO->setAsInteger(spNormal);
        throw EValidationError(u"Não é possível liquidar parcial com valor 0."_s);
    }
    if (LancarSaldoPendenteFatura)
        LancarSaldoPendenteFatura();
}
