#pragma once

#include <QString>
#include <functional>

// Tells installations apart on one disk: the MD5 of the program's full path and the configured
// server address. Computed on first request and kept for the run.
class TControleInstalacao
{
public:
    static QString Identificador();
    static QString Calcular(const QString& Programa, const QString& Servidor);

    // The configured server address; set by the shell at start-up (empty while unset).
    static void SetEnderecoServidor(std::function<QString()> endereco);
    // Forgets the kept identifier (tests, a new configuration).
    static void Reiniciar();
};
