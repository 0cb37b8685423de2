#pragma once

#include "platform/Exception.h"
#include "shell/Module.h"

#include <QString>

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

    // Drops every module (the end of the program; tests).
    void Clear();

private:
    std::vector<std::unique_ptr<TModule>> FModules;
};

TModuleManager& ModuleManager();
