#include "registers/RegistrarRegisters.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "registers/CustomFieldsMetadataCadastro.h"
#include "registers/DmCustomFields.h"
#include "registers/DmLogClient.h"
#include "registers/EmpresasSessao.h"
#include "registers/ParametrosCadastro.h"
#include "registers/SMTPUtils.h"
#include "registers/ZinvoAPIEmail.h"

void RegistrarRegisters(TParamManager& Params)
{
    TParametrosCadastro::RegistrarParametros(Params);
    // The SMTP settings live in the server's store.
    if (Params.HasRemoteParams())
        TSMTPUtils::RegistrarParametros(Params);
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TDmLogClient::staticMetaObject))
        registro.AddClass<TDmLogClient>();
    GetLookup().Registrar<TDmCustomFields>();
    registro.Add<ICustomFieldsMetadata>(std::make_shared<TCustomFieldsMetadataCadastro>(), true);
    registro.Add<IEmailAPI>(std::make_shared<TZinvoAPIEmail::TServico>(), true);
    TEmpresasSessao::Instalar();
}
