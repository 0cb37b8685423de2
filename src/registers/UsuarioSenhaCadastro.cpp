/*
 * Loads one user by id into a user client of its own and gives the login. Login reads the current
 * row, so Carregar must have succeeded first.
 */
#include "registers/UsuarioSenhaCadastro.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "registers/PessoaUsuarioDataClient.h"

using namespace Qt::StringLiterals;

TUsuarioSenhaCadastro::TUsuarioSenhaCadastro() : FUsuario(TCustomDM::Criar<TDmPessoaUsuario>()) {}

TUsuarioSenhaCadastro::~TUsuarioSenhaCadastro() = default;

void TUsuarioSenhaCadastro::Carregar(const QString& UsuarioID)
{
    // A blank id is refused without a search and with the same message as an unknown one.
    if (UsuarioID.trimmed().isEmpty() || !FUsuario->cdsUsuario->TryGetRecordByPK(UsuarioID))
        throw EValidationError(u"Usuário não encontrado."_s);
}

QString TUsuarioSenhaCadastro::Login() const { return FUsuario->LOGIN->AsString(); }
