/*
 * Keeps the session's modules in one vector that owns them and searches it from the front, so
 * registration order decides the order of widget creation. Factories sit apart in a hash keyed by
 * class name: CreateModule only builds a module, which joins the vector when it is passed to
 * RegisterModule.
 */
#include "shell/ModuleManager.h"

#include "data/AppRegistry.h"
#include "data/RecursiveEnumerator.h"
#include "shell/PermissoesNaoRequeridasIntf.h"

using namespace Qt::StringLiterals;

TModuleManager::TModuleManager() = default;
TModuleManager::~TModuleManager() = default;

void TModuleManager::RegisterModule(std::unique_ptr<TModule> AModule)
{
    Q_ASSERT(AModule);
    if (AModule->ID().isEmpty())
        TModule::FalhaAssercao(u"%1: o módulo precisa de um ID"_s.arg(AModule->ClassName()));
    if (AModule->InMenu() && (AModule->MenuCategory().isEmpty() || AModule->MenuCaption().isEmpty()))
        TModule::FalhaAssercao(u"%1: um módulo do menu precisa de categoria e título"_s.arg(AModule->ClassName()));
    if (FindModule(AModule->ID()))
        throw EModuleAlreadyRegistered(u"Module ID already registered: %1"_s.arg(AModule->ID()));

    // The raw pointer is taken first because the move empties AModule; the module keeps its
    // address when the vector grows.
    TModule* module = AModule.get();
    FModules.push_back(std::move(AModule));
    if (!module->RequirePermission()) {
        if (const auto servico = TAppRegistry::Instance().TryGet<IPermissoesNaoRequeridas>())
            servico->AdicionarPermissaoNaoRequerida(module->ID());
    }
}

TModule* TModuleManager::FindModule(const QString& ID) const
{
    const QString id = NormalizarGUID(ID);
    for (const auto& m : FModules)
        if (m->ID().compare(id, Qt::CaseInsensitive) == 0)
            return m.get();
    return nullptr;
}

TModule* TModuleManager::GetModules(int Index) const
{
    Q_ASSERT(Index >= 0 && Index < ModuleCount());
    // Q_ASSERT is gone in release builds; there a negative index becomes a huge size_t and at()
    // throws std::out_of_range.
    return FModules.at(size_t(Index)).get();
}

void TModuleManager::CreateWidgets()
{
    for (const auto& m : FModules)
        m->CreateWidgets();
}

void TModuleManager::Clear()
{
    FModules.clear();
}

void TModuleManager::RegisterModuleClass(const QString& ClassName, TModuleClass Criar)
{
    Q_ASSERT(!ClassName.isEmpty() && Criar);
    FModuleClasses.insert(ClassName, std::move(Criar));
}

std::unique_ptr<TModule> TModuleManager::CreateModule(const QString& ClassName) const
{
    // The hash compares names with letter case, unlike the id search in FindModule.
    const auto it = FModuleClasses.constFind(ClassName);
    return it == FModuleClasses.cend() ? nullptr : it.value()();
}

TModuleManager& ModuleManager()
{
    static TModuleManager instance;
    return instance;
}
