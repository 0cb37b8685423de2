#pragma once

#include <QString>

// The person chosen in the person selection dialog.
struct TPessoaSelecao
{
    QString ID;
    QString Nome;
    int Codigo = 0;
    bool Selecionada = false;
};
