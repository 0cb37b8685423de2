#pragma once

#include <QString>

class TQueryDataSet;

// Limits a query to what the accounts the user may see allow.
class TPermissaoAcessoPorContaHelper
{
public:
    // Adds the condition Sql with the user's accounts of the session's company (or of no company)
    // for its "%s", as GUID literals; nothing when no account is listed (no restriction is set).
    static void AdicionarFiltroPorPermissaoNaConta(TQueryDataSet& DataSet, const QString& Sql);
};
