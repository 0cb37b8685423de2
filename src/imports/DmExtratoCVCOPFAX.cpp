// The statement rows that act on the sale of their receipt: OPFAX write-offs and reversals,
// commission recoveries and the links to the sale.
#include "imports/DmExtratoCVC.h"

#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/CVCFechadorVendas.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"

using namespace Qt::StringLiterals;

// Creates the second instance of this class on first use, with the same authorization, and keeps
// it. It has a cursor and conditions of its own, so another row of a receipt can be opened and
// edited while cdsCVCExtrato stays on the row being processed.
TDmExtratoCVC& TDmExtratoCVC::BaixaOP()
{
    if (!FDmBaixaOP) {
        FDmBaixaOP.reset(TCustomDM::Criar<TDmExtratoCVC>());
        FDmBaixaOP->setAutorizacao(Autorizacao());
    }
    return *FDmBaixaOP;
}

// Closes and reopens cdsCVCVendaPorRecibo so that the query runs with the new receipt, then leaves
// it on the first row. No sale gives an empty string, but a blank receipt throws.
// VincularRecibosDeExclusao ignores the result and reads the rows left open here.
QString TDmExtratoCVC::GetVendaID(const QString& ReciboNumero)
{
    if (ReciboNumero.trimmed().isEmpty())
        throw EValidationError(u"Não é possível processar OPFAX sem o número do recibo."_s);
    TQueryDataSet& ds = *cdsCVCVendaPorRecibo;
    ds.Close();
    ds.Params().ParamByName(u"PDOCUMENTO"_s).Value = ReciboNumero;
    ds.Open();
    ds.First();
    return ds.IsEmpty() ? QString() : VendaPorReciboID->AsString();
}

void TDmExtratoCVC::MostrarErroVendaNaoEncontrada()
{
    AdicionarLog(u"Aviso: Não foi possível encontrar uma venda com o recibo Nº %1 para processar a baixa de OPFAX!"_s.arg(
        NUMERO_RECIBO->AsString()));
}

// Leaves cdsVendasProdutos on the line found, and callers then read VP_VENDAS_PRODUTOS_ID from it.
// The product lines must be loaded before the call.
bool TDmExtratoCVC::LocalizarLinhaDoRecibo(TDmBaseVendaClient& Venda, const QString& Recibo)
{
    TQueryDataSet& linhas = *Venda.cdsVendasProdutos;
    TField& documento = linhas.FieldByName(u"DOCUMENTO"_s);
    return TDataSetHelper::LocalizarPor(linhas, [&] { return documento.AsString() == Recibo; });
}

