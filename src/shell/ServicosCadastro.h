#pragma once

#include "shell/DadosPessoa.h"
#include "shell/UsuarioSenhaIntf.h"
#include "shell/ValidadorSenhaIntf.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

// What the session and the main window need of the registers library: the companies the user may
// work in and their names, the user's name, the person records read for the usage analytics, the
// system-user record and the password rule. The shell links no higher library, so the registers
// library installs these at start-up; tests install stand-ins. Every hook may be called from the
// main thread only, except TotalEmpresas; while one is not installed the window still opens
// (no company menu, no user or company names).
class TServicosCadastro
{
public:
    TServicosCadastro() = delete;

    using TTotalEmpresas = std::function<int()>;
    using TCriarUsuarioSenha = std::function<std::unique_ptr<IUsuarioSenha>()>;
    using TCriarValidadorSenha = std::function<std::unique_ptr<IValidadorSenha>(QLineEdit* EditSenha)>;

    // The companies available to the logged-in user; while nothing is installed the count reads
    // as more than one, so nobody is refused for want of the registers.
    static int TotalEmpresas();
    static void SetTotalEmpresas(TTotalEmpresas total);

    // Raises EValidationError (not available in this version) while nothing is installed.
    static std::unique_ptr<IUsuarioSenha> CriarUsuarioSenha();
    static void SetCriarUsuarioSenha(TCriarUsuarioSenha criar);

    // Null while nothing is installed.
    static std::unique_ptr<IValidadorSenha> CriarValidadorSenha(QLineEdit* EditSenha);
    static void SetCriarValidadorSenha(TCriarValidadorSenha criar);

    // --- companies (TEmpresasDisponiveis) ---------------------------------------------------
    using TListaEmpresas = std::function<QStringList()>;
    using TDefinirEmpresaAtual = std::function<void(const QStringList& Empresas)>;
    using TNomeEmpresa = std::function<QString(const QString& EmpresaID)>;
    // The ids of the companies of the company menu, sorted as text, each once; empty while unset.
    static QStringList ListaMenu();
    static void SetListaMenu(TListaEmpresas lista);
    // Keeps the remembered company ("UserCompany") when it is one of Empresas, else the first;
    // makes it the settings' current company. Nothing while unset or for an empty list.
    static void DefinirEmpresaAtual(const QStringList& Empresas);
    static void SetDefinirEmpresaAtual(TDefinirEmpresaAtual definir);
    // The company's name; empty while unset or for an unknown id.
    static QString NomeEmpresa(const QString& EmpresaID);
    static void SetNomeEmpresa(TNomeEmpresa nome);
    // The current company's name (empty without a current company).
    static QString NomeEmpresaAtual();
    // The names of ListaMenu, in its order.
    static QStringList NomesEmpresas();
    // The ids of the companies in which the logged-in user holds the permission (every company of
    // ListaMenu when he holds it in all of them). While unset: from the permissions service, kept
    // to the companies of ListaMenu when that is installed.
    using TListaEmpresasPermissao = std::function<QStringList(const QString& PermissaoID)>;
    static QStringList EmpresasComPermissao(const QString& PermissaoID);
    static void SetEmpresasComPermissao(TListaEmpresasPermissao lista);

    // --- the user (TDmUsuario) --------------------------------------------------------------
    using TNomeUsuario = std::function<QString()>;
    static QString NomeUsuario();
    static void SetNomeUsuario(TNomeUsuario nome);

    // --- person records (TDmUsuarioLookupDataClient, TDmEmpresaLookupClient, TDmPessoaClient)
    using TPessoaUsuario = std::function<std::optional<TDadosPessoa>()>;
    using TPessoaEmpresa = std::function<std::optional<TDadosPessoa>(const QString& EmpresaID)>;
    // None while unset or when the record cannot be read.
    static std::optional<TDadosPessoa> PessoaUsuarioAtual();
    static void SetPessoaUsuarioAtual(TPessoaUsuario pessoa);
    static std::optional<TDadosPessoa> PessoaEmpresa(const QString& EmpresaID);
    static void SetPessoaEmpresa(TPessoaEmpresa pessoa);

    // Every hook back to unset (tests).
    static void Limpar();
};
