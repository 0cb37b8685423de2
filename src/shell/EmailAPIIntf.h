#pragma once

#include "shell/DadosEmail.h"

// E-mail handed to the web API, which mails it itself (task notices, user invitations). The
// registers library registers the implementation in TAppRegistry at start-up.
class IEmailAPI
{
public:
    static constexpr const char* IID = "{6C1B7A52-3E0D-4B8F-9A21-5D7E4C9F0B13}";
    virtual ~IEmailAPI() = default;

    // Returns when the API has answered; raises EValidationError on a failed answer.
    virtual void Enviar(const TDadosEmail& Email) = 0;
};
