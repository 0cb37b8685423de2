/*
 * Registers the SMTP settings in a given parameter manager with session persistence: empty texts,
 * switches off and port 587. It serves code that needs the settings present without a server store
 * behind them.
 */
#pragma once

#include "data/ParamManager.h"
#include "registers/SMTPUtils.h"

// The 17 SMTP settings with their defaults, kept in memory (the choice among them, screenshots).
inline void registrarSMTPSessao(TParamManager& p)
{
    // The host stands for the whole set: if it is registered, nothing is added, so a second call
    // is harmless and existing values stay.
    if (p.HasParam(TSMTPUtils::ParamHost))
        return;
    const auto s = TParamPersistenceScope::psSession;
    for (const QString& n : {TSMTPUtils::ParamHost, TSMTPUtils::ParamUsuario, TSMTPUtils::ParamSenha,
                             TSMTPUtils::ParamRemetente, TSMTPUtils::ParamRemetenteNome, TSMTPUtils::ParamHostUsuario,
                             TSMTPUtils::ParamUsuarioUsuario, TSMTPUtils::ParamSenhaUsuario,
                             TSMTPUtils::ParamRemetenteUsuario, TSMTPUtils::ParamRemetenteNomeUsuario,
                             TSMTPUtils::ParamAssinaturaEmail})
        p.RegisterParam(n, QString(), TParamSystemScope::ssCompany, s);
    for (const QString& n : {TSMTPUtils::ParamAut, TSMTPUtils::ParamSSL, TSMTPUtils::ParamAutUsuario,
                             TSMTPUtils::ParamSSLUsuario})
        p.RegisterParam(n, false, TParamSystemScope::ssCompany, s);
    for (const QString& n : {TSMTPUtils::ParamPorta, TSMTPUtils::ParamPortaUsuario})
        p.RegisterParam(n, 587, TParamSystemScope::ssCompany, s);
}