// Types 3, 13, 14 and 15 go to ProcessarOPFAX and 17 to the commission recovery. A false from
// ProcessarOPFAX is ignored, so a receipt without a sale costs a log line and the walk goes on,
// while an exception such as the one for a blank receipt ends it.
void TDmExtratoCVC::ProcessarTodasOPFAXeRecuperacaoComissao()
{
    DisableControls();
    try {
        if (OnProgressMessage)
            OnProgressMessage(u"Processando OPFAX e Recuperação de Comissão..."_s, cdsCVCExtrato->RecordCount(), 0);
        int posicao = 0;
        TDataSetHelper::ForEach(*cdsCVCExtrato, [&] {
            if (OnProgress)
                OnProgress(++posicao);
            const int tipo = TIPO_MOVIMENTO_ID->AsInteger();
            if (tipo == 3 || tipo == 13 || tipo == 14 || tipo == 15)
                ProcessarOPFAX();
            else if (tipo == 17)
                ProcessarRecuperacaoDeComissao();
        });
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// Looks for another row of type 13 or 15 with the same receipt and date that has no
// VENDAS_PRODUTOS_ID. ProcessarOPFAX links the current row before asking, so rows already handled
// don't count: with an unlinked 13 and 15 on one day, the first sees the second and leaves the
// sale alone, and the second finds none and marks it as excluded.
bool TDmExtratoCVC::ExisteEstornoBaixaOPFAXOuEstornoOPFAXTotalMesmoDia()
{
    // Copied before the walk, because the walk moves this same dataset and the fields then read
    // the row being visited.
    const QString recibo = NUMERO_RECIBO->AsString();
    const QDate dia = DATA_MOVIMENTACAO->AsDate();
    const QString atual = CVC_EXTRATO_ID->AsString();
    bool existe = false;
    TDataSetHelper::ForEach(*cdsCVCExtrato, [&](bool& parar) {
        const int tipo = TIPO_MOVIMENTO_ID->AsInteger();
        if (CVC_EXTRATO_ID->AsString() != atual && NUMERO_RECIBO->AsString() == recibo &&
            DATA_MOVIMENTACAO->AsDate() == dia && (tipo == 13 || tipo == 15) && VENDAS_PRODUTOS_ID->AsString().isEmpty())
            existe = parar = true;
    });
    return existe;
}

// Each check that fails before the link logs a warning and returns false with the statement row
// unchanged. After that the sale and the statement are saved in one ApplyCDS call, and the result
// is true only if it answers 0.
bool TDmExtratoCVC::ProcessarOPFAX()
{
    TDmExtratoCVC& baixa = BaixaOP();
    const QString recibo = NUMERO_RECIBO->AsString();
    const QString vendaId = GetVendaID(recibo);
    if (vendaId.isEmpty()) {
        MostrarErroVendaNaoEncontrada();
        return false;
    }
    TDmBaseVendaClient& v = *FVenda;
    if (!v.AbrirVenda(vendaId)) {
        MostrarErroVendaNaoEncontrada();
        return false;
    }
    const int tipo = TIPO_MOVIMENTO_ID->AsInteger();
    const bool estorno = tipo == 13 || tipo == 14 || tipo == 15;
    // Only a reversal reopens a closed sale. A write-off, type 3, on a sale that isn't open stops
    // at the next check.
    if (estorno && v.Fechada())
        v.Reabrir();
    if (!v.Aberta()) {
        AdicionarLog(u"Aviso: Venda Nº %1 já está fechada ou cancelada. A baixa ou estorno do Recibo Nº %2 não pode ser "
                     u"processada."_s.arg(v.NUMERO->AsString(), recibo));
        return false;
    }
    if (!LocalizarLinhaDoRecibo(v, recibo)) {
        MostrarErroVendaNaoEncontrada();
        return false;
    }
    // Depends on LocalizarLinhaDoRecibo having put the product cursor on the receipt's line, whose
    // id is stored here.
    cdsCVCExtrato->Edit();
    VENDAS_PRODUTOS_ID->setAsString(v.VP_VENDAS_PRODUTOS_ID->AsString());
    cdsCVCExtrato->Post();
    if (tipo == 3)
        BaixarOPFAX();
    else if (!ExisteEstornoBaixaOPFAXOuEstornoOPFAXTotalMesmoDia()) {
        // A refused exclusion is only logged, and the link posted above is still saved below.
        try {
            v.cdsVendas->MarcarRegistroComoExcluido();
        } catch (const EValidationError& e) {
            AdicionarLog(u"Erro ao excluir venda %1: %2"_s.arg(v.NUMERO->AsInteger()).arg(e.message()));
        }
    }
    // Posts an edit still pending on the sale so that it is part of what gets saved.
    v.cdsVendas->CheckBrowseMode();
    QList<IApplyDataSet*> gravar{v.cdsVendas->ApplyDataSet(), cdsCVCExtrato->ApplyDataSet()};
    // The second instance has a dataset to save only once AtualizarValorSaldoOPFAX has opened it,
    // which happens on write-offs.
    if (baixa.cdsCVCExtrato->Active())
        gravar << baixa.cdsCVCExtrato->ApplyDataSet();
    return cdsCVCExtrato->ClientConnection()->ApplyCDS(gravar, 0) == 0;
}

// Expects FVenda to be open and on the receipt's product line, as ProcessarOPFAX leaves it. It
// corrects the line, works out what is still unpaid, adds the payments for it and closes the sale.
void TDmExtratoCVC::BaixarOPFAX()
{
    TDmBaseVendaClient& v = *FVenda;
    // Has to come first: it opens the second instance on the type 2 rows of this receipt, and
    // depositoSaldo is read from there.
    AtualizarValorSaldoOPFAX();
    const QString linha = v.VP_VENDAS_PRODUTOS_ID->AsString();
    // Both totals are taken before payments are added below, so they hold only what was paid
    // before this write-off.
    const Currency pago = v.TotalPagamentosProduto(linha);
    const Currency pagoAgencia = v.TotalPagamentosAgenciasProduto(linha);
    TDmExtratoCVC& baixa = BaixaOP();
    // Counts only when the receipt has exactly one type 2 row; with none or several it is zero.
    // The sign is dropped, so -150 counts as 150.
    const Currency depositoSaldo =
        baixa.cdsCVCExtrato->RecordCount() == 1 ? baixa.DEPOSITO->AsCurrency().abs() : Currency();
    TQueryDataSet& vp = *v.cdsVendasProdutos;
    const auto campo = [&vp](const char* nome) -> TField& { return vp.FieldByName(QString::fromLatin1(nome)); };
    // Both amounts are applied on top of what the line already holds, and posted before
    // VALOR_TOTAL is read.
    if (v.Aberta()) {
        if (TOTAL_DESCONTOS->AsCurrency() > Currency()) {
            vp.Edit();
            campo("VALOR_UNITARIO").setAsCurrency(campo("VALOR_UNITARIO").AsCurrency() - TOTAL_DESCONTOS->AsCurrency());
            vp.Post();
        }
        if (TOTAL_ABATIMENTOS->AsCurrency() > Currency()) {
            vp.Edit();
            campo("ABATIMENTOS").setAsCurrency(campo("ABATIMENTOS").AsCurrency() + TOTAL_ABATIMENTOS->AsCurrency());
            vp.Post();
        }
    }
    v.cdsVendas->Edit();
    v.DATA_VENDA->setAsDate(DATA_MOVIMENTACAO->AsDate());
    v.cdsVendas->Post();
    vp.Edit();
    campo("VALOR_COMISSAO").setAsCurrency(COMISSAO_CALCULADA->AsCurrency());
    campo("VALOR_COMISSAO_INTERMEDIARIO").setAsCurrency(COMISSAO_INTERMEDIARIO->AsCurrency());
    vp.Post();
    // With a total of 1000, 300 paid and 100 retained, 600 is open. A deposit of 200 lowers it to
    // 400, unless the agency payments are also 200, when it stays 600. A depositoSaldo of 150 then
    // leaves 250 for PagarDiretoNaCVC; zero or less adds no payment.
    Currency aberto = campo("VALOR_TOTAL").AsCurrency() - pago - COMISSAO_RETIDA->AsCurrency();
    if (DEPOSITO->AsCurrency() != pagoAgencia)
        aberto -= DEPOSITO->AsCurrency();
    try {
        if (COMISSAO_RETIDA->AsCurrency() > Currency())
            v.AdicionarPagamentoRetidoIntermediario({TProdutoPagamento(linha, COMISSAO_RETIDA->AsCurrency(), Currency())});
        if (aberto - depositoSaldo > Currency())
            TCVCImportacaoVenda::PagarDiretoNaCVC(v, linha, aberto - depositoSaldo);
    } catch (const EValidationError&) {
        // If the retained commission is refused, the direct payment isn't tried either. The sale
        // still goes on to be closed.
        AdicionarLog(u"Não foi possível atualizar as formas de pagamento na Venda Nº "_s + v.NUMERO->AsString());
    }
    TFechadorVendas(OnProgress, OnProgressMessage).FecharVendaAtual(v);
}

// Adds the SALDO of the receipt's first type 2 row to that of the current row and writes the sum
// to SALDO_OPFAX on both: 500 and -450 give 50 on each. Without such a row nothing changes. The
// edits are only posted; ProcessarOPFAX saves them.
void TDmExtratoCVC::AtualizarValorSaldoOPFAX()
{
    TDmExtratoCVC& baixa = BaixaOP();
    TQueryDataSet& ds = *baixa.cdsCVCExtrato;
    ds.Close();
    // The instance is reused, so the conditions of the previous receipt have to go first.
    ds.ClearConditions();
    ds.AddCondition(baixa.NUMERO_RECIBO, qcEqual, NUMERO_RECIBO->AsString());
    ds.AddCondition(baixa.TIPO_MOVIMENTO_ID, qcEqual, 2);
    ds.AddCondition(baixa.EXCLUIDO, qcEqual, u"0"_s);
    ds.Open();
    if (ds.IsEmpty())
        return;
    ds.First();
    const Currency saldo = baixa.SALDO->AsCurrency() + SALDO->AsCurrency();
    ds.Edit();
    baixa.SALDO_OPFAX->setAsCurrency(saldo);
    ds.Post();
    cdsCVCExtrato->Edit();
    SALDO_OPFAX->setAsCurrency(saldo);
    cdsCVCExtrato->Post();
}

// Only links the row and saves it at once, with no change to the sale. The order of the tests
// matters, since the line can be searched only after AbrirVenda has loaded the sale.
void TDmExtratoCVC::ProcessarRecuperacaoDeComissao()
{
    const QString recibo = NUMERO_RECIBO->AsString();
    const QString vendaId = GetVendaID(recibo);
    if (vendaId.isEmpty() || !FVenda->AbrirVenda(vendaId) || !LocalizarLinhaDoRecibo(*FVenda, recibo)) {
        MostrarErroVendaNaoEncontrada();
        return;
    }
    cdsCVCExtrato->Edit();
    VENDAS_PRODUTOS_ID->setAsString(FVenda->VP_VENDAS_PRODUTOS_ID->AsString());
    cdsCVCExtrato->Post();
    cdsCVCExtrato->ApplyUpdates(0);
}

// Uses a sale module of its own, so FVenda keeps what it has loaded. The row is left in edit state
// for the caller to post. An unknown receipt throws, but a sale that can't be fetched by key or
// has no line for the receipt returns without a change.
void TDmExtratoCVC::VincularVenda()
{
    if (IsRepasseMasterFranqueado())
        throw EValidationError(u"Não é possível vincular vendas a recibos do tipo repasse para master franqueado."_s);
    const QString recibo = NUMERO_RECIBO->AsString();
    const QString vendaId = GetVendaID(recibo);
    if (vendaId.isEmpty())
        throw EValidationError(u"Venda não encontrada."_s);
    std::unique_ptr<TDmBaseVendaClient> venda(TCustomDM::Criar<TDmBaseVendaClient>());
    venda->setAutorizacao(Autorizacao());
    if (!venda->cdsVendas->TryGetRecordByPK(vendaId))
        return;
    venda->cdsVendas->FetchDetail(venda->cdsVendasProdutos);
    if (!LocalizarLinhaDoRecibo(*venda, recibo))
        return;
    // A row already being edited or inserted keeps its state and its pending values.
    if (cdsCVCExtrato->State() == TDataSetState::dsBrowse)
        cdsCVCExtrato->Edit();
    VENDAS_PRODUTOS_ID->setAsString(venda->VP_VENDAS_PRODUTOS_ID->AsString());
    VENDA_ID->setAsString(vendaId);
    VENDA_NUMERO->setAsInteger(venda->NUMERO->AsInteger());
}

// The permission is checked against the row's own company before the row is touched. The three
// fields that VincularVenda fills are cleared together, and the row stays in edit state.
void TDmExtratoCVC::DesvincularVenda()
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoDesvincularVenda), EMPRESA_ID->AsString());
    if (cdsCVCExtrato->State() == TDataSetState::dsBrowse)
        cdsCVCExtrato->Edit();
    for (TField* f : {VENDAS_PRODUTOS_ID, VENDA_ID, VENDA_NUMERO})
        f->Clear();
}

