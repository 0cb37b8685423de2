// Pictures of the commission settings pages in the settings dialog: the default categories of the
// commission entries, and the goals' closing day and value fields.
#include "ScreenshotRegistry.h"

#include "commissions/ui/FramesConfigComissao.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "registers/ui/FormConfig.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/Module.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"

using namespace Qt::StringLiterals;

// These two are declared by hand and defined in another source file, so a changed parameter list
// there shows up as a link error here.
void prepararTelasMarketing();
std::unique_ptr<TFormConfigZinvo> dialogoConfigComModulo(std::unique_ptr<TModule> Modulo, int Aba);

namespace {

// The module's id and its permission entry both use this constant; with different ids the
// permission would not belong to the module.
const QString ModuloComissoesTela = u"{E70EC801-9315-4606-AD92-6AF4CC87EA94}"_s;

class TModuloComissoesTela : public TModule
{
public:
    TModuloComissoesTela()
    {
        SetID(ModuloComissoesTela);
        SetMenuCategory(u"Funcionários"_s);
        SetMenuCaption(u"Planos de Comissão"_s);
        SetInMenu(false);
    }

protected:
    void AfterConstruction() override
    {
        TModule::AfterConstruction();
        // The pictures ask for tab 1 for Comissão and tab 2 for Metas, so reordering these
        // registrations means checking the numbers passed to dialogoComissoes().
        RegisterConfigFrameClass(ConfigFrameClassOf<TFrameConfigComissao>(), u"Comissão"_s,
                                 u"{B3E13B2A-C679-4BCF-BA07-ABF1D047B0DA}"_s, TPermissionKind::pkRequirePermission);
        RegisterConfigFrameClass(ConfigFrameClassOf<TFrameConfigMetas>(), u"Metas"_s,
                                 u"{943E5401-2830-4460-A325-447206224B7E}"_s, TPermissionKind::pkRequirePermission);
    }
};

// A parameter that already exists keeps its value and valor is ignored, so the closing day of 25
// applies only if nothing registered DiaFechamentoMeta before.
void registrarComissoesTela(const QString& nome, const QVariant& valor)
{
    TParamManager& p = GetParamManager();
    if (!p.HasParam(nome))
        p.RegisterParam(nome, valor, TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
}

std::unique_ptr<TFormConfigZinvo> dialogoComissoes(int aba)
{
    prepararTelasMarketing();
    TLookup& lookup = GetLookup();
    // The lookup is shared between pictures, so the class is registered only if it is not there
    // yet.
    if (!lookup.ClassesRegistradas().contains(&TDmBaseVendaClient::staticMetaObject))
        lookup.Registrar<TDmBaseVendaClient>();
    registrarComissoesTela(u"DiaFechamentoMeta"_s, 25);
    registrarComissoesTela(u"CalcularMetaSobre"_s, u"ValorTotal;Desconto"_s);
    registrarComissoesTela(u"CategoriaPgtoComissao"_s, QString());
    registrarComissoesTela(u"CategoriaRecebimentoComissao"_s, QString());
    TModulePermissionManager& gerente = ModulePermissionManager();
    // Both pages are registered as requiring permission, so the module's entry is added before the
    // dialog is built. The check keeps the second picture from adding it again.
    if (!gerente.GetModulePermissionID(ModuloComissoesTela))
        gerente.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(ModuloComissoesTela, u"Tela"_s));
    return dialogoConfigComModulo(TModule::Criar<TModuloComissoesTela>(), aba);
}

} // namespace

ZINVO_SCREENSHOT(ConfigComissao, "config-comissao") { return dialogoComissoes(1); }
ZINVO_SCREENSHOT(ConfigMetas, "config-metas") { return dialogoComissoes(2); }
