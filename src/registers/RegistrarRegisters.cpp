#include "registers/RegistrarRegisters.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "registers/CadastroEmailUsuario.h"
#include "registers/CidadeDataClient.h"
#include "registers/ClienteDemonstracaoModule.h"
#include "registers/CustomFieldsMetadataCadastro.h"
#include "registers/DmClienteDemonstracao.h"
#include "registers/DmCustomFields.h"
#include "registers/DmLogClient.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresasSessao.h"
#include "registers/EstadoDataClient.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/ParametrosCadastro.h"
#include "registers/SMTPUtils.h"
#include "registers/ZinvoAPIEmail.h"

void RegistrarRegisters(TParamManager& Params)
{
    TParametrosCadastro::RegistrarParametros(Params);
    // The SMTP settings live in the server's store.
    if (Params.HasRemoteParams())
        TSMTPUtils::RegistrarParametros(Params);
    InstalarCadastroEmailUsuario();
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TDmLogClient::staticMetaObject))
        registro.AddClass<TDmLogClient>();
    TLookup& lookup = GetLookup();
    lookup.Registrar<TDmCustomFields>();
    lookup.Registrar<TDmPaisClient>();
    lookup.Registrar<TDmEstadoClient>();
    lookup.Registrar<TDmCidadeClient>();
    lookup.Registrar<TDmMarcador>();
    lookup.Registrar<TDmVendedor>();
    lookup.Registrar<TDmClienteDemonstracao>();
    TClienteDemonstracaoModule::Registrar();
    registro.Add<ICustomFieldsMetadata>(std::make_shared<TCustomFieldsMetadataCadastro>(), true);
    registro.Add<IEmailAPI>(std::make_shared<TZinvoAPIEmail::TServico>(), true);
    TEmpresasSessao::Instalar();
}
