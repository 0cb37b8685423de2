#pragma once

#include <QString>

#include <mutex>

// A value of a supplier service's description (its default host, a namespace root): the
// operator's own unless set, as tests do to point the service at a peer of theirs. Safe across
// threads.
class TValorPadraoServico
{
public:
    explicit TValorPadraoServico(const char16_t* DoOperador) : FOperador(QString::fromUtf16(DoOperador)) {}

    QString Valor() const
    {
        std::lock_guard lock(FMutex);
        return FDefinido.isEmpty() ? FOperador : FDefinido;
    }
    // Empty: the operator's own again.
    void Definir(const QString& Valor)
    {
        std::lock_guard lock(FMutex);
        FDefinido = Valor;
    }

private:
    mutable std::mutex FMutex;
    const QString FOperador;
    QString FDefinido;
};
