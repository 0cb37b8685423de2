#pragma once

#include "shell/EntityModule.h"

// "Tarefas" of "&Cadastros": the task list TFormTarefaCon in a main-window tab, edited in
// TFormTarefaMan; on the tool bar.
class TTarefaModule : public TEntityModule
{
public:
    TTarefaModule();

    // The catalogue makes this module for "TTarefaModule" once registered (start-up, before login).
    static void Registrar();
};
