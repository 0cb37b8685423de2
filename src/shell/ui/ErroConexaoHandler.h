#pragma once

#include "shell/ErroConexaoHandlerIntf.h"

#include <QString>
#include <mutex>

// What the user sees when the server cannot be reached: the question of TFormErroConexao, asked
// on the main thread whichever thread made the call. "Tentar novamente" returns (the connection
// repeats the call); "Fechar o sistema" ends the program (TEncerrarSistema).
class TErroConexaoHandler : public IErroConexaoHandler
{
public:
    static QString Mensagem();

    void TratarErro(int Status, const QString& Erro) override;
    QString UltimoErro() const;

private:
    mutable std::mutex FMutex;
    QString FErro;
};
