// Pictures of the NFS-e settings frames of the engine and the ABRASF family, as the settings
// dialog shows them for a city.
#include "ScreenshotRegistry.h"

#include "forms/ui/ImageComboBox.h"
#include "nfse/ui/FramesNFEConfig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

ZINVO_SCREENSHOT(NFSeFrameAbrasfWebservice, "nfse-config-abrasf-webservice")
{
    auto f = std::make_unique<TFrameNFEAbrasfConfigWebservice>();
    f->ComboRegimeTributacao->setValue(u"6"_s);
    f->cbSimples->setChecked(true);
    f->EditCodigoTributacaoMunicipio->setText(u"790110"_s);
    f->EditCodigoCNAE->setText(u"7911200"_s);
    f->MemoOutrasInformacoes->setPlainText(u"Serviços de agenciamento de viagens."_s);
    f->EditCodigoServico->setText(u"09.02"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/ws/nfse.asmx"_s);
    f->resize(560, 300);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameGinfes, "nfse-config-ginfes")
{
    auto f = std::make_unique<TFrameNFEGinfesConfig>();
    f->ComboRegimeTributacao->setValue(u"1"_s);
    f->EditURL->setText(u"https://producao.ginfes.exemplo.br/ServiceGinfesImpl"_s);
    f->EditCodigoServico->setText(u"0902"_s);
    f->EditCodigoAtividade->setText(u"7911200"_s);
    f->resize(560, 240);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameExportacaoWebService, "nfse-config-exportacao-webservice")
{
    auto f = std::make_unique<TFrameNFEBaseExportacaoWebServiceConfig>();
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/ws"_s);
    f->EditCodigoAtividade->setText(u"123456789"_s);
    f->resize(520, 120);
    return f;
}