// Links each type 4 row in two steps: first to a sale of the receipt whose SITUACAO is "C", then
// to one held in FVenda. A return inside the walk ends only the current row. Links are posted but
// not applied here.
void TDmExtratoCVC::VincularRecibosDeExclusao()
{
    TDataSetHelper::ForEach(*cdsCVCExtrato, [this] {
        if (TIPO_MOVIMENTO_ID->AsInteger() != 4)
            return;
        const QString recibo = NUMERO_RECIBO->AsString();
        GetVendaID(recibo);
        TQueryDataSet& porRecibo = *cdsCVCVendaPorRecibo;
        // Lifted so that the search also sees the rows the filter hides, and put back on both ways
        // out.
        porRecibo.setFiltered(false);
        bool achou = false;
        try {
            achou = TDataSetHelper::LocalizarPor(porRecibo, [this] { return VendaPorReciboSITUACAO->AsString() == u"C"_s; });
            if (achou) {
                cdsCVCExtrato->Edit();
                VENDA_ID->setAsString(VendaPorReciboID->AsString());
                VENDA_NUMERO->setAsInteger(VendaPorReciboNUMERO->AsInteger());
                VENDAS_PRODUTOS_ID->setAsString(VendaPorReciboVENDAS_PRODUTOS_ID->AsString());
                cdsCVCExtrato->Post();
            }
        } catch (...) {
            porRecibo.setFiltered(true);
            throw;
        }
        porRecibo.setFiltered(true);
        if (achou)
            return;
        // A sale this import created for the receipt.
        TDmBaseVendaClient& v = *FVenda;
        if (!v.cdsVendas->Active())
            return;
        // Stops at the first loaded sale with a line for the receipt.
        TDataSetHelper::ForEach(*v.cdsVendas, [&](bool& parar) {
            if (!v.cdsVendasProdutos->Active() || !LocalizarLinhaDoRecibo(v, recibo))
                return;
            cdsCVCExtrato->Edit();
            VENDA_ID->setAsString(v.ID->AsString());
            // A sale with no number is linked by its ids alone.
            if (!v.NUMERO->IsNull())
                VENDA_NUMERO->setAsInteger(v.NUMERO->AsInteger());
            VENDAS_PRODUTOS_ID->setAsString(v.VP_VENDAS_PRODUTOS_ID->AsString());
            cdsCVCExtrato->Post();
            parar = true;
        });
    });
}
