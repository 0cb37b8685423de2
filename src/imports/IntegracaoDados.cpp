/*
 * Builds the settings of an import run from two shared lookups, opening each on first use. The
 * integration's row gives the supplier, name, person and extra fields; the user's login row, when
 * there is one, gives the user name and password; the URL is taken out of the extra fields' JSON.
 */
#include "imports/IntegracaoDados.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "imports/DmIntegracaoDataClient.h"
#include "platform/Field.h"
#include "registers/UsuarioIntegracaoDataClient.h"

#include <memory>

using namespace Qt::StringLiterals;

bool TIntegracaoDados::UsuarioIntegracaoConfigurado(const QString& IntegracaoID)
{
    TDmUsuarioIntegracao* logins = GetLookup().Obter<TDmUsuarioIntegracao>();
    if (!logins->cdsUsuarioIntegracaoLookup->Active())
        logins->OpenLookups();
    return logins->cdsUsuarioIntegracaoLookup->Locate(u"INTEGRACAO_ID"_s, IntegracaoID);
}

TDadosIntegracao TIntegracaoDados::Configuracao(const QString& IntegracaoID)
{
    // A cursor of its own over the shared configurations, which outlive it.
    TDmIntegracaoDataClient* compartilhado = GetLookup().Obter<TDmIntegracaoDataClient>();
    if (!compartilhado->cds->Active())
        compartilhado->OpenLookups();
    const std::unique_ptr<TDmIntegracaoDataClient> integracao(GetLookup().Clonar<TDmIntegracaoDataClient>(nullptr));
    // Positions only the clone, so other users of the shared lookup keep their current row.
    integracao->cds->FindRecordByPK(IntegracaoID);

    TDadosIntegracao d;
    d.ID = IntegracaoID;
    d.FornecedorID = integracao->INTEGRACAO_FORNECEDOR_ID->AsString().trimmed();
    d.Nome = integracao->DESCRICAO->AsString();
    d.PessoaID = integracao->PESSOA_ID->AsString().trimmed();
    d.DadosAdicionais = integracao->DADOS_ADICIONAIS->AsString();
    // This call also moves the logins lookup to the matching row, which the two fields below are
    // read from; nothing may move it in between.
    if (UsuarioIntegracaoConfigurado(IntegracaoID)) {
        TDmUsuarioIntegracao* logins = GetLookup().Obter<TDmUsuarioIntegracao>();
        d.Usuario = logins->LOOKUP_LOGIN->AsString();
        d.Senha = logins->LOOKUP_SENHA->AsString();
    }
    // Extra fields holding only "url" give an empty text here and take the fallback below; with
    // both filled, "url_ws" wins.
    d.URL = TStringHelperEx::JSONValue(d.DadosAdicionais, u"url_ws"_s);
    if (d.URL.isEmpty())
        d.URL = TStringHelperEx::JSONValue(d.DadosAdicionais, u"url"_s);
    return d;
}
