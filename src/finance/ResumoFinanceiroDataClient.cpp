/*
 * Sets up the dataset of the dashboard's totals and opens it within the current user's rights. The
 * constructor creates the fields and names the providers whose changes concern it; opening then
 * adds the conditions on user and companies. It goes by the same module and permission ids as the
 * lists of entries behind the totals, and both must keep using them to agree.
 */
#include "finance/ResumoFinanceiroDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/ResumoFinanceiroConsulta.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"

using namespace Qt::StringLiterals;

TDmResumoFinanceiroClient::TDmResumoFinanceiroClient(QObject* owner) : TCustomDM(owner)
{
    cdsResumoFinanceiro = AddDataSet(u"cdsResumoFinanceiro"_s);
    cdsResumoFinanceiro->setProviderName(u"dspResumoFinanceiro"_s);
    using T = TFieldType;
    TQueryDataSet* ds = cdsResumoFinanceiro;
    CODIGO = ds->CreateField(u"CODIGO"_s, T::ftInteger);
    CODIGO->setVisible(false);
    // Text of the server's own choosing, shown as a grid column (memos get none).
    DESCRICAO = ds->CreateField(u"DESCRICAO"_s, T::ftWideString, 100);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    MOEDA = ds->CreateField(u"MOEDA"_s, T::ftString, 3);
    MOEDA->setDisplayLabel(u"Moeda"_s);
    VALOR = ds->CreateField(u"VALOR"_s, T::ftCurrency);
    VALOR->setDisplayLabel(u"Valor"_s);
    // Conditions only: the server filters the entries by them.
    EMPRESA_ID = ds->CreateField(u"EMPRESA_ID"_s, T::ftString, 36);
    EMPRESA_ID->setOrigin(u"C.EMPRESA_ID"_s);
    EMPRESA_ID->setVisible(false);
    CADASTRADO_POR = ds->CreateField(u"CADASTRADO_POR"_s, T::ftString, 36);
    CADASTRADO_POR->setOrigin(u"C.CADASTRADO_POR"_s);
    CADASTRADO_POR->setVisible(false);
    ds->RefreshProviders() << u"dspFinanceiro"_s << u"dspConta"_s;
    SetDataSet(ds);
    // Asked at each opening, not here, and replaceable by the owner of the module before it opens.
    EmpresasDoModulo = [] { return TEmpresasDisponiveis::Lista(QString::fromLatin1(TResumoFinanceiroConsulta::ModuleIDFinanceiro)); };
}

void TDmResumoFinanceiroClient::AbrirResumoFinanceiro()
{
    TQueryDataSet& ds = *cdsResumoFinanceiro;
    // Closed before anything is decided, so the early return below leaves no totals of an earlier
    // opening behind.
    ds.Close();
    ds.ClearConditions();
    const auto autorizacao = Autorizacao();
    // No authorization object means no permission: only the user's own entries are added up.
    if (!autorizacao ||
        !autorizacao->HasPermission(QString::fromLatin1(TResumoFinanceiroConsulta::PermissaoLancamentosOutrosUsuarios), QString()))
        ds.AddCondition(CADASTRADO_POR, qcEqual, GetParamManager().UserID());
    // A function set to empty counts as no companies; calling it would throw.
    const QStringList empresas = EmpresasDoModulo ? EmpresasDoModulo() : QStringList();
    // Opening without this condition would leave the totals unlimited by company.
    if (empresas.isEmpty())
        return;
    ds.AddCondition(EMPRESA_ID, empresas);
    ds.Open();
}
