#pragma once

#include "shell/VisualModule.h"

// "Enviar e-mail" of "F&erramentas": the compose form, and the two SMTP settings pages.
class TEnviarEmailModule : public TVisualModule
{
public:
    static inline const QString ModuleID = QStringLiteral("{B82EB00D-E989-47AA-AF95-B31C3EECF670}");
    static inline const QString ConfigEmailID = QStringLiteral("{57A1CD66-CE36-44F5-9916-4D0CA77C54D5}");
    static inline const QString ConfigEmailUsuarioID = QStringLiteral("{270277A9-DBC5-438F-8453-92DEA6AB6913}");

    TEnviarEmailModule();

    // Its plain permission set ("Enviar e-mail"), once at start-up, before the module is made.
    static void RegistrarPermissao();

protected:
    void AfterConstruction() override;
};
