/*
 * Registers what the sales screens offer to the rest of the program: shared lookup modules, form
 * and settings classes that can be found by class, the product forms by type, and a service behind
 * an interface. It is meant to run at start-up, before a screen asks for any of these.
 */
#include "sales/ui/RegistrarTelasVendas.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "finance/ui/AlterarTaxasCCComissoesIntf.h"
#include "data/ParamManager.h"
#include "sales/ui/BaseVendaModule.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/FormBaseProdutoVendaMan.h"
#include "sales/ui/FrameProdutoVendaConfig.h"
#include "sales/ui/DmNavioRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormAlterarTaxasCCComissoes.h"
#include "sales/ui/FrameConfigCategorias.h"
#include "sales/ui/FrameConfigVendas.h"
#include "sales/ui/FormVendaMan.h"
#include "sales/ui/ProdutoVendaHelper.h"

namespace {

// Adapter without state: code that knows only the interface reaches the form's static method
// through it.
class TAlterarTaxasCCComissoes : public IAlterarTaxasCCComissoes
{
public:
    bool Alterar(const QString& VendaID, const QString& VendaProdutoID, QWidget* Owner) override
    {
        return TFormAlterarTaxasCCComissoes::Alterar(VendaID, VendaProdutoID, Owner);
    }
};

} // namespace

void RegistrarTelasVendas()
{
    GetLookup().Registrar<TDmNavioRepositorio>();
    GetLookup().Registrar<TDmVendaRepositorio>();
    TBaseVendaModule::Registrar();
    GetLookup().Registrar<TDmProdutoRepositorio>();
    TAppRegistry& registro = TAppRegistry::Instance();
    // The product form and its settings page, and the settings pages of the sales module and of the
    // supplier invoices, named by class.
    for (const QMetaObject* classe :
         {&TFormBaseProdutoVendaMan::staticMetaObject, &TFormVendaMan::staticMetaObject, &TFrameProdutoVendaConfig::staticMetaObject,
          &TFrameConfigVendas::staticMetaObject, &TFrameConfigRecebimento::staticMetaObject,
          &TFrameConfigFechamentoFornecedor::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    // These forms go into the helper's own table, not the class registry above; until this runs,
    // product lines open in the base form.
    TProdutoVendaHelper::RegistrarFormularios();
    // Without the server store the parameter would be registered for the session only, and the
    // later registration on saving would keep that scope.
    if (GetParamManager().HasRemoteParams())
        TFrameProdutoVendaConfig::RegistrarParametros(GetParamManager());
    registro.Add<IAlterarTaxasCCComissoes>(std::make_shared<TAlterarTaxasCCComissoes>(), true);
}
