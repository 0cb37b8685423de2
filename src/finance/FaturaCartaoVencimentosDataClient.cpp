/*
 * Loads the invoices of one card account and works out the due date under which a purchase falls.
 * The lookups by date or id search the rows that AbrirFaturas brought in, so it has to run first.
 * The date rule doesn't touch the dataset: it needs just the two day functions, which by default
 * ask the accounts client and therefore need SetContaLookup before their first use.
 */
#include "finance/FaturaCartaoVencimentosDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"

using namespace Qt::StringLiterals;

TDmFaturaCartaoVencimentos::TDmFaturaCartaoVencimentos(QObject* owner) : TCustomDM(owner)
{
    // FContaLookup is read when the function is called, not here, so the accounts client can be
    // set after construction.
    DiaVencimento = [this](const QString& conta) {
        DBHELPERS_ASSERT(FContaLookup, u"Contas dos vencimentos de cartão não informadas"_s);
        return FContaLookup->DiaVencimentoFatura(conta);
    };
    DiaFechamento = [this](const QString& conta) {
        DBHELPERS_ASSERT(FContaLookup, u"Contas dos vencimentos de cartão não informadas"_s);
        return FContaLookup->DiaFechamentoFatura(conta);
    };
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFaturasCartaoCreditoVencimentos"_s);
    FATURA_CARTAO_ID = cds->CreateField(u"FATURA_CARTAO_ID"_s, TFieldType::ftString, 36);
    VENCIMENTO = cds->CreateField(u"VENCIMENTO"_s, TFieldType::ftDate);
    LIQUIDACAO = cds->CreateField(u"LIQUIDACAO"_s, TFieldType::ftDate);
    VENCIMENTO->setRequired(true);
    FATURA_CARTAO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->setPKField(FATURA_CARTAO_ID);
    cds->Params().CreateParam(TFieldType::ftString, u"CONTA_ID"_s, TParamType::ptInput);
    SetDataSet(cds);
}

TDmFaturaCartaoVencimentos::~TDmFaturaCartaoVencimentos() = default;

void TDmFaturaCartaoVencimentos::AbrirFaturas(const QString& ContaID)
{
    // Closed first, so that Open fetches the rows again with the new account.
    cds->Close();
    cds->Params().ParamByName(u"CONTA_ID"_s).Value = ContaID;
    cds->Open();
}

bool TDmFaturaCartaoVencimentos::FaturaExiste(const QDate& Vencimento) { return !FaturaNoVencimento(Vencimento).isEmpty(); }

QString TDmFaturaCartaoVencimentos::FaturaNoVencimento(const QDate& Vencimento)
{
    // The due date alone is enough, because the open rows belong to one account.
    return TDataSetHelper::LocalizarPor(*cds, [&] { return VENCIMENTO->AsDate() == Vencimento; })
               ? FATURA_CARTAO_ID->AsString()
               : QString();
}

bool TDmFaturaCartaoVencimentos::FaturaLiquidada(const QString& FaturaID)
{
    return cds->LocateRecordByPk(FaturaID) && !LIQUIDACAO->IsNull();
}

QDate TDmFaturaCartaoVencimentos::VencimentoFatura(const QString& FaturaID)
{
    cds->FindRecordByPK(FaturaID);
    return VENCIMENTO->AsDate();
}

QDate TDmFaturaCartaoVencimentos::VencimentoFaturaNoMes(const QString& ContaID, const QDate& Data)
{
    // Due day 31 gives 28 February in 2025 and 30 in April. The lower bound of 1 keeps the date
    // valid when the account's due day is 0.
    const int dia = std::min(DiaVencimento(ContaID), Data.daysInMonth());
    return QDate(Data.year(), Data.month(), std::max(dia, 1));
}

// With closing day 25 and due day 5, a purchase on 20 March falls due on 5 April and one on 26
// March on 5 May. With closing day 5 and due day 15, 5 March gives 15 March and 6 March gives 15
// April.
QDate TDmFaturaCartaoVencimentos::ProximoVencimentoCartao(const QString& ContaID, const QDate& DataCompra)
{
    const int fechamento = DiaFechamento(ContaID);
    // Only this copy is shifted. The closing-day test keeps to DataCompra, because addMonths may
    // shorten the day: 31 January becomes 28 February.
    QDate data = DataCompra;
    // The invoice that closes in the purchase's month falls due in the next one.
    if (VencimentoFaturaNoMes(ContaID, data).day() < fechamento)
        data = data.addMonths(1);
    // A purchase after the closing day goes to the next invoice; one on the closing day stays.
    if (DataCompra.day() > fechamento)
        data = data.addMonths(1);
    // Just the month and year of the shifted date matter here; its day is replaced by the due day.
    return VencimentoFaturaNoMes(ContaID, data);
}
