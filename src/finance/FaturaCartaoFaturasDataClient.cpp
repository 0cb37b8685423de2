/*
 * Holds the list of card invoices and picks from it the one that a card movement goes to. The
 * dataset stays read only except inside gravando, through which both writing methods pass. The
 * lookups move the cursor to the row they find and read the fields from there, so a caller can't
 * count on keeping its position. ProximaFaturaEmAberto joins this list with the due-date rule of
 * TDmFaturaCartaoVencimentos.
 */
#include "finance/FaturaCartaoFaturasDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FaturaCartaoVencimentosDataClient.h"

using namespace Qt::StringLiterals;

TDmFaturaCartaoFaturas::TDmFaturaCartaoFaturas(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFaturasCartaoCredito"_s);
    VENCIMENTO = cds->CreateField(u"VENCIMENTO"_s, TFieldType::ftDate);
    FATURA_CARTAO_ID = cds->CreateField(u"FATURA_CARTAO_ID"_s, TFieldType::ftString, 36);
    CONTA_ID = cds->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    LIQUIDACAO = cds->CreateField(u"LIQUIDACAO"_s, TFieldType::ftDate);
    VENCIMENTO->setRequired(true);
    CONTA_ID->setRequired(true);
    FATURA_CARTAO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->setPKField(FATURA_CARTAO_ID);
    cds->AddOrder(VENCIMENTO, odAsc);
    cds->setReadOnly(true);
    SetDataSet(cds);
}

TDmFaturaCartaoFaturas::~TDmFaturaCartaoFaturas() = default;

// Lifts the read-only state for the length of Proc and restores it on both ways out. After an
// exception a row still being edited is cancelled first, so no half-filled record stays behind,
// and the caller still gets the error.
void TDmFaturaCartaoFaturas::gravando(const std::function<void()>& Proc)
{
    cds->setReadOnly(false);
    try {
        Proc();
    } catch (...) {
        if (cds->State() != TDataSetState::dsBrowse)
            cds->Cancel();
        cds->setReadOnly(true);
        throw;
    }
    cds->setReadOnly(true);
}

void TDmFaturaCartaoFaturas::InserirFatura(const QString& FaturaID, const QString& ContaID, const QDate& Vencimento)
{
    gravando([&] {
        cds->Append();
        FATURA_CARTAO_ID->setAsString(FaturaID);
        CONTA_ID->setAsString(ContaID);
        VENCIMENTO->setAsDate(Vencimento);
        cds->Post();
    });
}

void TDmFaturaCartaoFaturas::AtualizarLiquidacaoFaturaAtual(const QString& FaturaID, const QDate& Liquidacao)
{
    // An invoice that isn't listed is ignored. The search also places the cursor on the row that
    // Edit changes below.
    if (!cds->LocateRecordByPk(FaturaID))
        return;
    gravando([&] {
        cds->Edit();
        LIQUIDACAO->setAsDate(Liquidacao);
        cds->Post();
        // Takes the edit out of the change log, so it no longer counts as a pending change.
        cds->MergeChangeLog();
    });
}

// Compares account and due date together, since two cards may fall due on the same day. On success
// the cursor is left on the invoice.
bool TDmFaturaCartaoFaturas::localizar(const QString& ContaID, const QDate& Vencimento)
{
    return TDataSetHelper::LocalizarPor(
        *cds, [&] { return CONTA_ID->AsString() == ContaID && VENCIMENTO->AsDate() == Vencimento; });
}

QString TDmFaturaCartaoFaturas::FaturaID(const QString& ContaID, const QDate& Vencimento)
{
    return cds->Active() && localizar(ContaID, Vencimento) ? FATURA_CARTAO_ID->AsString() : QString();
}

QDate TDmFaturaCartaoFaturas::Vencimento(const QString& FaturaID)
{
    // Active is tested first, so a closed list gives a null date without a search.
    return cds->Active() && cds->LocateRecordByPk(FaturaID) ? VENCIMENTO->AsDate() : QDate();
}

bool TDmFaturaCartaoFaturas::Liquidada(const QString& FaturaID)
{
    return cds->Active() && cds->LocateRecordByPk(FaturaID) && !LIQUIDACAO->IsNull();
}

// The month comes from the due date and the action is put in lower case: "Incluir" with 10 March
// 2025 reads "03/25" and "incluir".
void TDmFaturaCartaoFaturas::LevantarExcecaoFaturaLiquidada(const QString& Acao, const QDate& Vencimento)
{
    throw EValidationError(
        QString::fromUtf8(MensagemFaturaLiquidada).arg(Vencimento.toString(u"MM/yy"_s), Acao.toLower()));
}

// Runs at most twice. If the own invoice of 10 March is settled, 10 April is tried: an open one
// gives its id, a missing one gives an empty id with that date, a settled one raises. With the
// list closed, the own due date comes back with an empty id.
TFatura TDmFaturaCartaoFaturas::ProximaFaturaEmAberto(const QString& ContaID, TDmFaturaCartaoVencimentos& Vencimentos,
                                                      const QDate& DataMovimento)
{
    const QDate propria = Vencimentos.ProximoVencimentoCartao(ContaID, DataMovimento);
    TFatura fatura{QString(), propria};
    while (cds->Active() && localizar(ContaID, fatura.Vencimento)) {
        if (LIQUIDACAO->IsNull()) {
            fatura.ID = FATURA_CARTAO_ID->AsString();
            break;
        }
        // Only the purchase's own invoice may be passed over for being settled.
        if (fatura.Vencimento != propria)
            LevantarExcecaoFaturaLiquidada(u"Incluir"_s, fatura.Vencimento);
        // Worked out again from the account's due day instead of keeping the shifted date: with
        // due day 31, 28 February leads to 31 March, not 28 March.
        fatura.Vencimento = Vencimentos.VencimentoFaturaNoMes(ContaID, fatura.Vencimento.addMonths(1));
    }
    return fatura;
}
