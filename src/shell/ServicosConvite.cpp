/*
 * Forwards each request to a hook in one static record and decides what an empty hook means: an
 * exception where the caller needs a real object or password, a simple built-in rule for deriving
 * logins and testing e-mails, and an empty, false or no-op reply elsewhere. There is no lock, so
 * installing and calling must stay on one thread.
 */
#include "shell/ServicosConvite.h"

#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

namespace {

struct TGanchosConvite
{
    TServicosConvite::TCriarPessoa criarPessoa;
    TServicosConvite::TPessoasPorEmail pessoasPorEmail;
    TServicosConvite::TTexto gerarUsuario;
    TServicosConvite::TGerarSenha gerarSenha;
    TServicosConvite::TTexto validarUsuario;
    TServicosConvite::TTeste loginCadastrado;
    TServicosConvite::TTeste emailValido;
    TServicosConvite::TTexto validarCPF;
    TServicosConvite::TTexto validarCNPJ;
    TServicosConvite::TAcao atualizarUsuarios;
    TServicosConvite::TAcao atualizarEmpresas;
    TServicosConvite::TPesquisaCEP pesquisaCEP;
};

// Hooks run in place from this record, not from a copy as in TServicosCadastro. A hook must
// therefore not replace or clear itself while it runs, since that would destroy the function being
// executed.
TGanchosConvite& ganchosConvite()
{
    static TGanchosConvite g;
    return g;
}

} // namespace

// The person factory stands for the whole set here: a true answer says nothing of the other hooks,
// which keep their own fallbacks.
bool TServicosConvite::Instalado() { return bool(ganchosConvite().criarPessoa); }

std::unique_ptr<IPessoaCadastro> TServicosConvite::CriarPessoa()
{
    if (!ganchosConvite().criarPessoa)
        throw EValidationError(u"Este módulo ainda não está disponível nesta versão."_s);
    return ganchosConvite().criarPessoa();
}
void TServicosConvite::SetCriarPessoa(TCriarPessoa Criar) { ganchosConvite().criarPessoa = std::move(Criar); }

QList<TPessoaPorEmail> TServicosConvite::PessoasPorEmail(const QString& Email)
{
    // An empty list can mean either no match or no hook.
    return ganchosConvite().pessoasPorEmail ? ganchosConvite().pessoasPorEmail(Email) : QList<TPessoaPorEmail>();
}
void TServicosConvite::SetPessoasPorEmail(TPessoasPorEmail Procurar) { ganchosConvite().pessoasPorEmail = std::move(Procurar); }

QString TServicosConvite::GerarUsuario(const QString& Nome)
{
    // The fallback only trims the ends and lowers the case: " Ana Lima " gives "ana lima", with
    // the inner blank kept.
    return ganchosConvite().gerarUsuario ? ganchosConvite().gerarUsuario(Nome) : Nome.trimmed().toLower();
}
void TServicosConvite::SetGerarUsuario(TTexto Gerar) { ganchosConvite().gerarUsuario = std::move(Gerar); }

QString TServicosConvite::GerarSenha()
{
    // Raises instead of returning an empty text, which a caller could take for a generated
    // password.
    if (!ganchosConvite().gerarSenha)
        throw EValidationError(u"Este módulo ainda não está disponível nesta versão."_s);
    return ganchosConvite().gerarSenha();
}
void TServicosConvite::SetGerarSenha(TGerarSenha Gerar) { ganchosConvite().gerarSenha = std::move(Gerar); }

QString TServicosConvite::ValidarUsuario(const QString& Login)
{
    // Empty means no objection, so without a hook every login passes; ValidarCPF and ValidarCNPJ
    // work the same way.
    return ganchosConvite().validarUsuario ? ganchosConvite().validarUsuario(Login) : QString();
}
void TServicosConvite::SetValidarUsuario(TTexto Validar) { ganchosConvite().validarUsuario = std::move(Validar); }

bool TServicosConvite::LoginCadastrado(const QString& Login)
{
    // False while unset, so it means "not found", not "known to be free".
    return ganchosConvite().loginCadastrado && ganchosConvite().loginCadastrado(Login);
}
void TServicosConvite::SetLoginCadastrado(TTeste Teste) { ganchosConvite().loginCadastrado = std::move(Teste); }

bool TServicosConvite::EmailValido(const QString& Email)
{
    // The fallback is only a rough test: "a@" passes and "ana" fails.
    return ganchosConvite().emailValido ? ganchosConvite().emailValido(Email) : Email.contains(u'@');
}
void TServicosConvite::SetEmailValido(TTeste Teste) { ganchosConvite().emailValido = std::move(Teste); }

QString TServicosConvite::ValidarCPF(const QString& CPF)
{
    return ganchosConvite().validarCPF ? ganchosConvite().validarCPF(CPF) : QString();
}
void TServicosConvite::SetValidarCPF(TTexto Validar) { ganchosConvite().validarCPF = std::move(Validar); }

QString TServicosConvite::ValidarCNPJ(const QString& CNPJ)
{
    return ganchosConvite().validarCNPJ ? ganchosConvite().validarCNPJ(CNPJ) : QString();
}
void TServicosConvite::SetValidarCNPJ(TTexto Validar) { ganchosConvite().validarCNPJ = std::move(Validar); }

void TServicosConvite::AtualizarUsuarios()
{
    if (ganchosConvite().atualizarUsuarios)
        ganchosConvite().atualizarUsuarios();
}
void TServicosConvite::SetAtualizarUsuarios(TAcao Acao) { ganchosConvite().atualizarUsuarios = std::move(Acao); }

void TServicosConvite::AtualizarEmpresas()
{
    if (ganchosConvite().atualizarEmpresas)
        ganchosConvite().atualizarEmpresas();
}
void TServicosConvite::SetAtualizarEmpresas(TAcao Acao) { ganchosConvite().atualizarEmpresas = std::move(Acao); }

void TServicosConvite::IniciarPesquisaCEP(QLineEdit* Cep, IPessoaCadastro& Pessoa, QWidget* Numero)
{
    if (ganchosConvite().pesquisaCEP)
        ganchosConvite().pesquisaCEP(Cep, Pessoa, Numero);
}
void TServicosConvite::SetPesquisaCEP(TPesquisaCEP Pesquisa) { ganchosConvite().pesquisaCEP = std::move(Pesquisa); }
// IniciarPesquisaCEP is silent without a hook, so this is how a caller learns beforehand whether
// it would do anything.
bool TServicosConvite::PesquisaCEPInstalada() { return bool(ganchosConvite().pesquisaCEP); }

// Assigning a fresh record also clears hooks added to the struct later, with no list to keep up to
// date.
void TServicosConvite::Limpar() { ganchosConvite() = TGanchosConvite(); }
