#pragma once

#include <QString>

// The rules of user names (logins) and passwords, the user name derived from a person's name
// and the generation of an initial password.
class TControleUsuarioSenha
{
public:
    TControleUsuarioSenha() = delete;

    // 5 to 50 of a-z, 0-9, "-", "_", "." (case-sensitive).
    static constexpr const char16_t* PadraoUsuario = u"^[0-9a-z\\-_.]{5,50}$";
    // 6 to 20 characters of any kind, at least one digit and one non-digit.
    static constexpr const char16_t* PadraoSenha = u"^(?=.*[\\D])(?=.*\\d)[\\D\\d]{6,20}$";
    static constexpr const char16_t* AlfabetoSenha =
        u"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.!?@&%";
    static constexpr const char16_t* SufixoUsuario = u".zinvo";

    static QString MensagemUsuario();
    static QString MensagemSenha();

    // Empty when valid, else the rule's message; they never raise.
    static QString ValidarUsuario(const QString& Usuario);
    static QString ValidarSenha(const QString& Senha);
    // Accents removed, lower case, every other character "."; ".zinvo" after a name shorter
    // than 5. Not cut, not checked for uniqueness.
    static QString GerarUsuario(const QString& Nome);
    // 10 characters drawn uniformly from AlfabetoSenha by the system's cryptographic source,
    // again until the password rule holds.
    static QString GerarSenha();
    // False for an empty text, else whether the pattern matches it.
    static bool CorrespondeExpressao(const QString& Texto, const QString& Padrao);
};
