#pragma once

#include <QString>

// The companies the current user may use, registered in the service registry.
class IEmpresaDisponiveis
{
public:
    static constexpr const char* IID = "{E09EC943-9E9C-4BB9-A760-CBE49432182E}";
    virtual ~IEmpresaDisponiveis() = default;

    virtual bool Disponivel(const QString& EmpresaID) = 0;
};
