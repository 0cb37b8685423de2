#pragma once

#include "shell/EntityModule.h"

// "C&ontas e Cartões" of "&Cadastros": the accounts list and one editor per account kind; with
// the right to see them, the account balances on the main window.
class TContaModule : public TEntityModule
{
public:
    static constexpr const char* PermissaoSaldoContas = "{8AEDE6D5-C573-4B27-A358-BAD62C556222}";

    TContaModule();

    // The catalogue makes this module for "TContaModule" once registered (start-up, before login).
    static void Registrar();

    void CreateWidgets() override;
    // The account on a data module of its own, so the editor follows its kind.
    bool Editar(const QString& ID) override;
    using TEntityModule::Editar;
    // The editor of the current account's kind; "Tipo inválido!" for an unknown kind.
    const QMetaObject* GetManFormClass(TCustomDM* ADataModule) override;
};
