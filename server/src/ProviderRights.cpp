#include "ProviderRights.h"

#include "DataSnapService.h"
#include "PgPool.h"
#include "ProviderCatalogue.h"
#include "ServiceError.h"

bool TProviderRights::holds(TPgPool& pool, const TSession& s, const QString& permission)
{
    if (permission.isEmpty() || s.fullAccess)
        return true;
    auto conn = pool.acquire();
    const QByteArray view = conn->quoteIdent(s.schema.toUtf8()) + ".direitos_usuario";
    const auto found = conn->scalar("SELECT EXISTS (SELECT 1 FROM " + view +
                                        " WHERE usuario_id = $1 AND (acesso_total = '1' OR direito_id = $2))",
                                    {pgText(s.userId), pgText(permission == FullAccessOnly ? QString() : permission)});
    return found && *found == "t";
}

void TProviderRights::require(TPgPool& pool, const TSession& s, const TProviderDef& p, TAccess access)
{
    const QString& permission = access == TAccess::Read ? p.readPermission : p.applyPermission;
    if (!holds(pool, s, permission))
        throw EServiceError(QStringLiteral("Você não tem permissão para executar esta tarefa."));
}

void TProviderRights::requireRead(TPgPool& pool, const TProviderCatalogue& catalogue, const TSession& s,
                                  const QString& provider)
{
    if (const TProviderDef* p = catalogue.find(provider))
        require(pool, s, *p, TAccess::Read);
}

void TProviderRights::requireApply(TPgPool& pool, const TProviderCatalogue& catalogue, const TSession& s,
                                   const nlohmann::ordered_json& deltas)
{
    if (!deltas.is_array())
        return;
    for (const auto& d : deltas) {
        if (!d.is_object() || !d.contains("Provider") || !d["Provider"].is_string())
            continue;
        if (const TProviderDef* p = catalogue.find(QString::fromStdString(d["Provider"].get<std::string>())))
            require(pool, s, *p, TAccess::Apply);
    }
}
