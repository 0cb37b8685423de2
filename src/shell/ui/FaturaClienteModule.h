#pragma once

#include "shell/Module.h"

// The client invoices' settings page (frame "TFrameConfigFaturamento", tab "Fatura Cliente"),
// under the client-invoice permission set; no menu entry.
class TFaturaClienteModule : public TModule
{
public:
    static constexpr const char* ModuleID = "{A594CAF2-C47E-4F02-926F-4728068EAA88}";
    static constexpr const char* PaginaID = "{EA6A942E-F6E3-461B-8316-12B8532F389C}";
    TFaturaClienteModule();

protected:
    void AfterConstruction() override;
};
