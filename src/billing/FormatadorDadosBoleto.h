#pragma once

#include <QString>

// The account data a beneficiary-code pattern may show.
struct TDadosCedente
{
    QString Agencia, DigitoAgencia, Conta, DigitoConta, Carteira, CodigoCedente;
};

struct TDadosNossoNumero
{
    QString NossoNumero, Carteira;
};

struct TDadosPessoa
{
    QString Nome, Documento, EnderecoCompleto;
};

// Fills the patterns of a billing account ("[AGENCIA]-[AGENCIA_DV]"): each placeholder wherever it
// occurs, in any case.
class TFormatadorDadosBoleto
{
public:
    static QString FormatarCedente(const QString& Texto, const TDadosCedente& Dados);
    static QString FormatarNossoNumero(const QString& Texto, const TDadosNossoNumero& Dados);
};
