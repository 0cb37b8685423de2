#pragma once

#include "shell/EsperaProcesso.h"

#include <QList>

// Every wait between two polls of a web-API process, recorded instead of waited.
class TEsperaGravada : public TEsperaProcesso
{
public:
    explicit TEsperaGravada(QList<int>& Esperas) : FEsperas(Esperas) {}
    void Aguardar(int Milissegundos) override { FEsperas << Milissegundos; }

private:
    QList<int>& FEsperas;
};
