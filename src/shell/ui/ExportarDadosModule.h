#pragma once

#include "shell/LinkModule.h"

// The export of the agency's data, a page of the web application ("data_exportation"); registered for full-access users only.
class TExportarDadosModule : public TLinkModule
{
public:
    static constexpr const char* ModuleID = "{78C704E6-7ED5-42C6-B8EC-FFE010D7C1E2}";
    TExportarDadosModule();
};
