#pragma once

#include <QString>

// The postal-code service's answer for one code (fields missing from the answer stay empty).
struct TDadosCEP
{
    QString cep;
    QString logradouro;
    QString bairro;
    QString localidade;
    QString uf;
    QString unidade;
    QString ibge;
    QString gia;
    bool erro = false;
};

class TCEPUtils
{
public:
    TCEPUtils() = delete;
    // Exactly 8 digits once every other character is removed.
    static bool Valido(const QString& CEP);
};
