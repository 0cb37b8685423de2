// Credit-card invoices: card movements find or create their invoice while their entry is saved,
// instalments go to the following months' invoices, movements move between invoices, an unpaid
// balance goes on to the next invoice; client invoices are closed and reopened.
#include "finance/FinanceiroDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "finance/FaturaCartaoFaturasDataClient.h"
#include "finance/FaturaCartaoVencimentosDataClient.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "shell/AutorizacaoDataClient.h"

#include <QSet>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Empty stands both for an old value that is not assigned and for one that was null, so callers
// only have to test for empty.
QString finFcTextoAntigo(const TField& f)
{
    const TFieldValue v = f.OldValue();
    return v.assigned && !isNullValue(v.value) ? v.value.toString() : QString();
}

// The movements' ids by account, payment and instalment number, whatever their filter.
QStringList finFcOrdenados(TDmFinanceiroContaMovimento& m)
{
    // The keys are copied out first because callers edit and relocate the data set while they go
    // through the list.
    std::vector<std::tuple<QString, QString, int, QString>> linhas;
    TDataSetHelper::ForEachSemFiltro(*m.cds, [&] {
        linhas.emplace_back(m.CONTA_ID->AsString(), m.PAGAMENTO_ID->AsString(), m.PARCELA_NUMERO->AsInteger(),
                            m.CONTA_MOVIMENTO_ID->AsString());
    });
    // The passes that use this list need a payment's instalments side by side and in sequence. The
    // number is compared as an integer, so 2 comes before 10, which text order would reverse; rows
    // with equal keys keep the order they were read in.
    std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    QStringList ids;
    for (const auto& l : linhas)
        ids << std::get<3>(l);
    return ids;
}

bool finFcAlterado(const TDmFinanceiroContaMovimento& m)
{
    const TUpdateStatus u = m.cds->UpdateStatus();
    return u == TUpdateStatus::usInserted || u == TUpdateStatus::usModified;
}

// The field's value in each changed record of the statuses, as TDataSetHelper::ForEachAlterado
// visits them (in another order). When the rows in view hold every pending change (a save of one
// entry among thousands fetched) they are read in place: a clone's view walks every record.
QStringList finFcValoresAlterados(TClientDataSet& ds, TUpdateStatusSet Status, const QString& Campo)
{
    QStringList valores;
    if (!ds.Active() || ds.ChangeCount() == 0)
        return valores;
    const TField& campo = ds.FieldByName(Campo);
    // Counts every changed row in view, whatever its status, because the total is compared with
    // ChangeCount below; only rows of the wanted statuses go into linhas.
    int pendentes = 0;
    std::vector<int> linhas;
    for (int i = 0, n = ds.RecordCount(); i < n; ++i) {
        const TUpdateStatus s = ds.UpdateStatusAt(i);
        if (s != TUpdateStatus::usUnmodified)
            ++pendentes;
        // Status is a bit set in which each status takes the bit of its ordinal.
        if (Status & (1u << unsigned(s)))
            linhas.push_back(i);
    }
    // Equal counts prove that no pending change lies outside the view. With three changes pending
    // and two in view, the third could hold a wanted value, so the slower walk below is taken.
    // Either way a value shared by several records is returned once for each.
    if (pendentes == ds.ChangeCount()) {
        for (int i : linhas)
            valores << ds.valueAt(i, campo).toString();
        return valores;
    }
    TDataSetHelper::ForEachAlterado(ds, Status, [&](TClientDataSet& alterado) {
        valores << alterado.FieldByName(Campo).AsString();
    });
    return valores;
}

} // namespace

// Links the current movement to the invoice (none when empty), remembering the link it had so
// that a refused save leaves the movements as they were.
static void finFcVincular(TDmFinanceiroContaMovimento& m, const QString& FaturaID,
                          std::vector<std::pair<QString, QVariant>>* Desfazer)
{
    // An unchanged link returns before Edit, so the movement gains no pending change and no undo
    // entry.
    if (m.FATURA_CARTAO_ID->AsString() == FaturaID)
        return;
    // The raw value is kept instead of its text, so that a null link goes back to null.
    if (Desfazer)
        Desfazer->emplace_back(m.CONTA_MOVIMENTO_ID->AsString(), m.FATURA_CARTAO_ID->Value());
    m.cds->Edit();
    if (FaturaID.isEmpty())
        m.FATURA_CARTAO_ID->Clear();
    else
        m.FATURA_CARTAO_ID->setAsString(FaturaID);
    TDataSetHelper::PostSemEventos(*m.cds);
}

