#pragma once

#include "data/AutorizacaoIntf.h"
#include "data/ValidationError.h"

#include <QSet>
#include <QStringList>

// Permissions of a test: the rights held as "permission|company" ("permission|" without a
// company); every check asked is recorded in the same form.
class TAutorizacaoFalsa : public IAutorizacao
{
public:
    explicit TAutorizacaoFalsa(QSet<QString> rights = {}) : direitos(std::move(rights)) {}

    bool HasPermission(const QString& PermissionID, const QString& EmpresaID) override
    {
        return todos || direitos.contains(PermissionID + QLatin1Char('|') + EmpresaID);
    }
    void CheckPermission(const QString& PermissionID, const QString& EmpresaID) override
    {
        if (todos)
            return;
        const QString pedido = PermissionID + QLatin1Char('|') + EmpresaID;
        verificacoes << pedido;
        if (!direitos.contains(pedido))
            throw EValidationError(QStringLiteral("Sem permissão: %1").arg(pedido));
    }

    QSet<QString> direitos;
    QStringList verificacoes;
    bool todos = false; // every right held, nothing recorded: while a test builds its fixture
};

// Every permission held, nothing recorded: for tests of rules that do not depend on rights.
class TAutorizacaoLivre : public IAutorizacao
{
public:
    bool HasPermission(const QString&, const QString&) override { return true; }
    void CheckPermission(const QString&, const QString&) override {}
};
