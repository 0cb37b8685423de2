/*
 * Holds a set of replaceable functions in one process-wide record guarded by one mutex. A setter
 * stores its hook under the lock; a caller copies the hook under the lock, releases it and only
 * then runs the copy, with a fixed reply or an exception while the hook is empty.
 * EmpresasComPermissao goes further: without a hook it combines the permissions service with the
 * company menu.
 */
#include "shell/ServicosCadastro.h"

#include "data/ParamManager.h"
#include "shell/AutorizacaoDataClient.h"
#include "data/ValidationError.h"
#include "platform/Exception.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

struct TServicos
{
    std::mutex mutex;
    TServicosCadastro::TTotalEmpresas total;
    TServicosCadastro::TCriarUsuarioSenha usuario;
    TServicosCadastro::TCriarValidadorSenha validador;
    TServicosCadastro::TListaEmpresas listaMenu;
    TServicosCadastro::TListaEmpresasPermissao empresasPermissao;
    TServicosCadastro::TDefinirEmpresaAtual definirEmpresa;
    TServicosCadastro::TNomeEmpresa nomeEmpresa;
    TServicosCadastro::TNomeUsuario nomeUsuario;
    TServicosCadastro::TPessoaUsuario pessoaUsuario;
    TServicosCadastro::TPessoaEmpresa pessoaEmpresa;
};

// Built on first use, so a hook installed during another unit's static initialisation finds the
// record ready.
TServicos& servicos()
{
    static TServicos s;
    return s;
}

// Takes the field by reference so that the copying itself happens under the lock. The caller then
// runs the copy unlocked: a hook may call back into this class, which would deadlock if this
// non-recursive mutex were still held, and replacing the hook meanwhile does not destroy the
// function being run.
template<class F>
F copia(const F& f)
{
    std::lock_guard lock(servicos().mutex);
    return f;
}

template<class F>
void definir(F& campo, F valor)
{
    std::lock_guard lock(servicos().mutex);
    campo = std::move(valor);
}

} // namespace

int TServicosCadastro::TotalEmpresas()
{
    const TTotalEmpresas total = copia(servicos().total);
    // 2 is the smallest count that reads as more than one.
    return total ? total() : 2;
}

void TServicosCadastro::SetTotalEmpresas(TTotalEmpresas total)
{
    std::lock_guard lock(servicos().mutex);
    servicos().total = std::move(total);
}

std::unique_ptr<IUsuarioSenha> TServicosCadastro::CriarUsuarioSenha()
{
    const TCriarUsuarioSenha criar = copia(servicos().usuario);
    if (!criar)
        // Told to the clerk as any module not in this version yet, not as a failure.
        throw EValidationError(u"A alteração de senha ainda não está disponível nesta versão."_s);
    return criar();
}

void TServicosCadastro::SetCriarUsuarioSenha(TCriarUsuarioSenha criar)
{
    std::lock_guard lock(servicos().mutex);
    servicos().usuario = std::move(criar);
}

std::unique_ptr<IValidadorSenha> TServicosCadastro::CriarValidadorSenha(QLineEdit* EditSenha)
{
    const TCriarValidadorSenha criar = copia(servicos().validador);
    return criar ? criar(EditSenha) : nullptr;
}

void TServicosCadastro::SetCriarValidadorSenha(TCriarValidadorSenha criar)
{
    std::lock_guard lock(servicos().mutex);
    servicos().validador = std::move(criar);
}

QStringList TServicosCadastro::ListaMenu()
{
    const TListaEmpresas lista = copia(servicos().listaMenu);
    return lista ? lista() : QStringList();
}

void TServicosCadastro::SetListaMenu(TListaEmpresas lista) { definir(servicos().listaMenu, std::move(lista)); }

void TServicosCadastro::DefinirEmpresaAtual(const QStringList& Empresas)
{
    const TDefinirEmpresaAtual definirEmpresa = copia(servicos().definirEmpresa);
    // The empty list stops here, so an installed hook is never handed one.
    if (definirEmpresa && !Empresas.isEmpty())
        definirEmpresa(Empresas);
}

void TServicosCadastro::SetDefinirEmpresaAtual(TDefinirEmpresaAtual definirEmpresa)
{
    definir(servicos().definirEmpresa, std::move(definirEmpresa));
}

