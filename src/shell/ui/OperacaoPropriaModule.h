#pragma once

#include "shell/LinkModule.h"

// The agency's own operations analysis, a page of the web application ("agency_operations").
class TOperacaoPropriaModule : public TLinkModule
{
public:
    static constexpr const char* ModuleID = "{74598FEF-0352-4748-A65D-1B1452646228}";
    TOperacaoPropriaModule();
};
