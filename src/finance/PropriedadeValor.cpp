/*
 * Splits a settings text into trimmed, non-empty lines and uses them in two ways: one checks the
 * lines and joins them again, throwing at the first bad one, the other turns them into pairs and
 * skips bad ones silently.
 */
#include "finance/PropriedadeValor.h"

#include "data/ValidationError.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QStringList linhasPropriedades(const QString& Texto)
{
    static const QRegularExpression quebra(u"\r\n|\n|\r"_s);
    QStringList r;
    for (const QString& bruta : Texto.split(quebra))
        if (const QString linha = bruta.trimmed(); !linha.isEmpty())
            r << linha;
    return r;
}

} // namespace

std::vector<std::pair<QString, QString>> TPropriedadeValor::Propriedades(const QString& Texto)
{
    std::vector<std::pair<QString, QString>> r;
    for (const QString& linha : linhasPropriedades(Texto)) {
        // Just the first "=" splits the line: "A=B=C" gives the name "A" and the value "B=C".
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0)
            continue;
        const QString nome = linha.left(igual);
        const auto primeira = std::find_if(r.begin(), r.end(), [&nome](const auto& p) { return p.first == nome; });
        // "A=1" followed by "A=2" gives two pairs, both with the value "1"; names are compared
        // with case.
        r.emplace_back(nome, primeira != r.end() ? primeira->second : linha.mid(igual + 1));
    }
    return r;
}

QString TPropriedadeValor::Executar(const QString& Texto)
{
    QStringList linhas;
    for (const QString& linha : linhasPropriedades(Texto)) {
        if (linha.indexOf(u'=') <= 0)
            throw EValidationError(
                u"A propriedade especial \"%1\" está inválida. A forma correta é \"PROPRIEDADE=VALOR\""_s.arg(linha));
        linhas << linha;
    }
    return linhas.join(u"\r\n"_s);
}
