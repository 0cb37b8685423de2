#pragma once

#include "finance/DadosBancosVO.h"

#include <memory>

// The bank-billing service's catalogue, loaded once per object (an unanswered load is asked
// again by the next call). The billing library implements it; the billing accounts here take a
// fresh one for every load through NovoDadosBancos.
class IDadosBancos
{
public:
    static constexpr const char* IID = "{E7529B8C-E559-4BA9-AC13-8AF7037DF364}";
    virtual ~IDadosBancos() = default;

    virtual void Carregar() = 0;
    // The bank of exactly that code, owned by the object; null when absent or nothing loaded.
    virtual const TBancoVO* ObterDadosDoBanco(const QString& CodigoBanco) = 0;
    // The loaded list (loading first); null when nothing could be loaded.
    virtual const TListaBancosVO* GetListaBancos() = 0;
};

// Registered in TAppRegistry under IDadosBancos's id by the billing library.
class IDadosBancosFabrica
{
public:
    virtual ~IDadosBancosFabrica() = default;
    virtual std::unique_ptr<IDadosBancos> Criar() = 0;
};

// A new catalogue object; null when the billing library is not there (no service, no options).
std::unique_ptr<IDadosBancos> NovoDadosBancos();
