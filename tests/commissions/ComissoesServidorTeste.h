#pragma once

#include "FinanceServerTest.h"

#include "commissions/RegistrarComissoes.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "sales/BaseVendaDataClient.h"

// Commissions against the local server: the finance fixture (the demo customer's settings store,
// the head office) with the sale value catalogue and the commission settings registered once.
class TComissoesServerTest : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        if (IsSkipped())
            return;
        // The entries name who registered them.
        registrarUsuarioDemo(connection());
        static const bool registrado = [] {
            GetLookup().Registrar<TDmBaseVendaClient>();
            RegistrarComissoes(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
    }
};
