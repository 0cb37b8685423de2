/*
 * Provides the company lookup and, beside it, one person client shared by the whole process.
 * Pessoa() makes sure the persons are loaded, using the lookup's keys as the condition, and then
 * moves to the company asked for. The pointer it returns always leads to that shared client, so a
 * later call for another company moves the row that earlier callers see.
 */
#include "registers/EmpresaLookupDataClient.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "registers/PessoaDataClient.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TDmPessoaClient>& pessoasEmpresas()
{
    static std::unique_ptr<TDmPessoaClient> p;
    return p;
}

TDmPessoaClient& obterPessoasEmpresas()
{
    auto& p = pessoasEmpresas();
    if (!p)
        p.reset(TCustomDM::Criar<TDmPessoaClient>());
    return *p;
}

} // namespace

TDmEmpresaLookupClient::TDmEmpresaLookupClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspEmpresaLookup"_s);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    EMPRESA_ID = cds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftFixedChar, 36);
    NOME->setDisplayLabel(u"Nome"_s);
    EMPRESA_ID->setVisible(false);
    cds->setPKField(EMPRESA_ID);
    cds->CamposLookup() = {NOME};
    cds->RefreshProviders() << u"dspEmpresa"_s;
    // The companies' persons are read on first use (Pessoa) and again with every refresh of the
    // lookup; clones of the lookup (filtered combos) never read them.
    cds->AfterRefresh = [this](TDataSet&) {
        if (pessoasEmpresas() && pessoasEmpresas()->cdsPessoa->Active())
            carregarPessoas();
    };
    SetDataSet(cds);
}

void TDmEmpresaLookupClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
}

void TDmEmpresaLookupClient::SelecionarEmpresa(const QString& EmpresaID)
{
    cds->FindRecordByPK(EmpresaID);
}

void TDmEmpresaLookupClient::carregarPessoas()
{
    // Without companies there are no ids to put in the condition, so the persons are left as they
    // are.
    if (cds->IsEmpty())
        return;
    const QStringList ids = cds->Keys();
    TDmPessoaClient& pessoas = obterPessoasEmpresas();
    TQueryDataSet& ds = *pessoas.cdsPessoa;
    ds.Close();
    // The previous id list has to go first, or the new one would be added to it.
    ds.ClearConditions();
    ds.AddCondition(pessoas.PESSOA_ID, ids);
    ds.Open();
    ds.FetchAllDetails({pessoas.cdsImagem}, false);
}

TDmPessoaClient* TDmEmpresaLookupClient::Pessoa(const QString& EmpresaID)
{
    auto* lookup = GetLookup().Obter<TDmEmpresaLookupClient>();
    auto& p = pessoasEmpresas();
    if (!p || !p->cdsPessoa->Active())
        lookup->carregarPessoas();
    // Creates the client if carregarPessoas() returned early on an empty lookup, so the
    // dereference below has an object.
    TDmPessoaClient& pessoas = obterPessoasEmpresas();
    pessoas.cdsPessoa->FindRecordByPK(EmpresaID);
    return &pessoas;
}

// Pointers obtained from Pessoa() are invalid after this. The next call to Pessoa() creates the
// client and reads the persons again.
void TDmEmpresaLookupClient::LiberarPessoas() { pessoasEmpresas().reset(); }
