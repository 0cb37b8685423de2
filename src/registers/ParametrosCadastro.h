#pragma once

#include <QString>

class TParamManager;

// The settings of the registers: where the WhatsApp send link points, the maker's own mail
// domain of the internal-use mode and the postal-code service's address (scheme and host, the
// lookup adds "/ws/<code>/json/"). All are global and local to the machine; a value left empty
// reads as its default.
class TParametrosCadastro
{
public:
    TParametrosCadastro() = delete;

    static QString ParamHostWhatsApp() { return QStringLiteral("HostWhatsApp"); }
    static QString ParamDominioEmailInterno() { return QStringLiteral("DominioEmailInterno"); }
    static QString HostWhatsAppPadrao() { return QStringLiteral("api.whatsapp.com"); }
    static QString DominioEmailInternoPadrao() { return QStringLiteral("@zinvo.com.br"); }
    static QString ParamEnderecoServicoCEP() { return QStringLiteral("EnderecoServicoCEP"); }
    static QString EnderecoServicoCEPPadrao() { return QStringLiteral("https://cep.zinvo.com.br"); }

    // Once at start-up; a name already registered is left as it is.
    static void RegistrarParametros(TParamManager& Params);

    static QString HostWhatsApp();
    static QString DominioEmailInterno();
    static QString EnderecoServicoCEP();
};
