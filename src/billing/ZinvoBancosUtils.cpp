#include "billing/ZinvoBancosUtils.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString TZinvoBancosUtils::FormatarConfiguracao(const QString& Configuracao)
{
    const QString texto = Configuracao.trimmed();
    if (texto.isEmpty())
        return {};
    // Lines typed here end in LF alone, those of the Windows program in CRLF: both are lines.
    QStringList linhas = QString(texto).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (QString& linha : linhas)
        linha = linha.trimmed();
    return linhas.join(u',');
}
