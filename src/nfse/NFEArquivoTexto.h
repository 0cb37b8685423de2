#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>

#include <algorithm>

// Building blocks of the positional and ";"-separated RPS files the city portals take.
class TNFEArquivoTexto
{
public:
    TNFEArquivoTexto() = delete;

    // "%-n.ns": left-justified, blank-padded, cut to n.
    static QString Esquerda(const QString& Texto, int n);
    // "%n.ns": right-justified, blank-padded, cut to n.
    static QString Direita(const QString& Texto, int n);
    // Padded on the left with "0" to n characters; a longer text stays whole.
    static QString Zeros(const QString& Texto, int n);
    // "%.nd": at least n digits, zero-padded.
    static QString Numero(qint64 Valor, int n);
    // The same, appended to a line being built (no text in between).
    static void AcrescentarEsquerda(QString& Linha, const QString& Texto, int n);
    static void AcrescentarDireita(QString& Linha, const QString& Texto, int n);
    static void AcrescentarZeros(QString& Linha, const QString& Texto, int n);
    static void AcrescentarNumero(QString& Linha, qint64 Valor, int n);
    static void AcrescentarRepetido(QString& Linha, QChar c, int n) { Linha.resize(Linha.size() + std::max(n, 0), c); }

    // "yyyymmdd" and "ddmmyyyy", without the format parser: one or two per note.
    static QString DataAnoMesDia(const QDate& Data);
    static QString DataDiaMesAno(const QDate& Data);

    // The value × 100 truncated toward zero, as the files write money.
    static qint64 Centavos(Currency Valor) { return Valor.raw() / (Currency::Scale / 100); }
    // The same as plain digits; zero gives an empty text, which a zero fill writes as zeros.
    static QString TextoCentavos(Currency Valor)
    {
        const qint64 c = Centavos(Valor);
        return c == 0 ? QString() : QString::number(c);
    }
    // A field of a ";"-separated line: quoted, inner quotes doubled, only when it holds ";" or '"'.
    static QString CampoCSV(const QString& Campo);
};
