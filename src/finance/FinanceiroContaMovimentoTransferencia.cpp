// Transfers between accounts: two movements without an entry, written, edited and deleted at once
// with the change-log row of the outgoing half.
#include "finance/FinanceiroContaMovimentoDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "registers/DmLogClient.h"

using namespace Qt::StringLiterals;

namespace {

QString finTrfData(const QDate& d) { return d.toString(u"dd/MM/yyyy"_s); }
QString finTrfValor(Currency v) { return v.toString(2, u','); }
// The value -1 becomes empty text and any other number its digits, so 0 is logged as "0" and not
// as missing.
QString finTrfCheque(int numero) { return numero == -1 ? QString() : QString::number(numero); }

} // namespace

// Created on first use and attached to cds as a detail, so the log rows travel with the movements.
// The transfer methods call this before aplicarTransferencia, which uses FLog directly.
TDmLogClient* TDmFinanceiroContaMovimento::Log()
{
    if (!FLog) {
        FLog = TCustomDM::Criar<TDmLogClient>(this);
        // Sent in the same call as the movements.
        cds->AddDetail(FLog->cdsLog, FLog->LOG_ID);
    }
    return FLog;
}

// An empty ID gives empty text without a lookup; InformacoesTransferencia leaves the destination
// account empty when it finds no incoming half.
QString TDmFinanceiroContaMovimento::contaDescricao(const QString& ContaID)
{
    return ContaID.isEmpty() ? QString() : ContaLookup()->Descricao(ContaID);
}

// Sends the pending movements and log row, and needs Log() to have run first. On failure it
// discards both sets of changes and raises EAbort with an empty text, so callers need no rollback
// of their own.
void TDmFinanceiroContaMovimento::aplicarTransferencia(const QString& Evento)
{
    int erros = 0;
    try {
        erros = cds->ApplyUpdates(0);
    } catch (...) {
        // An exception joins the path of a nonzero error count, so both end in the same rollback.
        erros = -1;
    }
    if (erros != 0) {
        cds->CancelUpdates();
        FLog->cdsLog->CancelUpdates();
        throw EAbort(QString());
    }
    if (RegistrarEvento)
        RegistrarEvento(Evento);
}

// Builds both halves and the log row locally, then sends them together through
// aplicarTransferencia. Dados.Valor must be positive, because the sign of each half is set here:
// 150 becomes -150 on the origin account and 150 on the destination.
void TDmFinanceiroContaMovimento::Transferir(const TDadosTransferencia& Dados)
{
    TDmLogClient& log = *Log();
    cds->ClearConditions();
    cds->OpenEmpty();
    log.cdsLog->OpenEmpty();
    const auto metade = [&](const QString& conta, const char* forma, Currency valor) {
        cds->Append();
        CONTA_ID->setAsString(conta);
        const QString moeda = ContaLookup()->ObterMoedaCodigo(conta);
        // Both currency fields take the account's own currency, since there is no finance entry to
        // supply another one.
        MOEDA_CONTA->setAsString(moeda);
        MOEDA_FINANCEIRO->setAsString(moeda);
        FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(forma));
        VALOR->setAsCurrency(valor);
        DATA->setAsDate(Dados.Data);
        DESCRICAO->setAsString(Dados.Descricao);
        if (Dados.ChequeNumero != -1)
            CHEQUE_NUMERO->setAsInteger(Dados.ChequeNumero);
    };
    try {
        metade(Dados.ContaOrigemID, TDmFormaPagamento::TransferenciaSaida, -Dados.Valor);
        cds->Post();
        // Read before the next Append, which moves the fields to a new row. This ID links the
        // incoming half and also keys the log row.
        const QString origem = CONTA_MOVIMENTO_ID->AsString();
        metade(Dados.ContaDestinoID, TDmFormaPagamento::Deposito, Dados.Valor);
        // Only the incoming half gets TRANSFERENCIA_ID. The other methods tell the halves apart by
        // whether it is null, so the outgoing half must stay without it.
        TRANSFERENCIA_ID->setAsString(origem);
        cds->Post();
        log.InserirLog(origem, QString::fromLatin1(OrigemLog), TDmLogClient::AcaoInsercao(), QString());
        log.AdicionarCampoLog(DATA->DisplayLabel(), QString(), finTrfData(Dados.Data));
        log.AdicionarCampoLog(VALOR->DisplayLabel(), QString(), finTrfValor(Dados.Valor));
        log.AdicionarCampoLog(DESCRICAO->DisplayLabel(), QString(), Dados.Descricao);
        log.AdicionarCampoLog(u"Conta Origem"_s, QString(), contaDescricao(Dados.ContaOrigemID));
        log.AdicionarCampoLog(u"Conta Destino"_s, QString(), contaDescricao(Dados.ContaDestinoID));
        if (Dados.ChequeNumero != -1)
            log.AdicionarCampoLog(CHEQUE_NUMERO->DisplayLabel(), QString(), finTrfCheque(Dados.ChequeNumero));
    } catch (...) {
        // Cancel drops a row still being inserted or edited; CancelUpdates then drops the rows
        // already posted locally, such as a finished outgoing half.
        cds->Cancel();
        cds->CancelUpdates();
        log.cdsLog->CancelUpdates();
        throw;
    }
    aplicarTransferencia(u"Transferência entre contas cadastrada"_s);
}