// Walks the undo list backwards because one movement can be linked twice in a save. If it went
// from null to A and then to B, the entries hold null and A; undoing A first and null last ends at
// null, while the forward order would leave A.
void TDmFinanceiro::desfazerVinculosFaturaCartao()
{
    TDmFinanceiroContaMovimento& m = *FMovimentacoes;
    for (auto it = FVinculosFaturaCartao.rbegin(); it != FVinculosFaturaCartao.rend(); ++it) {
        // A movement that can no longer be located is skipped, and the rest are still restored.
        if (!m.cds->Active() || !m.cds->LocateRecordByPk(it->first))
            continue;
        m.cds->Edit();
        m.FATURA_CARTAO_ID->setValue(it->second);
        TDataSetHelper::PostSemEventos(*m.cds);
    }
    // Emptied so that a later refusal does not replay links from this save.
    FVinculosFaturaCartao.clear();
}

// Appends and posts the invoice entry in this module without applying it to the server. The
// returned key lets movements be linked to it before both are saved; callers run this on the
// buffer module, so the entry being edited keeps its place.
QString TDmFinanceiro::InserirFaturaCartao(const QString& ContaID, Currency Valor, const QDate& Vencimento)
{
    cdsFinanceiro->Append();
    cdsFinanceiro->FetchDetails({FCategorias->cds, FMovimentacoes->cds});
    TDmConta& conta = *ContaLookup();
    // The company, card operator and description read below come from the account opened here, so
    // this has to precede them.
    conta.AbrirContaCartaoCredito(ContaID);
    EMPRESA_ID->setAsString(conta.EMPRESA_CARTAO_ID->AsString());
    PESSOA_ID->setAsString(conta.OPERADORA_CARTAO_ID->AsString());
    DESCRICAO->setAsString(u"Fatura "_s + conta.DESCRICAO->AsString());
    TIPO->setAsString(FinanceiroConsts::CodigoTipo(ftFaturaCartaoCredito));
    VENCIMENTO->setAsDate(Vencimento);
    // The amount is stored without its sign, which goes into MOVIMENTO: -50 becomes 50 with "D",
    // while 50 and zero get "C".
    VALOR->setAsCurrency(Valor.abs());
    MOVIMENTO->setAsString(Valor >= Currency() ? u"C"_s : u"D"_s);
    cdsFinanceiro->Post();
    return FINANCEIRO_ID->AsString();
}

