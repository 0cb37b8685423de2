#pragma once

#include <QByteArrayView>
#include <QString>

// A decoded server error.
struct TErroServidor
{
    bool ErroValidacao = false;
    QString Mensagem;
};

// Reads the error answer of the application server (status 500 and above):
// {"error": {"<Service>.<Method>": {"<ExceptionClass>": "<message>"}}}, or any other JSON object
// (its first member's value), or plain text. Whatever the answer holds, the message is bounded and
// nothing nested deeper than a sane depth is walked.
class TLeitorErroServidor
{
public:
    TLeitorErroServidor() = delete;

    // Longest message taken from an answer.
    static constexpr int MaximoMensagem = 2000;

    struct TLeitura
    {
        TErroServidor Erro;
        bool TempoLimite = false; // the database's statement time-out
    };
    static TLeitura Ler(QByteArrayView Texto);
    // What the user is told of a call that ran out of time, on the server or on the way.
    static QString MensagemTempoLimite();
};