// Accepts the ID of either half and returns the whole transfer with a positive amount. It reloads
// cds, so the caller's current rows and cursor are not kept.
TDadosTransferencia TDmFinanceiroContaMovimento::InformacoesTransferencia(const QString& MovimentoID)
{
    DBHELPERS_ASSERT(!MovimentoID.isEmpty(), u"Movimentação não informada."_s);
    cds->GetRecordByPK(MovimentoID);
    TDadosTransferencia d;
    // The shared values are read before the second fetch below, which puts the other half in these
    // same fields.
    d.Data = DATA->AsDate();
    d.Valor = VALOR->AsCurrency().abs();
    d.Descricao = DESCRICAO->AsString();
    d.ChequeNumero = CHEQUE_NUMERO->IsNull() ? -1 : CHEQUE_NUMERO->AsInteger();
    // A null link means the outgoing half was loaded, so its partner is searched by the link;
    // otherwise the link itself is the partner's key. With A outgoing and B linked to A, both A
    // and B lead to the same result.
    if (TRANSFERENCIA_ID->IsNull()) {
        d.MovimentoOrigemID = CONTA_MOVIMENTO_ID->AsString();
        d.ContaOrigemID = CONTA_ID->AsString();
        cds->GetRecordsByField(TRANSFERENCIA_ID, d.MovimentoOrigemID);
        if (!cds->IsEmpty()) {
            d.MovimentoDestinoID = CONTA_MOVIMENTO_ID->AsString();
            d.ContaDestinoID = CONTA_ID->AsString();
        }
    } else {
        d.MovimentoDestinoID = CONTA_MOVIMENTO_ID->AsString();
        d.ContaDestinoID = CONTA_ID->AsString();
        cds->GetRecordByPK(TRANSFERENCIA_ID->AsString());
        d.MovimentoOrigemID = CONTA_MOVIMENTO_ID->AsString();
        d.ContaOrigemID = CONTA_ID->AsString();
    }
    return d;
}