// Works in passes over one fixed order of ids: unlinked purchases take the next open invoice,
// those without one get theirs created, later instalments follow month by month, and movements
// whose account changed are relinked last. Each link is recorded in FVinculosFaturaCartao, from
// which desfazerVinculosFaturaCartao can take it back.
void TDmFinanceiro::VincularMovimentosFaturaCartao()
{
    TDmFinanceiroContaMovimento& m = *FMovimentacoes;
    if (!m.cds->Active())
        return;
    // Ends an edit still open on a movement, so that its status and values count in the checks
    // below.
    m.cds->CheckBrowseMode();
    TDmConta& contas = *ContaLookup();
    // Only a changed movement of a card account is linked: without one, nothing below walks the
    // movements (a save of one entry among thousands fetched would locate every one of them), and
    // only the changed ones are looked at to know it.
    QStringList contasCartao;
    for (const QString& conta : finFcValoresAlterados(*m.cds, usbModified | usbInserted, u"CONTA_ID"_s))
        if (!contasCartao.contains(conta) && contas.GetTipoConta(conta) == TTipoConta::tcCartaoCredito)
            contasCartao << conta;
    contasCartao.sort();
    // An invoice entry whose settlement date changed has work to do here even when no card
    // movement changed.
    const bool liquidacaoFatura = IsFaturaCartao() && TFieldHelper::Alterado(*LIQUIDACAO);
    if (contasCartao.isEmpty() && !liquidacaoFatura)
        return;
    TDmFaturaCartaoVencimentos& vencimentos = *FaturaCartaoVencimentos();
    std::unique_ptr<TDmFaturaCartaoFaturas> faturas(TCustomDM::Criar<TDmFaturaCartaoFaturas>());
    const auto cartao = [&] { return contas.GetTipoConta(m.CONTA_ID->AsString()) == TTipoConta::tcCartaoCredito; };
    const auto vincular = [&](const QString& fatura) { finFcVincular(m, fatura, &FVinculosFaturaCartao); };
    TDataSetHelper::ExecutarSemFiltro(*m.cds, [&] {
        if (!contasCartao.isEmpty()) {
            // All conditions test the same field, so joining them with AND would match no invoice
            // as soon as two cards are involved.
            faturas->cds->DefaultOperator = qoOR;
            for (const QString& c : contasCartao)
                faturas->cds->AddCondition(faturas->CONTA_ID, qcEqual, c);
            faturas->cds->Open();
        }
        if (liquidacaoFatura)
            faturas->AtualizarLiquidacaoFaturaAtual(FINANCEIRO_ID->AsString(), LIQUIDACAO->AsDate());
        if (contasCartao.isEmpty())
            return;
        const QStringList ordem = finFcOrdenados(m);
        const auto localizar = [&](const QString& id) { m.cds->LocateRecordByPk(id); };

        std::vector<std::pair<QString, QDate>> semFatura;
        bool parcelas = false;
        for (const QString& id : ordem) {
            localizar(id);
            if (!finFcAlterado(m) || !cartao())
                continue;
            // A null or zero instalment number counts as a first instalment. The else branch takes
            // later instalments and also changed movements that already have an invoice, since
            // their followers or their account may need the passes below.
            if (m.FATURA_CARTAO_ID->IsNull() && m.PARCELA_NUMERO->AsInteger() < 2) {
                const TFatura f = faturas->ProximaFaturaEmAberto(m.CONTA_ID->AsString(), vencimentos, m.DATA->AsDate());
                // An empty ID still comes with a due date. Creation is put off to the next pass,
                // where the purchases are taken in typed order instead of account and payment
                // order.
                if (!f.ID.isEmpty())
                    vincular(f.ID);
                else
                    semFatura.emplace_back(id, f.Vencimento);
            } else {
                parcelas = true;
            }
        }

        TDmFinanceiro& buffer = *FBufferFaturaCartao;
        // The invoice of that account and due date, made in the buffer when it does not exist.
        const auto faturaDoVencimento = [&](const QString& conta, const QDate& vencimento, Currency valor) {
            // Every link to a due date passes through here, so an existing settled invoice is
            // refused in the same way for purchases, instalments and account changes.
            QString fatura = faturas->FaturaID(conta, vencimento);
            if (fatura.isEmpty()) {
                fatura = buffer.InserirFaturaCartao(conta, valor, vencimento);
                // Registers the new invoice in the lookup list, so the next movement with the same
                // card and due date finds it instead of creating a second one.
                faturas->InserirFatura(fatura, conta, vencimento);
            } else if (faturas->Liquidada(fatura)) {
                faturas->LevantarExcecaoFaturaLiquidada(u"Incluir"_s, vencimento);
            }
            return fatura;
        };
        // Purchases of one card and period share the invoice the first of them (as typed) creates.
        QStringList digitados;
        TDataSetHelper::ForEachSemFiltro(*m.cds, [&] { digitados << m.CONTA_MOVIMENTO_ID->AsString(); });
        // The first purchase decides the amount and sign given to the new invoice. If the one
        // typed first belongs to a payment that sorts last in ordem, it still comes first here.
        std::stable_sort(semFatura.begin(), semFatura.end(), [&](const auto& a, const auto& b) {
            return digitados.indexOf(a.first) < digitados.indexOf(b.first);
        });
        for (const auto& [id, vencimento] : semFatura) {
            localizar(id);
            vincular(faturaDoVencimento(m.CONTA_ID->AsString(), vencimento, m.VALOR_ORIGEM->AsCurrency()));
        }
        if (!parcelas)
            return;

        // Due date reached so far in the payment being walked. It carries over from one id to the
        // next, which works because ordem puts the first instalment ahead of the others.
        QDate corrente;
        for (const QString& id : ordem) {
            localizar(id);
            // No test for changes here: unchanged instalments are visited too, so they follow when
            // the first one has moved to another invoice. Movements with a changed account are
            // left to the last pass.
            if (m.CARTAO_CREDITO->AsString() != u"1"_s || m.ContaAlterada())
                continue;
            const QString conta = m.CONTA_ID->AsString();
            if (m.PARCELA_NUMERO->AsInteger() < 2) {
                // The linked invoice's due date is the starting point; without a valid one, the
                // date is worked out from the purchase date.
                corrente = faturas->Vencimento(m.FATURA_CARTAO_ID->AsString());
                if (!corrente.isValid())
                    corrente = vencimentos.ProximoVencimentoCartao(conta, m.DATA->AsDate());
                continue;
            }
            // Advances one month from the previous instalment, not from the first: a first invoice
            // due in January puts instalment 2 in February and instalment 3 in March. The date
            // passed only points to the month; the due date used is the one returned for the card.
            corrente = vencimentos.VencimentoFaturaNoMes(conta, corrente.addMonths(1));
            vincular(faturaDoVencimento(conta, corrente, m.VALOR->AsCurrency()));
        }
        for (const QString& id : ordem) {
            localizar(id);
            if (!m.ContaAlterada())
                continue;
            // The old values are needed because the current account is already the new one, and
            // the settled check concerns the invoice being left.
            const QString anterior = finFcTextoAntigo(*m.FATURA_CARTAO_ID);
            const QString contaAnterior = finFcTextoAntigo(*m.CONTA_ID);
            if (!anterior.isEmpty() && !contaAnterior.isEmpty() &&
                contas.GetTipoConta(contaAnterior) == TTipoConta::tcCartaoCredito) {
                vencimentos.AbrirFaturas(contaAnterior);
                if (vencimentos.FaturaLiquidada(anterior))
                    faturas->LevantarExcecaoFaturaLiquidada(u"Remover"_s, vencimentos.VencimentoFatura(anterior));
                // Puts the cursor back on this movement before its fields are read again, whatever
                // the calls above did to it.
                localizar(id);
            }
            // A movement that went to an account of another type gets no new link here; clearing
            // its old one is the job of DesvincularMovimentosDaFaturaCartaoCredito.
            if (cartao()) {
                const QString conta = m.CONTA_ID->AsString();
                vincular(faturaDoVencimento(conta, vencimentos.ProximoVencimentoCartao(conta, m.DATA->AsDate()),
                                            m.VALOR->AsCurrency()));
            }
        }
    });
}

