/*
 * Checks a merge, then hands its JSON to Post; a refusal throws before anything is sent.
 */
#include "forms/UnificadorDadosClient.h"

#include "data/ValidationError.h"
#include "forms/UnificadorDados.h"

using namespace Qt::StringLiterals;

void TUnificadorDadosClient::Unificar(const TConfigUnificacao& Config)
{
    // Comes first, so identical keys are refused whether or not Post is set.
    if (Config.PKValueFrom == Config.PKValueTo)
        throw EValidationError(u"Não é possível mover os dados para o cadastro que será excluído.|"
                               u"Selecione registros distintos para unificar."_s);
    if (!Post)
        throw EValidationError(u"Não há conexão com o servidor para unificar os cadastros."_s);
    Post(URI(), TUnificadorDados(Config).ToJson());
}
