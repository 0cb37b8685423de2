/*
 * Lists the active integration configurations for the sale editor and the person editor, and
 * passes on a sale's import and its link to the web API. Listings walk a clone of the shared
 * configuration lookup, so filtering and moving through it don't disturb the shared cursor. The
 * class keeps no state: each listing makes sure the shared lookup is open before cloning it.
 */
#include "imports/ui/ImportacaoVenda.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/IntegracaoManager.h"
#include "imports/ZinvoAPIImportador.h"
#include "imports/ui/ProcessoImportacao.h"
#include "platform/Field.h"

#include <memory>

namespace {

// A cursor over the shared configurations, filtered to the active ones of those companies.
std::unique_ptr<TDmIntegracaoDataClient> configuracoesAtivas(const QStringList& Empresas)
{
    TDmIntegracaoDataClient* compartilhado = GetLookup().Obter<TDmIntegracaoDataClient>();
    // The clone is taken from the shared module, so that one has to be open first; later calls
    // find it open and skip the load.
    if (!compartilhado->cds->Active())
        compartilhado->OpenLookups();
    std::unique_ptr<TDmIntegracaoDataClient> dm(GetLookup().Clonar<TDmIntegracaoDataClient>(nullptr));
    dm->FiltrarIntegracoesAtivas(Empresas);
    return dm;
}

} // namespace

QList<TIntegracaoVenda> TImportacaoVenda::IntegracoesAtivas(const QStringList& EmpresaIDs)
{
    QList<TIntegracaoVenda> r;
    const std::unique_ptr<TDmIntegracaoDataClient> dm = configuracoesAtivas(EmpresaIDs);
    for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next())
        r << TIntegracaoVenda{dm->INTEGRACAO_ID->AsString(), dm->DESCRICAO->AsString()};
    return r;
}

void TImportacaoVenda::Importar(TDmBaseVendaClient& Venda, const QString& IntegracaoID, QWidget* Owner)
{
    Q_UNUSED(Owner);
    TProcessoImportacao processo;
    processo.Importar(Venda, IntegracaoID);
}

void TImportacaoVenda::AtualizarVinculoVenda(const QString& IntegracaoID, const QString& VendaID, const QString& VendaAPIID)
{
    TZinvoAPIImportador::AtualizarVinculoVenda(IntegracaoID, VendaID, VendaAPIID);
}

QList<std::pair<QString, QString>> TImportacaoVenda::IntegracoesComLoginPorUsuario()
{
    const QStringList fornecedores = TIntegracaoManager::Instance().FornecedoresComAutenticacaoPorUsuario();
    QList<std::pair<QString, QString>> r;
    // Leaving here spares opening and scanning the configurations when no supplier uses a login
    // per user.
    if (fornecedores.isEmpty())
        return r;
    // Every company: those the configurations name.
    QStringList empresas;
    TDmIntegracaoDataClient* compartilhado = GetLookup().Obter<TDmIntegracaoDataClient>();
    if (!compartilhado->cds->Active())
        compartilhado->OpenLookups();
    const std::unique_ptr<TDmIntegracaoDataClient> todas(GetLookup().Clonar<TDmIntegracaoDataClient>(nullptr));
    // Blank companies are dropped and repeats kept once after trimming: "1", " 1" and "" give just
    // "1".
    for (todas->cds->First(); !todas->cds->Eof(); todas->cds->Next())
        if (const QString e = todas->EMPRESA_ID->AsString().trimmed(); !e.isEmpty() && !empresas.contains(e))
            empresas << e;
    const std::unique_ptr<TDmIntegracaoDataClient> dm = configuracoesAtivas(empresas);
    // The supplier id is trimmed before the comparison, so padding in the stored value doesn't
    // hide a match.
    for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next())
        if (fornecedores.contains(dm->INTEGRACAO_FORNECEDOR_ID->AsString().trimmed()))
            r.append({dm->INTEGRACAO_ID->AsString(), dm->DESCRICAO->AsString()});
    return r;
}
