/*
 * Compares a new permission set with those already held, takes it over and then sends its refusal
 * messages to the receiver. This happens once, at registration, so messages added to a set later
 * are not forwarded from here, and a custom receiver has to be in place before the first set
 * arrives.
 */
#include "shell/ModulePermissionManager.h"

#include "data/RecursiveEnumerator.h"
#include "platform/Exception.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ModulePermission.h"

using namespace Qt::StringLiterals;

TModulePermissionManager::TModulePermissionManager() = default;
TModulePermissionManager::~TModulePermissionManager() = default;

void TModulePermissionManager::RegisterModulePermissions(std::unique_ptr<TModulePermission> ModulePermission)
{
    Q_ASSERT(ModulePermission);
    Q_ASSERT_X(!ModulePermission->ModuleID().isEmpty(), "TModulePermissionManager", "module id missing");
    // The same id may appear in two sets under other captions; only a whole line repeats.
    for (const auto& registrado : FModulePermissions)
        for (const QString& linha : registrado->Permissions())
            if (ModulePermission->Permissions().contains(linha))
                throw Exception(u"Permission already registered! Module: %1, ID: %2"_s.arg(
                    ModulePermission->MenuCaption(), linha));

    // The reference outlives the move and any growth of the vector, since only the pointer moves
    // and the set stays where it is.
    TModulePermission& set = *ModulePermission;
    FModulePermissions.push_back(std::move(ModulePermission));
    const TReceptorMensagem receptor =
        FReceptor ? FReceptor : [](const QString& linha) { DmAutorizacao().AddPermissionMessage(linha); };
    // The set's own lines go out before the default ones, and the receiver gets both when an id
    // has one in each.
    for (const QString& linha : set.Messages())
        receptor(linha);
    for (const QString& linha : set.GetMensagensPadrao())
        receptor(linha);
    set.RegistrarPermissoesDataModule();
}

TModulePermission* TModulePermissionManager::GetModulePermissionID(const QString& ID) const
{
    for (const auto& set : FModulePermissions)
        if (set->ModuleID().compare(NormalizarGUID(ID), Qt::CaseInsensitive) == 0)
            return set.get();
    return nullptr;
}

TModulePermissionManager& ModulePermissionManager()
{
    static TModulePermissionManager instance;
    return instance;
}
