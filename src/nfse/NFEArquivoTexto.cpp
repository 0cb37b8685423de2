#include "nfse/NFEArquivoTexto.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString TNFEArquivoTexto::Esquerda(const QString& Texto, int n)
{
    n = std::max(n, 0);
    return Texto.size() >= n ? Texto.left(n) : Texto + QString(n - Texto.size(), u' ');
}

QString TNFEArquivoTexto::Direita(const QString& Texto, int n)
{
    n = std::max(n, 0);
    return Texto.size() >= n ? Texto.left(n) : QString(n - Texto.size(), u' ') + Texto;
}

QString TNFEArquivoTexto::Zeros(const QString& Texto, int n) { return Texto.rightJustified(n, u'0', false); }

QString TNFEArquivoTexto::Numero(qint64 Valor, int n)
{
    const QString digitos = QString::number(Valor < 0 ? -Valor : Valor).rightJustified(n, u'0');
    return Valor < 0 ? u'-' + digitos : digitos;
}

QString TNFEArquivoTexto::CampoCSV(const QString& Campo)
{
    if (!Campo.contains(u';') && !Campo.contains(u'"'))
        return Campo;
    QString r = Campo;
    r.replace(u"\""_s, u"\"\""_s);
    return u'"' + r + u'"';
}
