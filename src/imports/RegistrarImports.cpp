#include "imports/RegistrarImports.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "imports/CVCUtils.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/DmExtratoCVC.h"
#include "imports/DmFaturaFornecedorCVCClient.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/ZinvoAPIImportador.h"
#include "imports/ZinvoAPIIntegracoes.h"
#include "shell/GanchosShell.h"

void RegistrarImports()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TZinvoAPIImportador::staticMetaObject))
        registro.AddClass<TZinvoAPIImportador>();
    // The catalogue's integrations register names its data client; the configurations are also
    // the shared lookup the imports read.
    if (!registro.FindClass(TDmIntegracaoDataClient::staticMetaObject))
        registro.AddClass<TDmIntegracaoDataClient>();
    if (!GetLookup().ClassesRegistradas().contains(&TDmIntegracaoDataClient::staticMetaObject))
        GetLookup().Registrar<TDmIntegracaoDataClient>();
    // The CVC franchise: its settings, the shared movement types and the person setting kept
    // for every company the user enters.
    TCVCUtils::RegistrarParametros(GetParamManager());
    for (const QMetaObject* m : {&TDmCVCTipoMovimento::staticMetaObject, &TDmCVCArquivo::staticMetaObject,
                                &TDmExtratoCVC::staticMetaObject, &TDmRecibosCadastradosCVC::staticMetaObject})
        if (!registro.FindClass(*m))
            registro.AddClass(*m);
    if (!GetLookup().ClassesRegistradas().contains(&TDmCVCTipoMovimento::staticMetaObject))
        GetLookup().Registrar<TDmCVCTipoMovimento>();
    // The supplier-invoice screen of the CVC stores takes its generation client by name.
    TDmFaturaFornecedorCVCClient::Registrar();
    if (TGanchosShell::Quantidade(TGanchosShell::grRegistrarIntegracoes) == 0)
        TGanchosShell::Adicionar(TGanchosShell::grRegistrarIntegracoes, [] { RegistrarIntegracoes(); });
    if (TGanchosShell::Quantidade(TGanchosShell::grConfigurarParametroPessoaCVC) == 0)
        TGanchosShell::Adicionar(TGanchosShell::grConfigurarParametroPessoaCVC, &TCVCUtils::ConfigurarParametroPessoaCVC);
}
