/*
 * Builds the fields of fixed-width and ";"-separated lines by appending to a string the caller
 * holds. The functions that return a QString run the appending ones on an empty string, so both
 * forms give the same text. Fill goes through AcrescentarRepetido, which takes a negative count as
 * zero.
 */
#include "nfse/NFEArquivoTexto.h"

using namespace Qt::StringLiterals;

void TNFEArquivoTexto::AcrescentarEsquerda(QString& Linha, const QString& Texto, int n)
{
    // A negative width counts as zero; otherwise a negative length would reach append.
    n = std::max(n, 0);
    const qsizetype k = std::min<qsizetype>(Texto.size(), n);
    Linha.append(Texto.constData(), k);
    AcrescentarRepetido(Linha, u' ', int(n - k));
}

void TNFEArquivoTexto::AcrescentarDireita(QString& Linha, const QString& Texto, int n)
{
    n = std::max(n, 0);
    const qsizetype k = std::min<qsizetype>(Texto.size(), n);
    // The cut keeps the start of the text here too: "Ana" in 5 gets two blanks before it,
    // "Mariana" in 5 becomes "Maria".
    AcrescentarRepetido(Linha, u' ', int(n - k));
    Linha.append(Texto.constData(), k);
}

void TNFEArquivoTexto::AcrescentarZeros(QString& Linha, const QString& Texto, int n)
{
    // "7" in 3 gives "007"; for "12345" the count is -2 and no zero is added.
    AcrescentarRepetido(Linha, u'0', int(n - Texto.size()));
    Linha.append(Texto);
}

void TNFEArquivoTexto::AcrescentarNumero(QString& Linha, qint64 Valor, int n)
{
    // Digits from the right into a buffer: one call per numeric field of every note.
    char16_t b[24];
    // Starts one past the end and moves back; a quint64 has at most 20 digits, so 24 places are
    // enough.
    char16_t* p = b + 24;
    quint64 v = Valor < 0 ? quint64(-Valor) : quint64(Valor);
    // The test comes last so that zero still writes one digit.
    do {
        *--p = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (Valor < 0)
        Linha.append(u'-');
    // The sign is not counted in n: -5 with n = 3 gives "-005".
    AcrescentarRepetido(Linha, u'0', int(n - (b + 24 - p)));
    Linha.append(reinterpret_cast<const QChar*>(p), b + 24 - p);
}

QString TNFEArquivoTexto::DataAnoMesDia(const QDate& Data)
{
    QString r;
    r.reserve(8);
    AcrescentarNumero(r, Data.year(), 4);
    AcrescentarNumero(r, Data.month(), 2);
    AcrescentarNumero(r, Data.day(), 2);
    return r;
}

QString TNFEArquivoTexto::DataDiaMesAno(const QDate& Data)
{
    QString r;
    r.reserve(8);
    AcrescentarNumero(r, Data.day(), 2);
    AcrescentarNumero(r, Data.month(), 2);
    AcrescentarNumero(r, Data.year(), 4);
    return r;
}

QString TNFEArquivoTexto::Esquerda(const QString& Texto, int n)
{
    QString r;
    AcrescentarEsquerda(r, Texto, n);
    return r;
}

QString TNFEArquivoTexto::Direita(const QString& Texto, int n)
{
    QString r;
    AcrescentarDireita(r, Texto, n);
    return r;
}

QString TNFEArquivoTexto::Zeros(const QString& Texto, int n)
{
    QString r;
    AcrescentarZeros(r, Texto, n);
    return r;
}

QString TNFEArquivoTexto::Numero(qint64 Valor, int n)
{
    QString r;
    AcrescentarNumero(r, Valor, n);
    return r;
}

QString TNFEArquivoTexto::CampoCSV(const QString& Campo)
{
    if (!Campo.contains(u';') && !Campo.contains(u'"'))
        return Campo;
    QString r = Campo;
    // Inner quotes are doubled before the outer ones go on, or those would be doubled too.
    r.replace(u"\""_s, u"\"\""_s);
    return u'"' + r + u'"';
}
