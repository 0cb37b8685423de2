#include "finance/PropriedadeValor.h"

#include "data/ValidationError.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

QString TPropriedadeValor::Executar(const QString& Texto)
{
    static const QRegularExpression quebra(u"\r\n|\n|\r"_s);
    QStringList linhas;
    for (const QString& bruta : Texto.split(quebra)) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty())
            continue;
        if (linha.indexOf(u'=') <= 0)
            throw EValidationError(
                u"A propriedade especial \"%1\" está inválida. A forma correta é \"PROPRIEDADE=VALOR\""_s.arg(linha));
        linhas << linha;
    }
    return linhas.join(u"\r\n"_s);
}
