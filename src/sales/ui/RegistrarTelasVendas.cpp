#include "sales/ui/RegistrarTelasVendas.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "finance/ui/AlterarTaxasCCComissoesIntf.h"
#include "sales/ui/BaseVendaModule.h"
#include "sales/ui/DmNavioRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormAlterarTaxasCCComissoes.h"
#include "sales/ui/FrameConfigCategorias.h"
#include "sales/ui/FrameConfigVendas.h"

namespace {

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
    TAppRegistry& registro = TAppRegistry::Instance();
    registro.Add<IAlterarTaxasCCComissoes>(std::make_shared<TAlterarTaxasCCComissoes>(), true);
    // The settings pages of the sales module and of the supplier invoices, named by class.
    if (!registro.FindClass(TFrameConfigVendas::staticMetaObject))
        registro.AddClass<TFrameConfigVendas>();
    if (!registro.FindClass(TFrameConfigRecebimento::staticMetaObject))
        registro.AddClass<TFrameConfigRecebimento>();
    if (!registro.FindClass(TFrameConfigFechamentoFornecedor::staticMetaObject))
        registro.AddClass<TFrameConfigFechamentoFornecedor>();
}