// Clears the invoice link of movements that left a card account for another type of account,
// refusing when the invoice they leave is settled. Inserted movements are not considered, as they
// have no earlier account.
void TDmFinanceiro::DesvincularMovimentosDaFaturaCartaoCredito()
{
    TDmFinanceiroContaMovimento& m = *FMovimentacoes;
    if (!m.cds->Active())
        return;
    m.cds->CheckBrowseMode();
    // Only modified movements are looked at: the others are neither walked nor located.
    QSet<QString> modificados;
    for (const QString& id : finFcValoresAlterados(*m.cds, usbModified, u"CONTA_MOVIMENTO_ID"_s))
        modificados.insert(id);
    if (modificados.isEmpty())
        return;
    TDmConta& contas = *ContaLookup();
    TDataSetHelper::ExecutarSemFiltro(*m.cds, [&] {
        for (const QString& id : finFcOrdenados(m)) {
            if (!modificados.contains(id))
                continue;
            m.cds->LocateRecordByPk(id);
            if (!contas.ContaAlteradaDeCartaoParaOutroTipo(m.CONTA_ID))
                continue;
            // The stored link is checked, not the current one, which may already have been changed
            // during this edit.
            const QString anterior = finFcTextoAntigo(*m.FATURA_CARTAO_ID);
            if (!anterior.isEmpty()) {
                TDmFaturaCartaoVencimentos& vencimentos = *FaturaCartaoVencimentos();
                vencimentos.AbrirFaturas(finFcTextoAntigo(*m.CONTA_ID));
                if (vencimentos.FaturaLiquidada(anterior))
                    TDmFaturaCartaoFaturas::LevantarExcecaoFaturaLiquidada(u"Remover"_s, vencimentos.VencimentoFatura(anterior));
                m.cds->LocateRecordByPk(id);
            }
            // Recorded in the same undo list as new links, so a refused save brings the old
            // invoice back.
            finFcVincular(m, QString(), &FVinculosFaturaCartao);
        }
    });
}

