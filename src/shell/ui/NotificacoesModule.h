#pragma once

#include "shell/Module.h"

// The notifications' settings page (frame "TFrameConfigNotificacoes"); no menu entry.
class TNotificacoesModule : public TModule
{
public:
    static constexpr const char* ModuleID = "{4EA47C4A-80DE-44CA-8B2A-25AB57445509}";
    static constexpr const char* PaginaID = "{C893A43C-4290-48D8-9011-9DDC2A50D210}";
    TNotificacoesModule();

protected:
    void AfterConstruction() override;
};
