#pragma once

#include "shell/EntityModule.h"

// "Categoria de Tarefas" of "&Cadastros", out of the menu: the task editor's category lookup
// reaches it. Listed and edited by the entity module's generic forms.
class TCategoriaTarefaModule : public TEntityModule
{
public:
    TCategoriaTarefaModule();

    static void Registrar();
};