// --- moving a movement and carrying the balance -----------------------------------------------------

bool TDmFinanceiro::FaturaPossuiOutrosMovimentos()
{
    TQueryDataSet& d = *cdsFaturaCartaoDetalhes;
    // Read before the walk, because the search moves the cursor and the field would then give the
    // visited row's id.
    const QString selecionado = d.FieldByName(u"CONTA_MOVIMENTO_ID"_s).AsString();
    bool outro = false;
    TDataSetHelper::ExecutarMantendoPosicao(
        d, [&] { outro = TDataSetHelper::Existe(d, [&] { return d.FieldByName(u"CONTA_MOVIMENTO_ID"_s).AsString() != selecionado; }); },
        d.FieldByName(u"CONTA_MOVIMENTO_ID"_s));
    return outro;
}

// Moves the selected movement, or its purchase's movements on this card, one month forward or
// back. The purchase is opened in a separate module, relinked there and saved together with the
// invoices created for it; this module is then read again.
void TDmFinanceiro::MoverMovimentoCartaoFatura(TMoverParaFatura MoverPara, TMoverParcelas MoverParcelas)
{
    // Pending edits must reach the server first: the purchase is read afresh below, and the
    // refresh at the end reloads this entry.
    if (!ApplyUpdates())
        return;
    std::unique_ptr<TDmFinanceiro> pago(TCustomDM::Criar<TDmFinanceiro>());
    pago->setAutorizacao(Autorizacao());
    pago->EmpresasComPermissao = EmpresasComPermissao;
    if (!LIQUIDACAO->IsNull())
        throw EValidationError(u"Não é possível mover uma movimentação de uma fatura liquidada."_s);
    TQueryDataSet& d = *cdsFaturaCartaoDetalhes;
    const QString conta = d.FieldByName(u"CONTA_ID"_s).AsString();
    const QString selecionado = d.FieldByName(u"CONTA_MOVIMENTO_ID"_s).AsString();
    TDmFinanceiro& buffer = bufferFaturaCartao();
    TDmFaturaCartaoVencimentos& vencimentos = *FaturaCartaoVencimentos();
    vencimentos.AbrirFaturas(conta);
    pago->AbrirComCategoriasEMovimentacoes(d.FieldByName(u"FINANCEIRO_ID"_s).AsString());
    TDmFinanceiroContaMovimento& m = *pago->Movimentacoes();

    const int passo = MoverPara == mpfProxima ? 1 : -1;
    // The movements to move, each with the due date it goes to (movements on settled invoices stay).
    std::vector<std::pair<QString, QDate>> destinos;
    // All destinations are worked out before any link changes, so each date derives from the
    // invoice the movement was on. Moving forward, instalments due 10 March and 10 April go to 10
    // April and 10 May.
    TDataSetHelper::ForEach(*m.cds, [&] {
        const QString fatura = m.FATURA_CARTAO_ID->AsString();
        if (fatura.isEmpty() || m.CONTA_ID->AsString() != conta)
            return;
        if (MoverParcelas == mpAtual && m.CONTA_MOVIMENTO_ID->AsString() != selecionado)
            return;
        if (vencimentos.FaturaLiquidada(fatura))
            return;
        const QDate atual = vencimentos.VencimentoFatura(fatura);
        destinos.emplace_back(m.CONTA_MOVIMENTO_ID->AsString(),
                              vencimentos.VencimentoFaturaNoMes(conta, atual.addMonths(passo)));
    });

    if (OnConfirmarFaturaSeraCancelada && !FaturaPossuiOutrosMovimentos()) {
        const QDate esta = VENCIMENTO->AsDate();
        // Moving one movement empties the invoice if it is the only row. Moving all of them may
        // not: with instalments in March and April both going back a month, the April one lands on
        // the March invoice and keeps it in use.
        const bool vazia =
            MoverParcelas == mpAtual
                ? d.RecordCount() == 1
                : std::none_of(destinos.begin(), destinos.end(), [&](const auto& dv) { return dv.second == esta; });
        // Nothing is read back from the handler, so only an exception thrown by it stops the move,
        // and at this point no movement has been relinked.
        if (vazia)
            OnConfirmarFaturaSeraCancelada();
    }

    for (const auto& [id, vencimento] : destinos) {
        m.cds->LocateRecordByPk(id);
        QString alvo = vencimentos.FaturaNoVencimento(vencimento);
        if (!alvo.isEmpty() && vencimentos.FaturaLiquidada(alvo))
            throw EValidationError(u"Não é possível mover as parcelas.|"
                                   u"Verifique se a fatura para qual a parcela será movida está liquidada."_s);
        // Looks among the invoices already created in the buffer, so that two movements going to
        // the same new due date share one.
        if (alvo.isEmpty() && TDataSetHelper::LocalizarPor(*buffer.cdsFinanceiro,
                                                           [&] { return buffer.VENCIMENTO->AsDate() == vencimento; }))
            alvo = buffer.FINANCEIRO_ID->AsString();
        if (alvo.isEmpty())
            alvo = buffer.InserirFaturaCartao(conta, m.VALOR->AsCurrency(), vencimento);
        // No undo list is needed, since these links live in the local module, which is discarded
        // if the save fails.
        finFcVincular(m, alvo, nullptr);
    }

    pago->setAllowApplyUpdates(true);
    bool falhou = false;
    QString recusa;
    try {
        // The new invoices come before the movements that refer to their keys, and both go in a
        // single call.
        falhou = cdsFinanceiro->ClientConnection()->ApplyCDS(
                     {buffer.cdsFinanceiro->ApplyDataSet(), pago->cdsFinanceiro->ApplyDataSet()}, 0) != 0;
        if (falhou)
            recusa = pago->cdsFinanceiro->ReconcileMessage();
    } catch (const Exception& e) {
        // The exception is turned into a message so that the refresh below runs after a failure
        // too; the error is raised once the data has been reloaded.
        falhou = true;
        recusa = e.message();
    }
    // The invoice shows what the server holds, moved or not.
    cdsFinanceiro->Refresh();
    cdsFinanceiro->FetchDetails({cdsFaturaCartaoDetalhes});
    if (falhou)
        throw EValidationError(recusa.isEmpty() ? u"Não foi possível mover a movimentação."_s : recusa);
}

