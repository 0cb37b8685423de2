/*
 * Turns the accounts granted to the current user into a condition on another query. The ids come
 * from the permission lookup, are checked and quoted, and then take the place of the marker in the
 * caller's text.
 */
#include "finance/PermissaoAcessoPorContaHelper.h"

#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/PermissaoAcessoPorContaLookup.h"

#include <QUuid>
#include <memory>

using namespace Qt::StringLiterals;

void TPermissaoAcessoPorContaHelper::AdicionarFiltroPorPermissaoNaConta(TQueryDataSet& DataSet, const QString& Sql)
{
    // A private clone, because ContasComPermissao leaves its filter on the dataset it works with.
    const std::unique_ptr<TDmPermissaoAcessoPorContaLookup> lookup(
        GetLookup().Clonar<TDmPermissaoAcessoPorContaLookup>(nullptr));
    const QStringList contas = lookup->ContasComPermissao(GetParamManager().CompanyID().toString());
    if (contas.isEmpty())
        return;
    // Only ids reach the text; a list of nothing but bad ids still restricts, to no account.
    QStringList literais;
    for (const QString& conta : contas)
        if (!QUuid::fromString(conta.trimmed()).isNull())
            literais << TSQLUtils::FormatarTexto(conta.trimmed());
    if (literais.isEmpty())
        literais << TSQLUtils::FormatarTexto(QUuid().toString(QUuid::WithoutBraces));
    // Every "%s" is replaced, so "CONTA_ID in (%s)" receives the whole comma-separated list.
    DataSet.AddCondition(QString(Sql).replace(u"%s"_s, literais.join(u',')));
}
