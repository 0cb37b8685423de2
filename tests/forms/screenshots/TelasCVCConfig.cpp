// The "CVC" settings page of a store that is a master franchisee, with the invoice-file row the
// server offers; the settings live in the session.
#include "ScreenshotRegistry.h"

#include "data/ParamManager.h"
#include "imports/ui/FrameCVCConfig.h"
#include "shell/ui/ConfigItem.h"

#include <QDate>

using namespace Qt::StringLiterals;

ZINVO_SCREENSHOT(ConfigCVC, "config-cvc")
{
    TParamManager& p = GetParamManager();
    const std::pair<const char*, QVariant> valores[] = {
        {"CVC_Agencia", true},           {"CVC_Agencia_Master", true},      {"CVC_UsuarioFTP", u"loja4471"_s},
        {"CVC_SenhaFTP", u"ftp-4471"_s}, {"CVC_FTPPassivo", true},          {"CVC_ImportarNF", true},
        {"CVC_PrefixoArquivoNF", u"NF4471_"_s}, {"ImportacaoArquivoNF", true},
        {"CVC_InicioImportacaoExtratos", QDate(2026, 1, 1)}};
    for (const auto& [nome, valor] : valores) {
        const QString chave = QString::fromLatin1(nome);
        if (!p.HasParam(chave))
            p.RegisterParam(chave, QVariant(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
        p.SetParamValue(chave, valor);
    }
    auto d = std::make_unique<TFormConfigItem>();
    d->setWindowTitle(u"Configurações - CVC"_s);
    d->ColocarFrame(ConfigFrameClassOf<TFrameCVCConfig>());
    return d;
}
