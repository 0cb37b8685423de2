#pragma once

#include "shell/DadosEmail.h"
#include "shell/EmailAPIIntf.h"
#include "shell/ZinvoAPI.h"

#include <nlohmann/json.hpp>

// The web API's "send_email": one message to one recipient. In internal-use mode only
// recipients of the maker's own mail domain (a setting) are sent to.
class TZinvoAPIEmail : public TZinvoAPI
{
public:
    explicit TZinvoAPIEmail(std::shared_ptr<TRestClientZinvo> RestClient = nullptr);

    // A client for one message.
    static void Enviar(const TDadosEmail& Email);
    // Anything but 200 raises EValidationError "Código de resposta inválido: %d".
    void EnviarEmail(const TDadosEmail& Dados);

    // The request body: {"mail": {reply_to_name, reply_to_email, to_name, to_email, subject,
    // message, HTML}}.
    static nlohmann::ordered_json Corpo(const TDadosEmail& Dados);

    // IEmailAPI over this class, for TAppRegistry.
    class TServico : public IEmailAPI
    {
    public:
        void Enviar(const TDadosEmail& Email) override { TZinvoAPIEmail::Enviar(Email); }
    };

protected:
    // The answer's code is judged by EnviarEmail, not the API's error text.
    void LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta) override;
};
