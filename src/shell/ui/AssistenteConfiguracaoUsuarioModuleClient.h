#pragma once

#include "shell/NonVisualModule.h"

// "Meu Cadastro" of "F&erramentas": the persons register's editor on the logged-in user's person.
class TAssistenteConfiguracaoUsuarioModule : public TNonVisualModule
{
public:
    static inline const QString ModuleID = QStringLiteral("{61478D4C-FE6F-4B80-8BFD-A6B9771E7675}");
    TAssistenteConfiguracaoUsuarioModule();
    void Execute() override;

    // The persons module's editor on that person; says the module is not available while the
    // persons register is not.
    static void EditarPessoa(const QString& PessoaID);
};
