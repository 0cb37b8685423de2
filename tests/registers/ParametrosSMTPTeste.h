#pragma once

#include "ConexaoDemo.h"
#include "ParametrosSMTPSessao.h"

#include "data/DataSetParams.h"
#include "data/ParamDataClient.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"
#include "registers/SMTPUtils.h"
#include "shell/ApplyClientDataSet.h"

#include <QUuid>

// The program's own settings (GetParamManager) over the demo customer's server store, for a
// company of this test run, with the SMTP settings registered as the program registers them.
inline TParamManager& parametrosSMTP()
{
    static const bool registrado = [] {
        TParamManager& m = GetParamManager();
        SetParamCipherKey(QStringLiteral("{2C9F6B1E-7D4A-4E3B-9C8D-5A1F0E2B3C4D}"));
        TDataSetParams::Registrar(m, [](TClientDataSet& ds) {
            if (TApplyClientDataSet::Aplicar(conexaoDemo(), {&ds}, 0) != 0)
                throw EValidationError(QStringLiteral("parâmetro recusado pelo servidor"));
        });
        m.SetCompanyID(QUuid::createUuid().toString(QUuid::WithoutBraces));
        m.SetUserID(conexaoDemo().UsuarioID());
        TSMTPUtils::RegistrarParametros(m);
        static_cast<TDataSetParams*>(m.RemoteParams())
            ->DmParamClient()
            .cdsParam()
            .setClientConnection(std::shared_ptr<IClientConnection>(&conexaoDemo(), [](IClientConnection*) {}));
        return true;
    }();
    Q_UNUSED(registrado);
    return GetParamManager();
}

// The company's server is the peer on loopback, without login or TLS; no personal server; the
// sender is Ana.
inline void apontarParaPar(int porta)
{
    TParamManager& p = parametrosSMTP();
    for (const QString& n : {TSMTPUtils::ParamHostUsuario, TSMTPUtils::ParamUsuarioUsuario})
        p.SetParamValue(n, QString());
    for (const QString& n : {TSMTPUtils::ParamAut, TSMTPUtils::ParamSSL, TSMTPUtils::ParamAutUsuario,
                             TSMTPUtils::ParamSSLUsuario})
        p.SetParamValue(n, false);
    p.SetParamValue(TSMTPUtils::ParamHost, QStringLiteral("127.0.0.1"));
    p.SetParamValue(TSMTPUtils::ParamPorta, porta);
    p.SetParamValue(TSMTPUtils::ParamRemetenteUsuario, QStringLiteral("ana@agencia.com.br"));
    p.SetParamValue(TSMTPUtils::ParamRemetenteNomeUsuario, QStringLiteral("Ana Freitas"));
}
