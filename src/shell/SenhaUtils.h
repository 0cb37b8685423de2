#pragma once

#include <QString>

// Passwords as the system stores them: bcrypt hashes of cost 10.
class TSenhaUtils
{
public:
    TSenhaUtils() = delete;

    static constexpr int Custo = 10;

    // Whether Senha gives Hash. Any failure (an empty or malformed hash) is logged as
    // "Erro ao verificar senha" and answers false.
    static bool Checar(const QString& Senha, const QString& Hash);
    // A new hash with a random salt.
    static QString GerarHash(const QString& Senha);
};
