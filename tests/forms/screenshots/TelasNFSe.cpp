// Pictures of the NFS-e settings frames of the engine and the ABRASF family, as the settings
// dialog shows them for a city, and of the certificate chooser.
#include "ScreenshotRegistry.h"
#include "forms/MemoryCredentialStore.h"
#include "nfse/ACTeste.h"

#include "forms/ui/ImageComboBox.h"
#include "nfse/ui/FormSelecaoCertificado.h"
#include "nfse/ui/FrameNFECentiConfig.h"
#include "nfse/ui/FrameNFEConfigCaboFrio.h"
#include "nfse/ui/FrameNFEDSFWebConfig.h"
#include "nfse/ui/FrameNFEIssWebConfig.h"
#include "nfse/ui/FrameConfigConam.h"
#include "nfse/ui/FrameNFELondrinaConfig.h"
#include "nfse/ui/FrameNFERlzConfig.h"
#include "nfse/ui/FrameNFESimplissConfig.h"
#include "forms/ui/DateEditNulo.h"
#include "nfse/ui/FrameNFEThemaConfig.h"
#include "nfse/ui/FramesNFEConfig.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

// Creates one settings frame per picture, without the dialog around it, and writes sample values
// straight into its widgets before returning it. No settings are loaded or saved in these
// functions, so what is seen is what is set here, and each frame gets a fixed size because no
// dialog lays it out. The certificate picture works differently: it first builds a small
// certificate store on disk and then opens the chooser over it.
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

