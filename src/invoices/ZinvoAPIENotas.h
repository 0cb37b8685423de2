#pragma once

#include "shell/ZinvoAPI.h"

#include <QString>

// The web API's refresh of the issuing company at the invoice gateway ("tax_invoices/companies").
class TZinvoAPIENotas : public TZinvoAPI
{
public:
    using TZinvoAPI::TZinvoAPI;

    // PUT without body; an error answer raises EValidationError with the composed message.
    static void AtualizarEmpresaENotas(const QString& EmpresaID);
    // Before a gateway issue: the current company's refresh while the setting AtualizarEmpresaEnotas
    // is on, which is switched off only after the refresh went through (a failure is tried again
    // next time).
    static void AtualizarEmpresaSePendente(const std::function<void(const QString&)>& MensagemProgresso = {});

protected:
    void LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta) override;
};
