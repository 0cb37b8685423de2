#pragma once

#include "finance/DadosBancosIntf.h"

#include <optional>

// The bank-billing service's catalogue, asked for once while the object lives; a blank answer
// is asked again by the next call. Service errors raise with the service's own text.
class TDadosBancos : public IDadosBancos
{
public:
    void Carregar() override;
    const TBancoVO* ObterDadosDoBanco(const QString& CodigoBanco) override;
    const TListaBancosVO* GetListaBancos() override;

private:
    std::optional<TListaBancosVO> FListaBancos;
};
