#pragma once

#include <QString>

#include <functional>
#include <memory>

// The logged-in user's person record as the e-mail check sees it: read by its key when made.
class IPessoaEmailUsuario
{
public:
    virtual ~IPessoaEmailUsuario() = default;
    virtual QString Email() const = 0;
    // Puts the text in the record's e-mail, posts and applies it; a refusal of the server raises.
    virtual void GravarEmail(const QString& Email) = 0;
};

// What the user's e-mail check needs of the registers library: the e-mail rules and the person
// record. The shell links no higher library, so the registers install these at start-up; while
// any is unset the check does nothing.
class TServicosEmailUsuario
{
public:
    TServicosEmailUsuario() = delete;

    using TEmailsValidos = std::function<bool(const QString& Emails)>;
    // Raises EValidationError "Endereço de e-mail inválido." for an invalid address.
    using TValidarEmails = std::function<void(const QString& Emails)>;
    using TCriarPessoa = std::function<std::unique_ptr<IPessoaEmailUsuario>(const QString& UsuarioID)>;

    static void SetEmailsValidos(TEmailsValidos Funcao);
    static void SetValidarEmails(TValidarEmails Funcao);
    static void SetCriarPessoaUsuario(TCriarPessoa Funcao);

    static bool Instalado();
    static bool EmailsValidos(const QString& Emails);
    // Nothing while unset.
    static void ValidarEmails(const QString& Emails);
    // Null while unset.
    static std::unique_ptr<IPessoaEmailUsuario> CriarPessoaUsuario(const QString& UsuarioID);

    // Every hook back to unset (tests).
    static void Limpar();
};
