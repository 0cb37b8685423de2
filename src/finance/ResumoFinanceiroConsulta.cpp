/*
 * Puts the conditions of the four dashboard groups on the entries dataset and opens it. The common
 * part must run first, since it closes the dataset and clears its conditions; due date and
 * movement are added after it, and the opening comes last. The groups differ only in movement, "D"
 * to pay and "C" to receive, and in how the due date compares with today.
 */
#include "finance/ResumoFinanceiroConsulta.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

// The list's usual limit on rows.
constexpr int LimiteRegistros = 30000;

} // namespace

void TResumoFinanceiroConsulta::condicoesComuns(TDmFinanceiro& Financeiro)
{
    const QStringList empresas = Financeiro.EmpresasComPermissao(QString::fromLatin1(ModuleIDFinanceiro));
    DBHELPERS_ASSERT(!empresas.isEmpty(), u"Nenhuma empresa disponível para o financeiro."_s);
    TQueryDataSet& ds = *Financeiro.cdsFinanceiro;
    ds.Close();
    ds.ClearConditions();
    ds.AddCondition(Financeiro.CANCELADO, qcEqual, u"0"_s);
    ds.AddCondition(Financeiro.LIQUIDACAO, qcIsNull);
    ds.AddCondition(Financeiro.EMPRESA_ID, empresas);
    const auto autorizacao = Financeiro.Autorizacao();
    // Without an authorization object the user counts as having no permission, so the list narrows
    // to his own entries.
    if (!autorizacao || !autorizacao->HasPermission(QString::fromLatin1(PermissaoLancamentosOutrosUsuarios), QString()))
        ds.AddCondition(Financeiro.CADASTRADO_POR, qcEqual, GetParamManager().UserID());
}

void TResumoFinanceiroConsulta::condicoesDoDia(TDmFinanceiro& Financeiro, const QString& Movimento)
{
    condicoesComuns(Financeiro);
    TQueryDataSet& ds = *Financeiro.cdsFinanceiro;
    // Today is asked of the server, so the workstation's clock does not decide which group an
    // entry falls in.
    ds.AddCondition(Financeiro.VENCIMENTO, qcEqual, TBloqueioFinanceiro::hojeNoServidor());
    ds.AddCondition(Financeiro.MOVIMENTO, qcEqual, Movimento);
    abrir(Financeiro);
}

// Only adds conditions: it neither clears the earlier ones nor opens the dataset, so a caller from
// outside does both.
void TResumoFinanceiroConsulta::AdicionarCondicoesContasEmAtraso(TDmFinanceiro& Financeiro, const QString& Movimento)
{
    TQueryDataSet& ds = *Financeiro.cdsFinanceiro;
    // Strictly before today: an entry due today belongs to the day's list and is not counted
    // twice.
    ds.AddCondition(Financeiro.VENCIMENTO, qcLess, TBloqueioFinanceiro::hojeNoServidor());
    ds.AddCondition(Financeiro.MOVIMENTO, qcEqual, Movimento);
}

void TResumoFinanceiroConsulta::abrir(TDmFinanceiro& Financeiro)
{
    // Set before the opening so that it applies to this fetch; a longer list stops at 30000 rows.
    Financeiro.cdsFinanceiro->setLimit(LimiteRegistros);
    Financeiro.cdsFinanceiro->Open();
}

void TResumoFinanceiroConsulta::AbrirContasAPagarDoDia(TDmFinanceiro& Financeiro) { condicoesDoDia(Financeiro, u"D"_s); }

void TResumoFinanceiroConsulta::AbrirContasAReceberDoDia(TDmFinanceiro& Financeiro) { condicoesDoDia(Financeiro, u"C"_s); }

void TResumoFinanceiroConsulta::AbrirContasAPagarEmAtraso(TDmFinanceiro& Financeiro)
{
    condicoesComuns(Financeiro);
    AdicionarCondicoesContasEmAtraso(Financeiro, u"D"_s);
    abrir(Financeiro);
}

void TResumoFinanceiroConsulta::AbrirContasAReceberEmAtraso(TDmFinanceiro& Financeiro)
{
    condicoesComuns(Financeiro);
    AdicionarCondicoesContasEmAtraso(Financeiro, u"C"_s);
    abrir(Financeiro);
}
