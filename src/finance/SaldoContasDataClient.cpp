/*
 * Fetches the balances of the accounts left in the lookup once it is filtered by company. Each
 * opening asks for the companies, filters the lookup, collects the account ids and turns them into
 * conditions, so a refresh goes through the same path and picks up changed rights and accounts.
 */
#include "finance/SaldoContasDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"

using namespace Qt::StringLiterals;

TDMSaldoContasClient::TDMSaldoContasClient(QObject* owner) : TCustomDM(owner)
{
    cdsSaldoConta = AddDataSet(u"cdsSaldoConta"_s);
    cdsSaldoConta->setProviderName(u"dspSaldoContas"_s);
    using T = TFieldType;
    CONTA_ID = cdsSaldoConta->CreateField(u"CONTA_ID"_s, T::ftString, 36);
    CONTA_ID->setRequired(true);
    CONTA_ID->setVisible(false);
    DESCRICAO = cdsSaldoConta->CreateField(u"DESCRICAO"_s, T::ftString, 50);
    DESCRICAO->setDisplayLabel(u"Conta"_s);
    FECHAMENTO_CAIXA = cdsSaldoConta->CreateField(u"FECHAMENTO_CAIXA"_s, T::ftDate);
    FECHAMENTO_CAIXA->setDisplayLabel(u"Fechamento"_s);
    MOEDA = cdsSaldoConta->CreateField(u"MOEDA"_s, T::ftString, 3);
    MOEDA->setRequired(true);
    SALDO_CONTA = cdsSaldoConta->CreateField(u"SALDO_CONTA"_s, T::ftCurrency);
    SALDO_CONTA->setDisplayLabel(u"Saldo"_s);
    cdsSaldoConta->setPKField(CONTA_ID);
    cdsSaldoConta->RefreshProviders() << u"dspConta"_s;
    SetDataSet(cdsSaldoConta);
    EmpresasDoModulo = [] { return TEmpresasDisponiveis::Lista(QString::fromLatin1(ModuleIDExtratoConta)); };
}

TDMSaldoContasClient::~TDMSaldoContasClient() = default;

TDmConta* TDMSaldoContasClient::ContaLookup()
{
    // Made at the first use and kept, so later openings filter the same copy again.
    if (!FContaLookup)
        FContaLookup = TDmConta::Clonar(this);
    return FContaLookup;
}

void TDMSaldoContasClient::AbrirDataSet()
{
    // Kept for EmpresasUsadas, which thus tells the companies of the last opening, even one that
    // found no account.
    FEmpresas = EmpresasDoModulo ? EmpresasDoModulo() : QStringList();
    TDmConta& contas = *ContaLookup();
    contas.FiltrarContasEmpresas(FEmpresas);
    QStringList ids = TDataSetHelper::ValoresCampo(*contas.cdsContaLookup(), *contas.LOOKUP_CONTA_ID);
    // An account that comes in more than one lookup row would otherwise repeat its condition.
    ids.removeDuplicates();
    TQueryDataSet& ds = *cdsSaldoConta;
    ds.Close();
    ds.ClearConditions();
    // No ids would mean no condition on the account at all, so this case must not reach Open.
    if (ids.isEmpty()) {
        ds.OpenEmpty();
        return;
    }
    // Accounts A and B become (CONTA_ID = A OR CONTA_ID = B), kept together by the group.
    ds.StartGroupConditions();
    ds.DefaultOperator = qoOR;
    for (const QString& id : ids)
        ds.AddCondition(CONTA_ID, qcEqual, id);
    // The operator stays set on the dataset, so it goes back to AND for conditions added later.
    ds.DefaultOperator = qoAND;
    ds.EndGroupConditions();
    ds.Open();
}

void TDMSaldoContasClient::AbrirDataSetContasPermitidas() { AbrirDataSet(); }

// The provider's name makes no difference: any notice that arrives here remakes the list.
bool TDMSaldoContasClient::RefreshPersonalizado(const QString& ProviderName)
{
    Q_UNUSED(ProviderName);
    // The accounts themselves may have changed: the list is made again.
    AbrirDataSet();
    return true;
}
