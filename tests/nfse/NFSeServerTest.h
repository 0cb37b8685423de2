#pragma once

#include "NotasFiscaisServerTest.h"
#include "nfse/RegistrarNFSe.h"

// The service invoices on the local server with the engine's settings registered.
class TNFSeServerTest : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarNFSe(GetParamManager());
    }
};
