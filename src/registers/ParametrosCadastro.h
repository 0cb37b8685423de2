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

    // The general page of the settings dialog and the printed texts of a sale (server store).
    static QString ParamHabilitarDashboard() { return QStringLiteral("HabilitarDashboard"); }
    static QString ParamNaoPerguntarParaFechar() { return QStringLiteral("NaoPerguntarParaFechar"); }
    static QString ParamNaoPerguntarExportarDetalhes() { return QStringLiteral("NaoPerguntarExportarDetalhes"); }
    static QString ParamExportarDetalhes() { return QStringLiteral("ExportarDetalhes"); }
    static QString ParamEnviarBugReportAutomaticamente() { return QStringLiteral("EnviarBugReportAutomaticamente"); }
    static QString ParamTextoRecibo() { return QStringLiteral("TextoRecibo"); }
    static QString ParamTextoAutorizacaoDebito() { return QStringLiteral("TextoAutorizacaoDebito"); }
    // The help menu's addresses and the remote-assistance command (local, global); an empty
    // command hides "Acesso Remoto".
    static QString ParamEnderecoPortalBoleto() { return QStringLiteral("EnderecoPortalBoleto"); }
    static QString EnderecoPortalBoletoPadrao() { return QStringLiteral("https://boletos.zinvo.com.br"); }
    static QString ParamEnderecoSite() { return QStringLiteral("EnderecoSiteZinvo"); }
    static QString EnderecoSitePadrao() { return QStringLiteral("https://www.zinvo.com.br"); }
    static QString ParamEnderecoAjuda() { return QStringLiteral("EnderecoAjuda"); }
    static QString ParamComandoAcessoRemoto() { return QStringLiteral("ComandoAcessoRemoto"); }

    // Once at start-up; a name already registered is left as it is. The server-stored ones only
    // while the settings have a server store.
    static void RegistrarParametros(TParamManager& Params);

    static QString HostWhatsApp();
    static QString DominioEmailInterno();
    static QString EnderecoServicoCEP();
    static QString EnderecoPortalBoleto();
    static QString EnderecoSite();
    static QString ComandoAcessoRemoto();
};
