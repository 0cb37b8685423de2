#include "registers/ParametrosCadastro.h"

#include "data/ParamManager.h"

namespace {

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
    for (const auto& [nome, padrao] : {std::pair{ParamHostWhatsApp(), HostWhatsAppPadrao()},
                                       std::pair{ParamDominioEmailInterno(), DominioEmailInternoPadrao()},
                                       std::pair{ParamEnderecoServicoCEP(), EnderecoServicoCEPPadrao()}})
        if (!Params.HasParam(nome))
            Params.RegisterParam(nome, padrao, TParamSystemScope::ssGlobal, TParamPersistenceScope::psLocal);
}

QString TParametrosCadastro::HostWhatsApp() { return valor(ParamHostWhatsApp(), HostWhatsAppPadrao()); }

QString TParametrosCadastro::DominioEmailInterno()
{
    return valor(ParamDominioEmailInterno(), DominioEmailInternoPadrao());
}

QString TParametrosCadastro::EnderecoServicoCEP() { return valor(ParamEnderecoServicoCEP(), EnderecoServicoCEPPadrao()); }
