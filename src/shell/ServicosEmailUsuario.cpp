/*
 * Routes the e-mail rules and the person record through three hooks kept in one static record
 * without a lock. Each hook is set on its own, but Instalado is true only when all three are
 * there. Callers should ask it first, because a missing hook gives a neutral reply rather than an
 * error.
 */
#include "shell/ServicosEmailUsuario.h"

namespace {

struct TGanchosEmailUsuario
{
    TServicosEmailUsuario::TEmailsValidos EmailsValidos;
    TServicosEmailUsuario::TValidarEmails ValidarEmails;
    TServicosEmailUsuario::TCriarPessoa CriarPessoa;
};

TGanchosEmailUsuario& ganchosEmailUsuario()
{
    static TGanchosEmailUsuario g;
    return g;
}

} // namespace

void TServicosEmailUsuario::SetEmailsValidos(TEmailsValidos Funcao) { ganchosEmailUsuario().EmailsValidos = std::move(Funcao); }

void TServicosEmailUsuario::SetValidarEmails(TValidarEmails Funcao) { ganchosEmailUsuario().ValidarEmails = std::move(Funcao); }

void TServicosEmailUsuario::SetCriarPessoaUsuario(TCriarPessoa Funcao) { ganchosEmailUsuario().CriarPessoa = std::move(Funcao); }

bool TServicosEmailUsuario::Instalado()
{
    const TGanchosEmailUsuario& g = ganchosEmailUsuario();
    return g.EmailsValidos && g.ValidarEmails && g.CriarPessoa;
}

// False for a rejected text and for an unset hook alike, whereas ValidarEmails raises nothing
// while unset; Instalado tells the two cases apart.
bool TServicosEmailUsuario::EmailsValidos(const QString& Emails)
{
    const TGanchosEmailUsuario& g = ganchosEmailUsuario();
    return g.EmailsValidos && g.EmailsValidos(Emails);
}

void TServicosEmailUsuario::ValidarEmails(const QString& Emails)
{
    if (const TGanchosEmailUsuario& g = ganchosEmailUsuario(); g.ValidarEmails)
        g.ValidarEmails(Emails);
}

std::unique_ptr<IPessoaEmailUsuario> TServicosEmailUsuario::CriarPessoaUsuario(const QString& UsuarioID)
{
    const TGanchosEmailUsuario& g = ganchosEmailUsuario();
    return g.CriarPessoa ? g.CriarPessoa(UsuarioID) : nullptr;
}

void TServicosEmailUsuario::Limpar() { ganchosEmailUsuario() = {}; }
