#pragma once

#include "platform/Exception.h"
#include "shell/Module.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

ZINVO_DECLARE_EXCEPTION(EModuleAlreadyRegistered, Exception)

// Every module of the session, in registration order; one registry per process (ModuleManager()).
// Modules are registered once after login and kept for the whole run.
class TModuleManager
{
public:
    TModuleManager();
    ~TModuleManager();
    TModuleManager(const TModuleManager&) = delete;
    TModuleManager& operator=(const TModuleManager&) = delete;

    // Takes ownership. An id already registered (letter case ignored) raises
    // EModuleAlreadyRegistered "Module ID already registered: %s" and the module is dropped; an
    // empty id, or a menu module without category or caption, is a broken contract. A module that
    // needs no permission hands its id to the permissions service.
    void RegisterModule(std::unique_ptr<TModule> AModule);

    // The first registered module that is a T (or a descendant); null when none.
    template <class T> T* GetModule() const
    {
        for (const auto& m : FModules)
            if (auto* t = dynamic_cast<T*>(m.get()))
                return t;
        return nullptr;
    }
    // By normalised id (letter case ignored); null when none.
    TModule* FindModule(const QString& ID) const;
    TModule* GetModules(int Index) const;
    int ModuleCount() const { return int(FModules.size()); }

    // Every module's dashboard widgets, in registration order.
    void CreateWidgets();

    // Drops every module (the end of the program; tests). The module classes stay.
    void Clear();

    // --- module classes by name -------------------------------------------------------------
    // The shell's module list names the modules of the other subsystems by class name
    // ("TPessoaModule"); a subsystem's library registers here how to build its real module,
    // before login. The factory builds it with TModule::Criar. A later registration of a name
    // replaces the earlier one.
    using TModuleClass = std::function<std::unique_ptr<TModule>()>;
    void RegisterModuleClass(const QString& ClassName, TModuleClass Criar);
    template <class T> void RegisterModuleClass(const QString& ClassName)
    {
        RegisterModuleClass(ClassName, [] { return std::unique_ptr<TModule>(TModule::Criar<T>()); });
    }
    bool HasModuleClass(const QString& ClassName) const { return FModuleClasses.contains(ClassName); }
    // A new module of the class registered under the name; null when none is.
    std::unique_ptr<TModule> CreateModule(const QString& ClassName) const;
    void UnregisterModuleClass(const QString& ClassName) { FModuleClasses.remove(ClassName); }

private:
    std::vector<std::unique_ptr<TModule>> FModules;
    QHash<QString, TModuleClass> FModuleClasses;
};

TModuleManager& ModuleManager();
