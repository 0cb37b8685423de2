/*
 * Makes the commission modules findable by class and declares the company's commission parameters,
 * each step testing for an earlier registration where the registry needs it.
 */
#include "commissions/RegistrarComissoes.h"

#include "commissions/DmPagarComissoes.h"
#include "commissions/DmPlanoComissao.h"
#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"

using namespace Qt::StringLiterals;

void RegistrarComissoes(TParamManager& Params)
{
    GetLookup().Registrar<TDmPlanoComissao>();
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TDmPlanoComissao::staticMetaObject))
        registro.AddClass<TDmPlanoComissao>();
    if (!registro.FindClass(TDmPagarComissoes::staticMetaObject))
        registro.AddClass<TDmPagarComissoes>();
    // Without remote parameters the modules are still registered; only the settings below are
    // skipped, as they are stored remotely.
    if (!Params.HasRemoteParams())
        return;
    // An existing parameter is kept, so a second call does not register it again.
    const auto registrar = [&Params](const QString& Nome, const QVariant& Padrao) {
        if (!Params.HasParam(Nome))
            Params.RegisterParam(Nome, Padrao, TParamSystemScope::ssCompany, TParamPersistenceScope::psRemote);
    };
    registrar(u"DiaFechamentoMeta"_s, 20);
    registrar(u"CalcularMetaSobre"_s, QString());
    // Kept for the stored settings; nothing reads it.
    registrar(u"DataInicialComissoes"_s, QVariant());
    registrar(u"CategoriaPgtoComissao"_s, QString());
    registrar(u"CategoriaRecebimentoComissao"_s, QString());
}