QString TServicosCadastro::NomeEmpresa(const QString& EmpresaID)
{
    const TNomeEmpresa nome = copia(servicos().nomeEmpresa);
    // An empty id is answered without asking the hook; NomeEmpresaAtual relies on this when no
    // company is current.
    return nome && !EmpresaID.isEmpty() ? nome(EmpresaID) : QString();
}

void TServicosCadastro::SetNomeEmpresa(TNomeEmpresa nome) { definir(servicos().nomeEmpresa, std::move(nome)); }

QString TServicosCadastro::NomeEmpresaAtual()
{
    return NomeEmpresa(GetParamManager().CompanyID().toString());
}

// Adds one entry per id even when the name is empty, so positions match ListaMenu: ids 3 and 7
// with no name hook give two empty strings.
QStringList TServicosCadastro::NomesEmpresas()
{
    QStringList nomes;
    for (const QString& id : ListaMenu())
        nomes << NomeEmpresa(id);
    return nomes;
}

QString TServicosCadastro::NomeUsuario()
{
    const TNomeUsuario nome = copia(servicos().nomeUsuario);
    return nome ? nome() : QString();
}

void TServicosCadastro::SetNomeUsuario(TNomeUsuario nome) { definir(servicos().nomeUsuario, std::move(nome)); }

std::optional<TDadosPessoa> TServicosCadastro::PessoaUsuarioAtual()
{
    const TPessoaUsuario pessoa = copia(servicos().pessoaUsuario);
    return pessoa ? pessoa() : std::nullopt;
}

void TServicosCadastro::SetPessoaUsuarioAtual(TPessoaUsuario pessoa)
{
    definir(servicos().pessoaUsuario, std::move(pessoa));
}

std::optional<TDadosPessoa> TServicosCadastro::PessoaEmpresa(const QString& EmpresaID)
{
    const TPessoaEmpresa pessoa = copia(servicos().pessoaEmpresa);
    return pessoa && !EmpresaID.isEmpty() ? pessoa(EmpresaID) : std::nullopt;
}

void TServicosCadastro::SetPessoaEmpresa(TPessoaEmpresa pessoa) { definir(servicos().pessoaEmpresa, std::move(pessoa)); }

void TServicosCadastro::Limpar()
{
    std::lock_guard lock(servicos().mutex);
    TServicos& s = servicos();
    // Cleared field by field because the mutex makes the record unassignable; a hook added to
    // TServicos needs its own line here.
    s.total = {};
    s.usuario = {};
    s.validador = {};
    s.listaMenu = {};
    s.empresasPermissao = {};
    s.definirEmpresa = {};
    s.nomeEmpresa = {};
    s.nomeUsuario = {};
    s.pessoaUsuario = {};
    s.pessoaEmpresa = {};
}

// Tries three sources in order: the hook, whose answer is returned as it stands; the whole menu,
// when the permission holds in all companies; else the service's list cut down to the menu. With a
// menu of 1, 2, 3 and a service answer of 2, 5, the result is 2.
QStringList TServicosCadastro::EmpresasComPermissao(const QString& PermissaoID)
{
    Q_ASSERT_X(!PermissaoID.isEmpty(), "TServicosCadastro::EmpresasComPermissao", "permission id");
    if (const TListaEmpresasPermissao lista = copia(servicos().empresasPermissao))
        return lista(PermissaoID);
    const QStringList menu = ListaMenu();
    TDmAutorizacao& direitos = DmAutorizacao();
    // The menu must have entries for this shortcut: with none, it would return no company to a
    // user who holds the permission everywhere.
    if (!menu.isEmpty() && direitos.PermissaoEmTodasEmpresas(PermissaoID))
        return menu;
    QStringList empresas = direitos.EmpresasDisponiveis(PermissaoID);
    // Filtering by an empty menu would remove every company, so the service's list then stays
    // whole. Otherwise the remaining ids keep the service's order.
    if (!menu.isEmpty())
        empresas.removeIf([&menu](const QString& e) { return !menu.contains(e); });
    return empresas;
}

void TServicosCadastro::SetEmpresasComPermissao(TListaEmpresasPermissao lista)
{
    definir(servicos().empresasPermissao, std::move(lista));
}
