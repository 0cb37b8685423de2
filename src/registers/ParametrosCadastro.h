#pragma once

#include <QString>

class TParamManager;

// The settings of the registers: where the WhatsApp send link points and the maker's own mail
// domain of the internal-use mode. Both are global and local to the machine; a value left
// empty reads as its default.
class TParametrosCadastro
{
public:
    TParametrosCadastro() = delete;

    static QString ParamHostWhatsApp() { return QStringLiteral("HostWhatsApp"); }
    static QString ParamDominioEmailInterno() { return QStringLiteral("DominioEmailInterno"); }
    static QString HostWhatsAppPadrao() { return QStringLiteral("api.whatsapp.com"); }
    static QString DominioEmailInternoPadrao() { return QStringLiteral("@zinvo.com.br"); }

    // Once at start-up; a name already registered is left as it is.
    static void RegistrarParametros(TParamManager& Params);

    static QString HostWhatsApp();
    static QString DominioEmailInterno();
};