ZINVO_SCREENSHOT(NFSeFrameThema, "nfse-config-thema")
{
    auto f = std::make_unique<TFrameNFEThemaConfig>();
    // The combo is given a value as text, not a position in its list, so reordering the items
    // would not change what is chosen.
    f->ComboRegimeTributacao->setValue(u"6"_s);
    f->cbSimples->setChecked(true);
    // Set in this picture alone, and the frame is made 30 pixels taller than the one above.
    f->EditNaturezaOperacao->setText(u"50"_s);
    f->EditCodigoTributacaoMunicipio->setText(u"790110"_s);
    f->EditCodigoCNAE->setText(u"7911200"_s);
    f->MemoOutrasInformacoes->setPlainText(u"Serviços de agenciamento de viagens."_s);
    f->EditCodigoServico->setText(u"09.02"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/nfse-ws"_s);
    f->resize(560, 330);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameGinfes, "nfse-config-ginfes")
{
    auto f = std::make_unique<TFrameNFEGinfesConfig>();
    f->ComboRegimeTributacao->setValue(u"1"_s);
    f->EditURL->setText(u"https://producao.ginfes.exemplo.br/ServiceGinfesImpl"_s);
    // This frame gets the service code without a point, "0902", where others get "09.02". The
    // codes are text, so the leading zero stays.
    f->EditCodigoServico->setText(u"0902"_s);
    f->EditCodigoAtividade->setText(u"7911200"_s);
    f->resize(560, 240);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameNotaControl, "nfse-config-notacontrol")
{
    auto f = std::make_unique<TFrameNFENotaControlConfig>();
    f->ComboRegimeTributacao->setValue(u"4"_s);
    // The same digits go into the municipal code and the CNAE, which are separate fields and are
    // both filled.
    f->EditCodigoTributacaoMunicipio->setText(u"7911200"_s);
    f->EditCodigoCNAE->setText(u"7911200"_s);
    f->EditCodigoServico->setText(u"9"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/servicos.asmx"_s);
    f->CheckBoxUtilizarValorTotalServico->setChecked(true);
    f->resize(560, 320);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameGoiania, "nfse-config-goiania")
{
    auto f = std::make_unique<TFrameNFEGoianiaConfig>();
    f->ComboRegimeTributacao->setValue(u"3"_s);
    f->cbSimples->setChecked(true);
    // Nine digits here, where other frames get six or seven. The sample shows the longer form of
    // the code.
    f->EditCodigoTributacaoMunicipio->setText(u"791120000"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/ws/nfse.asmx"_s);
    f->resize(560, 240);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameIssWeb, "nfse-config-issweb")
{
    auto f = std::make_unique<TFrameNFEIssWebConfig>();
    f->ComboRegimeTributacao->setValue(u"6"_s);
    f->EditCodigoTributacaoMunicipio->setText(u"790110"_s);
    f->EditCodigoCNAE->setText(u"7911200"_s);
    f->EditCodigoServico->setText(u"09.02"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/issweb"_s);
    // This frame also asks for a user and a password, so both are filled and the height grows to
    // 380.
    f->EditUsuario->setText(u"agencia.modelo"_s);
    f->EditSenha->setText(u"senha-de-exemplo"_s);
    f->resize(560, 380);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameCenti, "nfse-config-centi")
{
    auto f = std::make_unique<TFrameNFECentiConfig>();
    f->ComboRegimeTributacao->setValue(u"1"_s);
    f->cbSimples->setChecked(true);
    f->EditCodigoTributacaoMunicipio->setText(u"790110"_s);
    f->EditCodigoCNAE->setText(u"7911200"_s);
    f->EditCodigoServico->setText(u"09.02"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/centi/ServiceNfse.svc"_s);
    // Filled like the frame above with the same sample login, with the Simples box ticked as well.
    f->EditUsuario->setText(u"agencia.modelo"_s);
    f->EditSenha->setText(u"senha-de-exemplo"_s);
    f->resize(560, 380);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameExportacaoWebService, "nfse-config-exportacao-webservice")
{
    auto f = std::make_unique<TFrameNFEBaseExportacaoWebServiceConfig>();
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/ws"_s);
    f->EditCodigoAtividade->setText(u"123456789"_s);
    // Just two fields are filled, so a height of 120 is enough.
    f->resize(520, 120);
    return f;
}

ZINVO_SCREENSHOT(NFSeSelecaoCertificado, "nfse-selecao-certificado")
{
    // Two company certificates of a throwaway authority, in a store of their own.
    static TACTeste ac("AC Exemplo de Certificação");
    // Static, like the authority above, so the folder outlives this function. The chooser that is
    // returned works on the store inside it, and the folder is removed when the program ends.
    static QTemporaryDir pasta;
    // The credentials go to a store in memory, so the picture leaves nothing in the credential
    // store of the machine. The shared pointer lets the chooser hold the repository after this
    // function returns.
    auto repositorio = std::make_shared<TRepositorioCertificados>(QDir(pasta.path()).filePath(u"store"_s),
                                                                   std::make_shared<TMemoryCredentialStore>());
    // The authorities' folder must exist before a file can be written into it. mkpath creates
    // missing parents too and also succeeds when the folder is already there.
    QDir().mkpath(repositorio->PastaAutoridades());
    // The authority's own certificate is placed in the store before the certificates it issued are
    // imported.
    ac.GravarPEM(QDir(repositorio->PastaAutoridades()).filePath(u"ac.pem"_s));
    // The first pair spells out its type, which fixes the type of the whole list and lets the
    // second be written with bare braces. Each pair holds the certificate's common name, with a
    // number after the colon, and its serial.
    for (const auto& [cn, serie] : {std::pair<std::string, long>{"Agência Central Viagens Ltda:11222333000181", 101},
                                    {"Agência Filial Norte Ltda:11222333000262", 102}}) {
        // The serial names the file, giving 101.pfx and 102.pfx, so the second certificate does
        // not overwrite the first.
        const QString arquivo = QDir(pasta.path()).filePath(QString::number(serie) + u".pfx"_s);
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        // The certificate is issued and packed with its key under a password. The same password
        // has to be given to Importar below.
        f.write(ac.PKCS12(ac.Emitir(cn, std::string(), serie), "senha"));
        // Closing writes out what QFile still buffers. Importar opens the file by its path, so
        // without this it could read an incomplete one.
        f.close();
        repositorio->Importar(arquivo, u"senha"_s);
    }
    // Created after both imports, so the store is complete when the chooser receives it.
    auto f = std::make_unique<TFormSelecaoCertificado>(repositorio);
    f->resize(680, 300);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameConam, "nfse-config-conam")
{
    auto f = std::make_unique<TFrameConfigConam>();
    f->EditCodigoServico->setText(u"0902"_s);
    f->CheckSimplesNacional->setChecked(true);
    // A fixed date, 1 January 2019, given together with the ticked box above so that the two
    // fields agree.
    f->EditDataAdesaoSimplesNacional->setData(QDate(2019, 1, 1));
    f->EditCodigoUsuario->setText(u"AGMODELO"_s);
    f->EditCodigoContribuinte->setText(u"123456"_s);
    f->EditURLWebservice->setText(u"https://nfse.exemplo.gov.br/sp.limeira/webservice/aws_nfe.aspx"_s);
    f->resize(560, 240);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameSimpliss, "nfse-config-simpliss")
{
    auto f = std::make_unique<TFrameNFESimplissConfig>();
    f->ComboRegimeTributacao->setValue(u"6"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/nfseservice.svc"_s);
    f->EditCodigoAtividade->setText(u"79.11"_s);
    f->CheckBoxOptanteSimplesNacional->setChecked(true);
    f->EditCodigoServico->setText(u"9.02"_s);
    f->EditSenha->setText(u"senha-de-exemplo"_s);
    // A number and not text, unlike the other fields of this frame.
    f->EditNumeroUltimoLote->setValue(37);
    f->resize(600, 300);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameCaboFrio, "nfse-config-cabofrio")
{
    auto f = std::make_unique<TFrameNFEConfigCaboFrio>();
    f->ComboRegimeTributacao->setValue(u"6"_s);
    f->EditCodigoTributacaoMunicipio->setText(u"790110"_s);
    f->EditCodigoCNAE->setText(u"7911200"_s);
    f->EditCodigoServico->setText(u"09.02"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/nfe/snissdigitalsvc.dll/soap/IuWebServiceIssDigital"_s);
    f->EditSenha->setText(u"senha123"_s);
    // The secret phrase is a field apart from the password, and this is the one frame here that
    // has it filled.
    f->EditFraseSecreta->setText(u"frase-de-exemplo"_s);
    f->resize(560, 380);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameDSF, "nfse-config-dsf-campinas")
{
    auto f = std::make_unique<TFrameNFECampinasConfig>();
    // The taxation combo takes a letter here, where the other frames with a regime combo take a
    // digit.
    f->ComboTributacao->setValue(u"T"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/WsNFe2/LoteRps.jws"_s);
    f->EditCodigoAtividade->setText(u"791120000"_s);
    f->CheckBoxOptanteSimplesNacional->setChecked(true);
    f->resize(560, 220);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameSaoLuis, "nfse-config-saoluis")
{
    auto f = std::make_unique<TFrameNFESaoLuisConfig>();
    f->ComboTributacao->setValue(u"T"_s);
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/WsNFe2/LoteRps"_s);
    f->EditCodigoAtividade->setText(u"791120000"_s);
    // Beyond the fields it shares with the frame above, this one gets a service code and a token,
    // hence the extra height.
    f->EditCodigoServico->setText(u"1234"_s);
    f->EditToken->setText(u"token-de-exemplo"_s);
    f->resize(560, 260);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameLondrina, "nfse-config-londrina")
{
    auto f = std::make_unique<TFrameNFELondrinaConfig>();
    f->CheckSimplesNacional->setChecked(true);
    f->EditCodigoServico->setText(u"0902"_s);
    f->EditURLWebservice->setText(u"https://nfse.exemplo.gov.br/ws/v1_03/sigiss_ws.php"_s);
    // The CPF is given as its eleven digits, without points or dash.
    f->EditCPF->setText(u"52998224725"_s);
    f->EditSenha->setText(u"senha-de-exemplo"_s);
    // Kept as text so that the leading zeros are not lost.
    f->EditCMC->setText(u"0012345"_s);
    f->resize(560, 240);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameRlz, "nfse-config-rlz")
{
    auto f = std::make_unique<TFrameNFERlzConfig>();
    f->EditURLWebService->setText(u"https://nfse.exemplo.gov.br/amfphp/services/RLZ/webservice/server.php"_s);
    // Access is by a key alone, so no user or password is filled in.
    f->EditChaveAcesso->setText(u"chave-de-exemplo"_s);
    f->MemoOutrasInformacoes->setPlainText(u"Pagamento antecipado"_s);
    f->EditCodigoServico->setText(u"09.02"_s);
    // The service is described in words besides its code, which the other frames here do not do.
    f->EditDescricaoServico->setText(u"Agenciamento de viagens"_s);
    f->cbSimples->setChecked(true);
    f->resize(560, 300);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameNatal, "nfse-config-natal")
{
    // No service address is filled in for this frame, unlike the other settings frames here.
    auto f = std::make_unique<TFrameNFENatalConfig>();
    f->ComboRegimeTributacao->setValue(u"6"_s);
    f->cbSimples->setChecked(true);
    f->MemoOutrasInformacoes->setPlainText(u"Serviços de agenciamento de viagens."_s);
    f->EditCodigoServico->setText(u"09.02"_s);
    f->resize(560, 260);
    return f;
}