// Rewrites both halves and logs old against new values. Permission is checked before any data is
// loaded or changed.
void TDmFinanceiroContaMovimento::AtualizarTransferencia(const TDadosTransferencia& Dados)
{
    DBHELPERS_ASSERT(!Dados.MovimentoOrigemID.isEmpty() && !Dados.MovimentoDestinoID.isEmpty(),
                     u"Movimentações da transferência não informadas."_s);
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoEditarTransferencia),
                                   GetParamManager().CompanyID().toString());
    TDmLogClient& log = *Log();
    // The old values must be taken first, because this call uses the same cds that is reopened
    // below for editing.
    const TDadosTransferencia antigo = InformacoesTransferencia(Dados.MovimentoOrigemID);
    cds->Close();
    cds->ClearConditions();
    cds->AddCondition(CONTA_MOVIMENTO_ID, QStringList{Dados.MovimentoOrigemID, Dados.MovimentoDestinoID});
    cds->Open();
    // Fails if either movement no longer exists, or if the same ID was given for both halves,
    // which would load a single row.
    DBHELPERS_ASSERT(cds->RecordCount() == 2, u"A transferência deve ter duas movimentações."_s);
    const auto metade = [&](const QString& id, const QString& conta, Currency valor) {
        // Each half is located by key, so the order in which the rows arrive does not matter.
        cds->FindRecordByPK(id);
        cds->Edit();
        CONTA_ID->setAsString(conta);
        VALOR->setAsCurrency(valor);
        DATA->setAsDate(Dados.Data);
        DESCRICAO->setAsString(Dados.Descricao);
        // An edit has to clear the field explicitly, or a cheque number removed by the user would
        // remain on the stored row.
        if (Dados.ChequeNumero == -1)
            CHEQUE_NUMERO->Clear();
        else
            CHEQUE_NUMERO->setAsInteger(Dados.ChequeNumero);
        cds->Post();
    };
    try {
        metade(Dados.MovimentoOrigemID, Dados.ContaOrigemID, -Dados.Valor);
        metade(Dados.MovimentoDestinoID, Dados.ContaDestinoID, Dados.Valor);
        if (!log.cdsLog->Active())
            log.cdsLog->OpenEmpty();
        log.InserirLog(Dados.MovimentoOrigemID, QString::fromLatin1(OrigemLog), TDmLogClient::AcaoEdicao(), QString());
        // Every field is offered with its old and new value; the check after the try block reads
        // the resulting log text to decide whether anything is sent.
        log.AdicionarCampoLog(DATA->DisplayLabel(), finTrfData(antigo.Data), finTrfData(Dados.Data));
        log.AdicionarCampoLog(VALOR->DisplayLabel(), finTrfValor(antigo.Valor), finTrfValor(Dados.Valor));
        log.AdicionarCampoLog(DESCRICAO->DisplayLabel(), antigo.Descricao, Dados.Descricao);
        log.AdicionarCampoLog(u"Conta Origem"_s, contaDescricao(antigo.ContaOrigemID), contaDescricao(Dados.ContaOrigemID));
        log.AdicionarCampoLog(u"Conta Destino"_s, contaDescricao(antigo.ContaDestinoID),
                              contaDescricao(Dados.ContaDestinoID));
        log.AdicionarCampoLog(CHEQUE_NUMERO->DisplayLabel(), finTrfCheque(antigo.ChequeNumero),
                              finTrfCheque(Dados.ChequeNumero));
    } catch (...) {
        cds->Cancel();
        cds->CancelUpdates();
        log.cdsLog->CancelUpdates();
        throw;
    }
    // Nothing written to the log: nothing changed, nothing is sent.
    if (log.DESCRICAO->AsString().trimmed().isEmpty()) {
        cds->CancelUpdates();
        log.cdsLog->CancelUpdates();
        return;
    }
    aplicarTransferencia(u"Transferência entre contas editada"_s);
}

// Deletes both halves, given the ID of either. Returns false when the update reports errors and
// rethrows when it raises an exception; the pending deletions are discarded in both cases.
bool TDmFinanceiroContaMovimento::ExcluirTransferencia(const QString& MovimentoID)
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoExcluirTransferencia),
                                   GetParamManager().CompanyID().toString());
    cds->GetRecordByPK(MovimentoID);
    // Reduces either half to the outgoing key: for B linked to A, and for A itself, the result is
    // A.
    const QString transferencia = TRANSFERENCIA_ID->IsNull() ? CONTA_MOVIMENTO_ID->AsString() : TRANSFERENCIA_ID->AsString();
    cds->Close();
    cds->ClearConditions();
    // The group matches the outgoing row by its own key or the incoming row by its link.
    // DefaultOperator is state on the dataset, so it returns to qoAND before later conditions are
    // added.
    cds->StartGroupConditions();
    cds->AddCondition(CONTA_MOVIMENTO_ID, qcEqual, transferencia);
    cds->DefaultOperator = qoOR;
    cds->AddCondition(TRANSFERENCIA_ID, qcEqual, transferencia);
    cds->DefaultOperator = qoAND;
    cds->EndGroupConditions();
    cds->Open();
    DBHELPERS_ASSERT(cds->RecordCount() == 2, u"A transferência deve ter duas movimentações."_s);
    // The incoming half is deleted first because it refers to the outgoing one, which is then
    // found by its key.
    if (!TDataSetHelper::LocalizarPor(*cds, [&] { return TRANSFERENCIA_ID->AsString() == transferencia; }))
        throw Exception(u"Registro não encontrado."_s);
    cds->Delete();
    cds->FindRecordByPK(transferencia);
    cds->Delete();
    int erros = 0;
    try {
        erros = cds->ApplyUpdates(0);
    } catch (...) {
        cds->CancelUpdates();
        throw;
    }
    if (erros != 0) {
        cds->CancelUpdates();
        return false;
    }
    if (RegistrarEvento)
        RegistrarEvento(u"Transferência entre contas excluída"_s);
    return true;
}
