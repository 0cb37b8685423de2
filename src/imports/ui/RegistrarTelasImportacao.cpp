#include "imports/ui/RegistrarTelasImportacao.h"

#include "data/AppRegistry.h"
#include "imports/ClassesIntegracao.h"
#include "imports/ui/CVCExtratoModule.h"
#include "imports/ui/FormBaseIntegracaoAereo.h"
#include "imports/ui/FormBaseIntegracaoArquivoCon.h"
#include "imports/ui/FormBaseIntegracaoLocalizadorVendaCon.h"
#include "imports/ui/FormBaseIntegracaoPeriodoLocalizadorCon.h"
#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"
#include "imports/ui/FormCVCImportacao.h"
#include "imports/ui/FormFechamentoExtratoCVC.h"
#include "imports/ui/FormFechamentoExtratoCVCMaster.h"
#include "imports/ui/FormIntegracaoUsuarioMan.h"
#include "imports/ui/FrameCVCConfig.h"
#include "imports/ui/ImportacaoVenda.h"
#include "imports/ui/IntegracaoModule.h"
#include "imports/ui/ProcessoImportacaoVisual.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/UsuarioIntegracaoDataClient.h"
#include "registers/ui/PessoaMan.h"

#include <memory>

void RegistrarTelasImportacao()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    for (const QMetaObject* classe : {&TFormBaseIntegracaoPeriodoVendaCon::staticMetaObject, &TFormIntegracaoUsuarioMan::staticMetaObject,
                                      &TFormCVCImportacao::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    TCVCExtratoModule::Registrar();
    TCVCExtratoMasterModule::Registrar();
    TConferenciaDepositoModule::Registrar();
    // "&Integrações" of "&Cadastros": configurations and web-API access tokens.
    TIntegracaoModule::Registrar();
    // The closing screens of the catalogue's entries, by name; the store's first, since a lookup
    // by class also answers its descendants.
    for (const QMetaObject* classe :
         {&TFormFechamentoExtratoCVC::staticMetaObject, &TFormFechamentoExtratoCVCMaster::staticMetaObject})
        if (!registro.FindClassByName(QString::fromLatin1(classe->className())))
            registro.AddClass(*classe);
    // The settings dialog finds its "CVC" page by class name.
    if (!registro.FindClass(TFrameCVCConfig::staticMetaObject))
        registro.AddClass<TFrameCVCConfig>();
    // The query screens descend from one another: named in a list of their own.
    for (const QMetaObject* classe :
         {&TFormBaseIntegracaoPeriodoVendaCon::staticMetaObject, &TFormBaseIntegracaoAereo::staticMetaObject,
          &TFormBaseIntegracaoLocalizadorVendaCon::staticMetaObject,
          &TFormBaseIntegracaoPeriodoLocalizadorCon::staticMetaObject, &TFormBaseIntegracaoArquivoCon::staticMetaObject})
        TClassesIntegracao::Registrar(*classe);
    // The server-defined integrations import through the interactive process.
    TProcessoImportacaoVisual::Registrar();
    // The sale editor's imports.
    if (!registro.TryGet<IImportacaoVenda>())
        registro.Add<IImportacaoVenda>(std::make_shared<TImportacaoVenda>());
    // The person editor's logins of the integrations that log in with each user's own login.
    TFormPessoaMan::ListarIntegracoes = &TImportacaoVenda::IntegracoesComLoginPorUsuario;
    TFormPessoaMan::EditarLoginIntegracao = [](TDmPessoaClient& Pessoa, const QString& IntegracaoID) {
        TDmPessoaUsuario* usuario = Pessoa.Usuario();
        if (!usuario || !usuario->FUsuarioIntegracao)
            return;
        TDmUsuarioIntegracao& logins = *usuario->FUsuarioIntegracao;
        if (logins.Localizar(IntegracaoID))
            TUsuarioIntegracao::AlterarUsuario(IntegracaoID, logins);
        else
            TUsuarioIntegracao::AdicionarUsuario(IntegracaoID, logins);
    };
}
