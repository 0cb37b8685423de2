#pragma once

#include "RelatoriosVendasServerTest.h"

#include "commissions/RegistrarComissoes.h"
#include "commissions/ui/RegistrarTelasComissoes.h"
#include "sales/DmFuncaoPessoa.h"

// The plan, role and goal screens against the local server: the sales lists' fixture with the
// commission modules and screens registered as the program does, and the shared roles and plans
// read afresh for every test.
class TComissoesTelasTeste : public TRelatoriosVendasServerTest
{
protected:
    void SetUp() override
    {
        TRelatoriosVendasServerTest::SetUp();
        if (IsSkipped())
            return;
        static const bool registrado = [] {
            RegistrarComissoes(GetParamManager());
            RegistrarTelasComissoes(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
    }

    static QString funcaoVendedor() { return QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID); }
    static QString funcaoIntermediario() { return QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID); }
};
