/*
 * Loads the account grants of the current user and narrows them by company on the client.
 * ContasComPermissao opens the dataset when needed, filters it and collects the accounts;
 * ListaContasComPermissao builds its SQL text from that result.
 */
#include "finance/PermissaoAcessoPorContaLookup.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"

using namespace Qt::StringLiterals;

TDmPermissaoAcessoPorContaLookup::TDmPermissaoAcessoPorContaLookup(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspPermissaoAcessoPorContaLookup"_s);
    USUARIO_POR_GRUPO_ID = cds->CreateField(u"USUARIO_POR_GRUPO_ID"_s, TFieldType::ftString, 36);
    USUARIO_ID = cds->CreateField(u"USUARIO_ID"_s, TFieldType::ftString, 36);
    GRUPO_USUARIO_ID = cds->CreateField(u"GRUPO_USUARIO_ID"_s, TFieldType::ftString, 36);
    EMPRESA_ID = cds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    CONTA_ID = cds->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    cds->setPKField(CONTA_ID);
    cds->RefreshProviders() << u"dspContaPorGrupoUsuario"_s << u"dspUsuarioPorGrupo"_s << u"dspGrupoUsuario"_s;
    cds->Params().CreateParam(TFieldType::ftString, u"USUARIOID"_s, TParamType::ptInput);
    const auto usuarioAtual = [this](TDataSet&) {
        cds->Params().ParamByName(u"USUARIOID"_s).Value = GetParamManager().UserID().toString();
    };
    // The user is read again before each open and refresh, so the rows follow the session's user
    // at that moment.
    cds->BeforeOpen = usuarioAtual;
    cds->BeforeRefresh = usuarioAtual;
    SetDataSet(cds);
    setSomenteCloneLookup(true);
}

QStringList TDmPermissaoAcessoPorContaLookup::ContasComPermissao(const QString& EmpresaID)
{
    if (!cds->Active())
        OpenLookups();
    // The old filter is cleared first, or the company of an earlier call would still be part of
    // it.
    cds->setFiltered(false);
    cds->setFilter(QString());
    // The terms are joined by OR: a given company yields its own rows plus those without a
    // company, and a blank one yields only the latter.
    if (!EmpresaID.trimmed().isEmpty())
        cds->AddFilter(EMPRESA_ID, fcEqual, EmpresaID, qoOR);
    cds->AddFilter(EMPRESA_ID, fcIsNull, qoOR);
    cds->setFiltered(true);
    QStringList contas;
    TDataSetHelper::ForEach(*cds, [&] {
        // An account can come in several rows, for instance through two groups, and is kept once,
        // in the order first met.
        if (!contas.contains(CONTA_ID->AsString()))
            contas << CONTA_ID->AsString();
    });
    return contas;
}

QString TDmPermissaoAcessoPorContaLookup::ListaContasComPermissao(const QString& EmpresaID)
{
    QStringList literais;
    for (const QString& conta : ContasComPermissao(EmpresaID))
        literais << TSQLUtils::FormatarTexto(conta);
    return literais.join(u',');
}

void TDmPermissaoAcessoPorContaLookup::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!cds->Active())
        cds->Open();
}
