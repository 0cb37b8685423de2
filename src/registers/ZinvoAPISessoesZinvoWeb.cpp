/*
 * Ends a user's web sessions with one DELETE from a temporary client, after refusing a blank id.
 */
#include "registers/ZinvoAPISessoesZinvoWeb.h"

#include "data/DataSetHelper.h"

using namespace Qt::StringLiterals;

void TZinvoAPISessoesZinvoWeb::InvalidarSessoes(const QString& UsuarioID)
{
    DBHELPERS_ASSERT(!UsuarioID.trimmed().isEmpty(), u"Usuário não informado."_s);
    TZinvoAPISessoesZinvoWeb cliente;
    cliente.Delete({u"sessions"_s, UsuarioID});
}
