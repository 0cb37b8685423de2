#pragma once

#include <QString>
#include <functional>

// The base of long operations that tell a screen how far they got; every callback is optional.
class TBaseOperacaoComProgresso
{
public:
    virtual ~TBaseOperacaoComProgresso() = default;

    std::function<void(int Posicao)> OnProgresso;
    std::function<void(const QString& Texto)> OnMensagemProgresso;
    std::function<void(const QString& Texto, int Maximo, int Posicao)> OnConfigurarProgresso;

protected:
    void Progresso(int Posicao) const
    {
        if (OnProgresso)
            OnProgresso(Posicao);
    }
    void ConfigurarProgresso(const QString& Texto, int Maximo, int Posicao) const
    {
        if (OnConfigurarProgresso)
            OnConfigurarProgresso(Texto, Maximo, Posicao);
    }
};
