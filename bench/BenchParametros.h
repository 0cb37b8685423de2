#pragma once

#include "data/DataSetParams.h"
#include "data/ParamDataClient.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "platform/ClientDataSet.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"

#include <functional>
#include <memory>

// The settings as the program has them: stored on the server through conn, for the company, with
// the libraries' settings registered by registrar. Once per program.
inline void registrarParametrosBench(const std::shared_ptr<TClientConnectionRest>& conn, const QString& chaveCifra,
                                     const QString& empresa, const std::function<void(TParamManager&)>& registrar)
{
    TParamManager& m = GetParamManager();
    SetParamCipherKey(chaveCifra);
    TDataSetParams::Registrar(m, [conn](TClientDataSet& ds) {
        if (TApplyClientDataSet::Aplicar(*conn, {&ds}, 0) != 0)
            throw Exception(QStringLiteral("parâmetro recusado pelo servidor"));
    });
    m.SetCompanyID(empresa);
    m.SetUserID(conn->UsuarioID());
    registrar(m);
    static_cast<TDataSetParams*>(m.RemoteParams())->DmParamClient().cdsParam().setClientConnection(conn);
}
