#pragma once

#include "shell/EntityModule.h"

// The access groups under "F&uncionários": the list of groups and their editor. It needs no
// permission of its own; the module list offers it in the menus to full-access users only (the
// server takes the groups' changes from them alone).
class TGrupoUsuarioModule : public TEntityModule
{
public:
    TGrupoUsuarioModule();
};
