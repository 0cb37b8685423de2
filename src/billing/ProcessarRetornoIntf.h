#pragma once

#include <QStringList>

// A reader of a billing account's return files: fills the run's cdsRetorno with one row per
// occurrence of the files, in their order.
class IProcessarRetorno
{
public:
    static constexpr const char* IID = "{43B495BF-BC06-4CDB-98D9-026590E016F8}";
    virtual ~IProcessarRetorno() = default;
    virtual void Processar(const QStringList& Arquivos) = 0;
};
