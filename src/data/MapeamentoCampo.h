#pragma once

#include <QString>

// A dataset field and the JSON name it is exported under.
struct TMapeamentoCampo
{
    TMapeamentoCampo(const QString& ACampo, const QString& AMapeamento) : Campo(ACampo), Mapeamento(AMapeamento) {}

    QString Campo;
    QString Mapeamento;
};
