#pragma once

#include "shell/VisualModule.h"

// "&Alterar Senha" of "F&erramentas": the password dialog, modal, for every user.
class TAlterarSenhaModule : public TVisualModule
{
public:
    static inline const QString ModuleID = QStringLiteral("{E6E55C92-2ADD-46B6-8338-1BD9A04CA973}");
    TAlterarSenhaModule();
};
