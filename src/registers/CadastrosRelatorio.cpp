/*
 * Supplies printed documents with company, user and person records taken from the registers' data
 * clients. Company and user calls hand out pointers to datasets held elsewhere, while a person
 * comes with a client of its own.
 */
#include "registers/CadastrosRelatorio.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/UsuarioLookupDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Owns its client, so the pointer from DataSet() is good only while this object lives. Abrir has
// to run first to load the person.
class TPessoaRelatorio : public IPessoaRelatorio
{
public:
    TPessoaRelatorio() : FPessoa(TCustomDM::Criar<TDmPessoaClient>()) {}

    void Abrir(const QString& PessoaID) override { FPessoa->cdsPessoa->GetRecordByPK(PessoaID); }
    TQueryDataSet* DataSet() override { return FPessoa->cdsPessoa; }

private:
    std::unique_ptr<TDmPessoaClient> FPessoa;
};

} // namespace

TEmpresaRelatorio TCadastrosRelatorio::Empresa(const QString& EmpresaID)
{
    TDmPessoaClient* pessoas = TDmEmpresaLookupClient::Pessoa(EmpresaID);
    TEmpresaRelatorio r;
    r.Pessoa = pessoas->cdsPessoa;
    // The pictures of every company are read together; a company without one prints no logo.
    TQueryDataSet* imagens = pessoas->cdsImagem;
    // Locate must come before the null test, which reads the row the cursor is on. If a test
    // fails, Imagem is left as the record's default.
    if (imagens->Active() && imagens->Locate(u"PESSOA_ID"_s, EmpresaID) && !pessoas->IMAGEM->IsNull())
        r.Imagem = imagens;
    return r;
}

TDataSet* TCadastrosRelatorio::Usuario(const QString& UsuarioID)
{
    auto* usuarios = GetLookup().Obter<TDmUsuarioLookupDataClient>();
    // The lookup's own dataset is positioned and returned, not a copy, so moving it again changes
    // what an earlier caller reads.
    usuarios->cds->FindRecordByPK(UsuarioID);
    return usuarios->cds;
}

std::unique_ptr<IPessoaRelatorio> TCadastrosRelatorio::NovaPessoa() { return std::make_unique<TPessoaRelatorio>(); }

void TCadastrosRelatorio::Instalar()
{
    TAppRegistry::Instance().Add<ICadastrosRelatorio>(std::make_shared<TCadastrosRelatorio>(), true);
}
