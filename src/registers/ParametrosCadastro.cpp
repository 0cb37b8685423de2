/*
 * Registers the settings with their defaults and reads them back. RegistrarParametros must run
 * before the values can be changed from their defaults, but the readers also work earlier: they
 * fall back to the default for a name not registered. Local settings are always registered, the
 * remote ones only when a remote store exists.
 */
#include "registers/ParametrosCadastro.h"

#include "data/Ajuda.h"
#include "data/ParamManager.h"

namespace {

// Gives the default in two cases: the name is unknown, or its value is blank. A value of three
// spaces is trimmed to nothing and so counts as blank; surrounding spaces are dropped from any
// other value.
QString valor(const QString& nome, const QString& padrao)
{
    const TParamManager& params = GetParamManager();
    if (!params.HasParam(nome))
        return padrao;
    const QString v = params.GetParamValue(nome).toString().trimmed();
    return v.isEmpty() ? padrao : v;
}

} // namespace

void TParametrosCadastro::RegistrarParametros(TParamManager& Params)
{
    // Pairs each name with its default. The remote-assistance command has an empty one, so it does
    // nothing until somebody sets it.
    for (const auto& [nome, padrao] : {std::pair{ParamHostWhatsApp(), HostWhatsAppPadrao()},
                                       std::pair{ParamDominioEmailInterno(), DominioEmailInternoPadrao()},
                                       std::pair{ParamEnderecoServicoCEP(), EnderecoServicoCEPPadrao()},
                                       std::pair{ParamEnderecoPortalBoleto(), EnderecoPortalBoletoPadrao()},
                                       std::pair{ParamEnderecoSite(), EnderecoSitePadrao()},
                                       std::pair{ParamEnderecoAjuda(), TAjuda::EnderecoPadrao},
                                       std::pair{ParamComandoAcessoRemoto(), QString()}})
        if (!Params.HasParam(nome))
            Params.RegisterParam(nome, padrao, TParamSystemScope::ssGlobal, TParamPersistenceScope::psLocal);
    // Everything below is kept remotely, so without that store these names stay unregistered.
    if (!Params.HasRemoteParams())
        return;
    // Repeats the check for an existing name and leaves only the scope to vary: company for most,
    // user for the automatic bug report.
    const auto remoto = [&Params](const QString& nome, const QVariant& padrao, TParamSystemScope escopo) {
        if (!Params.HasParam(nome))
            Params.RegisterParam(nome, padrao, escopo, TParamPersistenceScope::psRemote);
    };
    remoto(ParamHabilitarDashboard(), true, TParamSystemScope::ssCompany);
    remoto(ParamNaoPerguntarExportarDetalhes(), false, TParamSystemScope::ssCompany);
    remoto(ParamExportarDetalhes(), false, TParamSystemScope::ssCompany);
    remoto(ParamEnviarBugReportAutomaticamente(), true, TParamSystemScope::ssUser);
    // A null default lets a reader tell a text never set from one set to empty.
    remoto(ParamTextoRecibo(), QVariant(), TParamSystemScope::ssCompany);
    remoto(ParamTextoAutorizacaoDebito(), QVariant(), TParamSystemScope::ssCompany);
}

QString TParametrosCadastro::EnderecoPortalBoleto()
{
    return valor(ParamEnderecoPortalBoleto(), EnderecoPortalBoletoPadrao());
}

QString TParametrosCadastro::EnderecoSite() { return valor(ParamEnderecoSite(), EnderecoSitePadrao()); }

// Does not use valor, as there is no default to fall back on: an unknown name and a blank value
// both give an empty string.
QString TParametrosCadastro::ComandoAcessoRemoto()
{
    const TParamManager& params = GetParamManager();
    return params.HasParam(ParamComandoAcessoRemoto()) ? params.GetParamValue(ParamComandoAcessoRemoto()).toString().trimmed()
                                                        : QString();
}

QString TParametrosCadastro::HostWhatsApp() { return valor(ParamHostWhatsApp(), HostWhatsAppPadrao()); }

QString TParametrosCadastro::DominioEmailInterno()
{
    return valor(ParamDominioEmailInterno(), DominioEmailInternoPadrao());
}

QString TParametrosCadastro::EnderecoServicoCEP() { return valor(ParamEnderecoServicoCEP(), EnderecoServicoCEPPadrao()); }