// Posts the unpaid balance as a card movement of this invoice and recalculates the final value,
// leaving the entry in edit. Nothing is applied to the server here.
void TDmFinanceiro::LancarSaldoProximaFaturaCartao()
{
    Currency saldo = GetSaldoPagamento();
    // The sign follows the kind of entry: 200 left to pay is posted as -200, while 200 left to
    // receive stays 200.
    if (IsContaPagar())
        saldo = -saldo;
    TDmFinanceiroContaMovimento& m = *FMovimentacoes;
    // The card comes from the invoice's purchases, which the editor may not have read.
    if (!cdsFaturaCartaoDetalhes->Active())
        cdsFinanceiro->FetchDetails({cdsFaturaCartaoDetalhes});
    m.Adicionar(cdsFaturaCartaoDetalhes->FieldByName(u"CONTA_ID"_s).AsString(),
                QString::fromLatin1(FinanceiroConsts::FormaPagamentoCartaoCredito));
    m.VALOR_ORIGEM->setAsCurrency(saldo);
    // Dated on this invoice's due date, because VincularMovimentosFaturaCartao searches for the
    // next open invoice from the movement's date.
    m.DATA->setAsDate(VENCIMENTO->AsDate());
    m.cds->Post();
    // Stays set while the value is recalculated and the entry posted, and is reset on both the
    // normal and the failing path so that it cannot affect a later post.
    FLancandoSaldoFaturaCartao = true;
    try {
        if (cdsFinanceiro->State() == TDataSetState::dsBrowse)
            cdsFinanceiro->Edit();
        AtualizarValorFinal();
        cdsFinanceiro->Post();
        cdsFinanceiro->Edit();
    } catch (...) {
        FLancandoSaldoFaturaCartao = false;
        throw;
    }
    FLancandoSaldoFaturaCartao = false;
}

