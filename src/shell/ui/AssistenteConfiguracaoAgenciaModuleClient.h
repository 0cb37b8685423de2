#pragma once

#include "shell/NonVisualModule.h"

// "Cadastro da Agência" of "F&erramentas": the persons register's editor on the current company.
class TAssistenteConfiguracaoAgenciaModule : public TNonVisualModule
{
public:
    static inline const QString ModuleID = QStringLiteral("{ADF2D634-2CEF-4CB9-A2DE-70E0EFFA867E}");
    TAssistenteConfiguracaoAgenciaModule();
    void Execute() override;
};
