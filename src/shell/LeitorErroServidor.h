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
        // The answer has the documented shape, with its exception class and message.
        bool Documentado = false;
        QString Classe;
    };
    static TLeitura Ler(QByteArrayView Texto);
    // What the user is told of a query that ran out of time, on the server or on the way.
    static QString MensagemTempoLimite();
    // The same of a save: it may have been applied, and saving again is safe (same key).
    static QString MensagemTempoLimiteGravacao();
    // A save the server stopped at its statement time-out: rolled back, nothing applied.
    static QString MensagemTempoLimiteGravacaoServidor();
    static QString MensagemTempoLimiteLogin();
    static QString MensagemTempoLimiteChamada();
    // An error answer that is not of the documented shape (its start goes to the details).
    static QString MensagemErroInesperado(int Status);
};
