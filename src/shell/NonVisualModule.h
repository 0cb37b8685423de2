#pragma once

#include "shell/Module.h"

// A module that runs an action instead of opening a form (help links, exports, assistants).
class TNonVisualModule : public TModule
{
public:
    virtual void Execute() = 0;
};
