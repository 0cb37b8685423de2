#pragma once

#include "shell/LinkModule.h"

// Quotes, a page of the web application ("quotes"), also on the main tool bar.
class TOrcamentosModule : public TLinkModule
{
public:
    static constexpr const char* ModuleID = "{C2EBA1F6-75AF-41D1-8F04-347CCB6A05D0}";
    TOrcamentosModule();
};
