/*
 * Holds one person client positioned on the logged-in user and answers name and e-mail from it.
 * Both getters go through abrir(), which returns early while the dataset is open for the same user
 * id, so the person is read again only after a change of user or a call to Atualizar().
 */
#include "registers/DmUsuario.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "registers/PessoaDataClient.h"

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TDmUsuario>& instanciaDmUsuario()
{
    static std::unique_ptr<TDmUsuario> dm;
    return dm;
}

} // namespace

TDmUsuario::TDmUsuario(QObject* owner) : TCustomDM(owner) {}

TDmUsuario::~TDmUsuario() = default;

QString TDmUsuario::GetUsuarioID() const { return GetParamManager().UserID().toString(); }

void TDmUsuario::abrir()
{
    const QString usuario = GetUsuarioID();
    if (FPessoa && FPessoa->cdsPessoa->Active() && FAberto == usuario)
        return;
    if (!FPessoa)
        FPessoa.reset(TCustomDM::Criar<TDmPessoaClient>());
    FAberto = usuario;
    if (usuario.isEmpty()) {
        // Closed on purpose: the getters test Active() and give an empty text instead of the
        // previous user's data.
        FPessoa->cdsPessoa->Close();
        return;
    }
    FPessoa->cdsPessoa->TryGetRecordByPK(usuario);
}

QString TDmUsuario::GetUsuarioNome()
{
    abrir();
    return FPessoa->cdsPessoa->Active() && !FPessoa->cdsPessoa->IsEmpty() ? FPessoa->NOME->AsString() : QString();
}

QString TDmUsuario::GetUsuarioEmail()
{
    abrir();
    return FPessoa->cdsPessoa->Active() && !FPessoa->cdsPessoa->IsEmpty() ? FPessoa->EMAIL->AsString() : QString();
}

void TDmUsuario::Atualizar()
{
    FAberto.clear();
    if (FPessoa)
        FPessoa->cdsPessoa->Close();
    abrir();
}

TDmUsuario& DmUsuario()
{
    auto& dm = instanciaDmUsuario();
    if (!dm)
        dm.reset(TCustomDM::Criar<TDmUsuario>());
    return *dm;
}

void LiberarDmUsuario() { instanciaDmUsuario().reset(); }
