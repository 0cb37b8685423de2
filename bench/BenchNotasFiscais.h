#pragma once

#include "BenchLocalServer.h"
#include "BenchParametros.h"
#include "BenchServicos.h"
#include "invoices/RegistrarInvoices.h"
#include "registers/RegistrarRegisters.h"

#include <memory>

// The connection of the service-invoice benchmarks: logged in to the bench's server, the program's
// services in place and the invoice settings stored on the server for the head office. Once per
// program.
inline std::shared_ptr<TClientConnectionRest> conexaoNotasFiscais(TBenchLocalServer& servidor)
{
    static const std::shared_ptr<TClientConnectionRest> c = [&servidor] {
        std::shared_ptr<TClientConnectionRest> conn = servidor.conectar();
        registrarServicosBench(conn.get());
        registrarParametrosBench(conn, QStringLiteral("{3C5E7A9B-1D2F-4A6B-8C0D-2E4F6A8B0C1D}"),
                                 QStringLiteral("6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"), [](TParamManager& m) {
                                     RegistrarRegisters(m);
                                     RegistrarInvoices(m);
                                 });
        return conn;
    }();
    return c;
}
