#pragma once

#include <QString>
#include <QStringList>

// Which companies of a selection list are wanted: the checked ones or the others.
enum class TStatusEmpresa { seDisponiveis, seNaoDisponiveis };

// A user chosen with the companies his access applies to; an empty user: nothing was chosen.
struct TEmpresasPorUsuario
{
    QString Usuario;
    QStringList Empresas;
};
