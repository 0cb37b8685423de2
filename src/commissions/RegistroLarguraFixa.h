#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>

// Fields of the fixed-width card-ticket records, appended to the record being built. Text is cut
// to its width without notice; amounts carry the decimal comma whatever the machine's locale.
namespace RegistroLarguraFixa {

inline void Preencher(QString& Registro, qsizetype Quantos, QChar Caractere)
{
    if (Quantos > 0)
        Registro.resize(Registro.size() + Quantos, Caractere);
}

// "%-N.Ns".
inline void Texto(QString& Registro, QStringView Valor, qsizetype Largura)
{
    const QStringView v = Valor.left(Largura);
    Registro += v;
    Preencher(Registro, Largura - v.size(), u' ');
}

inline void Brancos(QString& Registro, qsizetype Largura)
{
    Preencher(Registro, Largura, u' ');
}

// "%.Nd": at least N digits, the sign before them.
inline void Digitos(QString& Registro, int64_t Valor, qsizetype Largura)
{
    if (Valor < 0)
        Registro += u'-';
    const QString d = QString::number(Valor < 0 ? -static_cast<uint64_t>(Valor) : static_cast<uint64_t>(Valor));
    Preencher(Registro, Largura - d.size(), u'0');
    Registro += d;
}

// The value in cents, truncated toward zero, as "%.Nd".
inline void Centavos(QString& Registro, Currency Valor, qsizetype Largura)
{
    Digitos(Registro, Valor.raw() / (Currency::Scale / 100), Largura);
}

// "%-N.2f" with the Brazilian decimal comma.
inline void Valor(QString& Registro, Currency Valor, qsizetype Largura)
{
    const QString v = Valor.toString(2, u',');
    Registro += v;
    if (v.size() < Largura)
        Preencher(Registro, Largura - v.size(), u' ');
}

// yyyymmdd left in a field of Largura; blanks for no date.
inline void Data(QString& Registro, const QDate& Data, qsizetype Largura = 8)
{
    if (!Data.isValid()) {
        Brancos(Registro, Largura);
        return;
    }
    Digitos(Registro, Data.year(), 4);
    Digitos(Registro, Data.month(), 2);
    Digitos(Registro, Data.day(), 2);
    Brancos(Registro, Largura - 8);
}

// ddmmyy; blanks for no date.
inline void DataDDMMAA(QString& Registro, const QDate& Data)
{
    if (!Data.isValid()) {
        Brancos(Registro, 6);
        return;
    }
    Digitos(Registro, Data.day(), 2);
    Digitos(Registro, Data.month(), 2);
    Digitos(Registro, Data.year() % 100, 2);
}

} // namespace RegistroLarguraFixa
