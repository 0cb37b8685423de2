#pragma once

#include <QString>

// The password rule of the registers library, attached to one password edit. Both checks raise
// EValidationError on that edit.
class IValidadorSenha
{
public:
    virtual ~IValidadorSenha() = default;

    virtual void ValidarSenha() = 0;
    // The password must not equal the user's login.
    virtual void ValidarSenhaIgualUsuario(const QString& Login) = 0;
};
