/*
 * Gives descendants protected calls that forward a position, a message or a new title and range to
 * public callbacks. Each callback runs synchronously on the thread that reports, so a slow one
 * delays the operation.
 */
#pragma once

#include <QString>

#include <functional>

// A long operation that reports its progress to whoever shows it; an unassigned event is skipped.
class TBaseOperacaoComProgresso
{
public:
    virtual ~TBaseOperacaoComProgresso() = default;

    std::function<void(int Posicao)> OnProgresso;
    std::function<void(const QString& Mensagem)> OnMensagemProgresso;
    std::function<void(const QString& Titulo, int Maximo, int Posicao)> OnConfigurarProgresso;

protected:
    void Progresso(int Posicao) const
    {
        // Calling an empty std::function throws std::bad_function_call, so this test keeps an
        // operation nobody watches running.
        if (OnProgresso)
            OnProgresso(Posicao);
    }
    void MensagemProgresso(const QString& Mensagem) const
    {
        if (OnMensagemProgresso)
            OnMensagemProgresso(Mensagem);
    }
    void ConfigurarProgresso(const QString& Titulo, int Maximo, int Posicao) const
    {
        if (OnConfigurarProgresso)
            OnConfigurarProgresso(Titulo, Maximo, Posicao);
    }
};
