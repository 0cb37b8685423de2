/*
 * Makes five supplier integrations available to the program at start-up. Each block adds the data
 * module class to the application registry, lists it among the integration classes, and puts a
 * descriptor in the integration manager unless its supplier ID is already there; some blocks also
 * define a factory by class name. The blocks don't read each other's results, but all write to the
 * same process-wide registries. Last comes the default of one query screen setting, kept in the
 * parameters passed in.
 */
#include "suppliers/RegistrarSuppliers.h"

#include "data/AppRegistry.h"
#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "imports/ClassesIntegracao.h"
#include "imports/IntegracaoManager.h"
#include "imports/ZinvoAPIIntegracoes.h"
#include "suppliers/DmFormaIntegracao.h"
#include "suppliers/FormaIntegracao.h"
#include "suppliers/DmLemontechIntegracao.h"
#include "suppliers/LemontechIntegracao.h"
#include "suppliers/DmReserveIntegracao.h"
#include "suppliers/ReserveIntegracao.h"
#include "suppliers/DmSchultzTurismoIntegracao.h"
#include "suppliers/SchultzTurismoIntegracao.h"
#include "suppliers/DmWebTravelSolutionsEventosIntegracao.h"
#include "suppliers/WebTravelSolutionsEventosIntegracao.h"

#include <memory>

using namespace Qt::StringLiterals;

// The setting at the end is registered only when remote parameters exist and it isn't there yet,
// so a choice the user already has is not reset to 0.
void RegistrarSuppliers(TParamManager& Params)
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // The check keeps a class from being added twice, for example when this function runs again.
    if (!registro.FindClass(TDmFormaIntegracao::staticMetaObject))
        registro.AddClass<TDmFormaIntegracao>();
    TClassesIntegracao::Registrar(TDmFormaIntegracao::staticMetaObject);
    // The factory builds a new descriptor on each call, separate from the instance the manager
    // owns.
    TIntegracoesNativas::Definir(u"TFormaIntegracao"_s, [] { return std::make_unique<TFormaIntegracao>(); });
    if (!TIntegracaoManager::Instance().Contem(TFormaIntegracao().FornecedorID()))
        TIntegracaoManager::Instance().RegisterIntegracao(std::make_unique<TFormaIntegracao>());
    if (!registro.FindClass(TDmLemontechIntegracao::staticMetaObject))
        registro.AddClass<TDmLemontechIntegracao>();
    TClassesIntegracao::Registrar(TDmLemontechIntegracao::staticMetaObject);
    TIntegracoesNativas::Definir(u"TLemontechIntegracao"_s, [] { return std::make_unique<TLemontechIntegracao>(); });
    TIntegracaoManager& integracoes = TIntegracaoManager::Instance();
    // A temporary descriptor is built just to read its supplier ID; a second one is then created
    // and handed over to the manager.
    if (!integracoes.Contem(TLemontechIntegracao().FornecedorID()))
        integracoes.RegisterIntegracao(std::make_unique<TLemontechIntegracao>());
    if (!registro.FindClass(TDmReserveIntegracao::staticMetaObject))
        registro.AddClass<TDmReserveIntegracao>();
    TClassesIntegracao::Registrar(TDmReserveIntegracao::staticMetaObject);
    if (!integracoes.Contem(TReserveIntegracao().FornecedorID()))
        integracoes.RegisterIntegracao(std::make_unique<TReserveIntegracao>());
    if (!registro.FindClass(TDmSchultzTurismoIntegracao::staticMetaObject))
        registro.AddClass<TDmSchultzTurismoIntegracao>();
    TClassesIntegracao::Registrar(TDmSchultzTurismoIntegracao::staticMetaObject);
    TIntegracoesNativas::Definir(u"TSchultzTurismoIntegracao"_s, [] { return std::make_unique<TSchultzTurismoIntegracao>(); });
    if (!integracoes.Contem(TSchultzTurismoIntegracao().FornecedorID()))
        integracoes.RegisterIntegracao(std::make_unique<TSchultzTurismoIntegracao>());
    if (!registro.FindClass(TDmWebTravelSolutionsEventosIntegracao::staticMetaObject))
        registro.AddClass<TDmWebTravelSolutionsEventosIntegracao>();
    TClassesIntegracao::Registrar(TDmWebTravelSolutionsEventosIntegracao::staticMetaObject);
    if (!integracoes.Contem(TWebTravelSolutionsEventosIntegracao().FornecedorID()))
        integracoes.RegisterIntegracao(std::make_unique<TWebTravelSolutionsEventosIntegracao>());
    // The search kind last confirmed on the Lemontech query screen: 0 by day, 1 by number.
    if (Params.HasRemoteParams() && !Params.HasParam(u"PesquisaSelecionadaLemontech"_s))
        Params.RegisterParam(u"PesquisaSelecionadaLemontech"_s, 0, TParamSystemScope::ssUser, TParamPersistenceScope::psRemote);
}
