#pragma once

#include <QString>

// Asked by the connection when the server cannot be reached. Returning normally means "try the
// call again"; ending the program is the handler's business.
class IErroConexaoHandler
{
public:
    static constexpr const char* IID = "{E420D025-0B92-4551-A196-4D2BF04BE4A9}";
    virtual ~IErroConexaoHandler() = default;
    virtual void TratarErro(int Status, const QString& Erro) = 0;
};
