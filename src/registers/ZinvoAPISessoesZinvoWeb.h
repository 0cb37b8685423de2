#pragma once

#include "shell/ZinvoAPI.h"

// The web API's "sessions": ends every web session of a user (after a password change, so a
// token taken with the old password no longer works).
class TZinvoAPISessoesZinvoWeb : public TZinvoAPI
{
public:
    using TZinvoAPI::TZinvoAPI;

    // DELETE "sessions/<UsuarioID>"; an error answer raises EValidationError with its text.
    static void InvalidarSessoes(const QString& UsuarioID);
};
