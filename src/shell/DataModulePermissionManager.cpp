/*
 * Keeps the permission ids registered per data-module class and module, and supplies them to data
 * modules. Registrar and Get build their key in the same way, normalising the module id, so a
 * lookup does not depend on how the id was written. The first call of DataModulePermissionManager
 * also installs the TCustomDM hook that performs the lookup.
 */
#include "shell/DataModulePermissionManager.h"

#include "data/CustomDataModule.h"
#include "data/Log.h"
#include "data/RecursiveEnumerator.h"
#include "platform/Exception.h"
#include "shell/VersaoUtils.h"

using namespace Qt::StringLiterals;

size_t qHash(const TModulePermissionKey& key, size_t seed) noexcept
{
    // Mixes the same two fields that operator== compares, since QHash needs equal keys to have
    // equal hashes.
    return qHashMulti(seed, key.Classe, key.ModuleID);
}

void TDataModulePermissionManager::Registrar(const QString& Classe, const QString& ModuleID,
                                             const QString& PermissaoEdicaoID, const QString& PermissaoExclusaoID,
                                             const QString& PermissaoRestauracaoID,
                                             const QString& PermissaoVisualizarLogID)
{
    const TModulePermissionKey key{Classe, NormalizarGUID(ModuleID)};
    if (FItens.contains(key)) {
        const QString msg = u"Permissão do módulo %1 para a classe %2 já registrada."_s.arg(ModuleID, Classe);
        // Neither outcome reaches the insert below: internal and test versions stop with the
        // exception, the others log it without throwing and keep the first entry.
        if (TVersaoUtils::VersaoInterna() ||
            TVersaoUtils::Estabilidade(TVersaoUtils::VersaoAtual()) == TEstabilidadeVersao::evTestes)
            throw Exception(msg);
        TLog::Exception(std::make_exception_ptr(Exception(msg)), msg);
        return;
    }
    FItens.insert(key, std::make_shared<TDataModulePermissionItem>(TDataModulePermissionItem{
                           PermissaoEdicaoID, PermissaoExclusaoID, PermissaoRestauracaoID, PermissaoVisualizarLogID}));
}

const TDataModulePermissionItem* TDataModulePermissionManager::Get(const QString& Classe, const QString& ModuleID) const
{
    auto it = FItens.constFind(TModulePermissionKey{Classe, NormalizarGUID(ModuleID)});
    // The item belongs to FItens, so the pointer must not be kept past Clear().
    return it == FItens.constEnd() ? nullptr : it->get();
}

TDataModulePermissionManager& DataModulePermissionManager()
{
    static TDataModulePermissionManager instance;
    // Every data module built from now on takes the ids registered for its own class.
    static const bool ligado = [] {
        TCustomDM::PermissoesRegistradas = [](const QMetaObject& classe,
                                              const QString& moduleID) -> std::optional<TDmPermissoes> {
            // className() includes any namespace, and Registrar must have been given that same
            // text. The nullopt below tells "not registered" apart from a registration with empty
            // ids.
            const TDataModulePermissionItem* item =
                instance.Get(QString::fromLatin1(classe.className()), moduleID);
            if (!item)
                return std::nullopt;
            return TDmPermissoes{item->PermissaoEdicaoID, item->PermissaoExclusaoID, item->PermissaoRestauracaoID,
                                 item->PermissaoVisualizarLogID};
        };
        return true;
    }();
    Q_UNUSED(ligado);
    return instance;
}
