#pragma once

#include "shell/PessoaCadastroIntf.h"
#include "shell/PessoaPorEmail.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class QWidget;

// What the user invitations and the setup assistant need of the registers library: the person
// client, the persons found by e-mail, the login and password rules, the users and companies
// lookups, the document checks and the postal-code lookup. The shell links no higher library, so
// the registers install these at start-up; tests install their own. Main thread only.
class TServicosConvite
{
public:
    TServicosConvite() = delete;

    using TCriarPessoa = std::function<std::unique_ptr<IPessoaCadastro>()>;
    using TPessoasPorEmail = std::function<QList<TPessoaPorEmail>(const QString& Email)>;
    using TTexto = std::function<QString(const QString&)>;
    using TGerarSenha = std::function<QString()>;
    using TTeste = std::function<bool(const QString&)>;
    using TAcao = std::function<void()>;
    // Starts the postal-code lookup on the address edits of a person: a valid code typed in Cep
    // fills the person's street, district and city.
    using TPesquisaCEP = std::function<void(QLineEdit* Cep, IPessoaCadastro& Pessoa, QWidget* Numero)>;

    static bool Instalado();

    // Raises EValidationError (not available in this version) while unset.
    static std::unique_ptr<IPessoaCadastro> CriarPessoa();
    static void SetCriarPessoa(TCriarPessoa Criar);
    // The persons whose e-mail is exactly that address, letter case aside; empty while unset.
    static QList<TPessoaPorEmail> PessoasPorEmail(const QString& Email);
    static void SetPessoasPorEmail(TPessoasPorEmail Procurar);

    // The login derived from a person's name (not checked for uniqueness).
    static QString GerarUsuario(const QString& Nome);
    static void SetGerarUsuario(TTexto Gerar);
    // An initial password of the password rule.
    static QString GerarSenha();
    static void SetGerarSenha(TGerarSenha Gerar);
    // Empty when the login follows the rule, else the rule's message; empty while unset.
    static QString ValidarUsuario(const QString& Login);
    static void SetValidarUsuario(TTexto Validar);
    // The shared users lookup already holds the login (letter case aside).
    static bool LoginCadastrado(const QString& Login);
    static void SetLoginCadastrado(TTeste Teste);
    // One e-mail address by the registers' address rule; while unset: holds an "@".
    static bool EmailValido(const QString& Email);
    static void SetEmailValido(TTeste Teste);
    // Empty for a valid CPF / CNPJ, else the message; empty while unset.
    static QString ValidarCPF(const QString& CPF);
    static void SetValidarCPF(TTexto Validar);
    static QString ValidarCNPJ(const QString& CNPJ);
    static void SetValidarCNPJ(TTexto Validar);

    // The shared users and companies lookups read again.
    static void AtualizarUsuarios();
    static void SetAtualizarUsuarios(TAcao Acao);
    static void AtualizarEmpresas();
    static void SetAtualizarEmpresas(TAcao Acao);

    // Nothing while unset.
    static void IniciarPesquisaCEP(QLineEdit* Cep, IPessoaCadastro& Pessoa, QWidget* Numero);
    static void SetPesquisaCEP(TPesquisaCEP Pesquisa);
    static bool PesquisaCEPInstalada();

    // Every hook back to unset (tests).
    static void Limpar();
};
