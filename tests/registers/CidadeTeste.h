#pragma once

#include "forms/ui/LookupComboBox.h"
#include "registers/CidadeDataClient.h"
#include "registers/ui/CidadeMan.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModulePermissionManager.h"

#include <QLineEdit>
#include <memory>

// The city module's permission set, as the permission list registers it after login.
inline void RegistrarPermissoesCidade()
{
    TModulePermissionManager& permissoes = ModulePermissionManager();
    const QString id = QString::fromLatin1(TDmCidadeClient::ModuleIDCidade);
    if (permissoes.GetModulePermissionID(id))
        return;
    auto conjunto = std::make_unique<TEntityModulePermission>(id, QStringLiteral("TDmCidadeClient"));
    conjunto->SetDataModuleClass(QStringLiteral("TDmCidadeClient"));
    permissoes.RegisterModulePermissions(std::move(conjunto));
}

// The city editor filled as a clerk would (name typed, state picked), then OK; false when the
// state is not listed.
inline bool SalvarCidade(TFormCidadeMan& editor, const QString& nome, const QString& estadoID)
{
    editor.EditNome()->setText(nome);
    emit editor.EditNome()->textEdited(nome);
    const int linha = editor.ComboEstado()->RowOf(estadoID);
    if (linha < 0)
        return false;
    emit editor.ComboEstado()->activated(linha);
    editor.ActionOkExecute();
    return true;
}