void TDmFinanceiro::AtualizarDetalhesFaturaCartaoRestaurandoRegistroSelecionadoItensCartao()
{
    TField& chave = cdsFaturaCartaoDetalhes->FieldByName(u"CONTA_MOVIMENTO_ID"_s);
    // Copied as text before the fetch, which reloads the rows and may leave the cursor elsewhere.
    const QString selecionado = chave.AsString();
    cdsFinanceiro->FetchDetails({cdsFaturaCartaoDetalhes, FMovimentacoes->cds, FCategorias->cds});
    if (!selecionado.isEmpty())
        cdsFaturaCartaoDetalhes->LocateRecordByPk(selecionado);
}

// --- closing client invoices ------------------------------------------------------------------------

void TDmFinanceiro::comAcessoTotal(const std::function<void()>& Proc)
{
    // With any other kind of authorization object, or none, the procedure still runs, under the
    // current rights.
    if (auto* autorizacao = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
        autorizacao->ExecuteWithFullAccess(Proc);
    else
        Proc();
}

void TDmFinanceiro::ValidarRegistroAguardandoExclusao()
{
    TQueryDataSet& itens = *FFaturaItem->cds;
    // The items are read on demand, so that an unopened list is not mistaken for one with nothing
    // pending.
    if (!itens.Active())
        cdsFinanceiro->FetchDetails({&itens});
    if (TDataSetHelper::Existe(itens, [this] { return FFaturaItem->AGUARDANDO_EXCLUSAO->AsBoolean(); }))
        throw EValidationError(u"Alguns processos estão pendentes|As suas alterações na fatura ainda estão sendo "
                               u"processadas, tente novamente em alguns instantes."_s);
}

// Closes or reopens the invoice and saves it at once. Asking for the state it already has does
// nothing: no permission check, no save and no event.
void TDmFinanceiro::AtualizarFechamentoFatura(bool FaturaFechada)
{
    if (FATURA_FECHADA->AsBoolean() == FaturaFechada)
        return;
    // Checked before comAcessoTotal, so the user's own rights for this company decide; closing and
    // reopening have separate permissions.
    if (!Autorizacao()->HasPermission(QString::fromLatin1(FaturaFechada ? PermissaoFecharFatura : PermissaoReabrirFatura),
                                      EMPRESA_ID->AsString()))
        throw EValidationError(FaturaFechada ? u"Você não tem permissão para fechar faturas."_s
                                             : u"Você não tem permissão para reabrir faturas."_s);
    ValidarRegistroAguardandoExclusao();
    comAcessoTotal([&] {
        if (cdsFinanceiro->State() == TDataSetState::dsBrowse)
            cdsFinanceiro->Edit();
        FATURA_FECHADA->setAsBoolean(FaturaFechada);
        cdsFinanceiro->Post();
        // A refusal throws out of the procedure, so the entry does not go back to edit and the
        // event below is not raised.
        if (!ApplyUpdates()) {
            const QString mensagem = cdsFinanceiro->ReconcileMessage();
            throw EValidationError(mensagem.isEmpty() ? u"Não foi possível gravar a fatura."_s : mensagem);
        }
        // Back to edit after the save, so the user can go on working on the entry.
        cdsFinanceiro->Edit();
    });
    if (OnFaturaFechadaAtualizada)
        OnFaturaFechadaAtualizada();
}
