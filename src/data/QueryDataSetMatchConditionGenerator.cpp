/*
 * Turns typed text into a PostgreSQL full-text condition and a matching ts_rank order. The
 * constructor cuts the text into terms, Condicao writes them as prefix searches joined by & and
 * keeps the query, and Ordenacao ranks by that kept query, so Condicao must run first.
 */
#include "data/QueryDataSetMatchConditionGenerator.h"

#include "data/SQLUtils.h"

#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool somenteDigitos(const QString& termo)
{
    static const QRegularExpression digitos(u"^\\d+$"_s);
    return digitos.match(termo).hasMatch();
}

} // namespace

TQueryDataSetMatchConditionGenerator::TQueryDataSetMatchConditionGenerator(const QString& TextoPesquisado,
                                                                           const QString& NomeCampoFTS)
    : FTextoPesquisado(TextoPesquisado), FNomeCampoFTS(NomeCampoFTS)
{
    static const QRegularExpression espaco(u"\\s"_s);
    static const QRegularExpression invalido(u"[^a-zA-Z\u00C0-\u00FF0-9]"_s);
    // "123.456-7" is one number: the blanks left between its digit groups go.
    static const QRegularExpression entreDigitos(u"(?<=\\d) +(?=\\d)"_s);
    QString texto = FTextoPesquisado;
    texto.replace(espaco, u" "_s);
    texto.replace(invalido, u" "_s);
    // Must come last, because it only removes blanks: "Rua 123.456-7" is first "Rua 123 456 7",
    // then "Rua 1234567", which gives two terms.
    texto.replace(entreDigitos, QString());
    FTermos = texto.split(u' ', Qt::SkipEmptyParts);
}

QString TQueryDataSetMatchConditionGenerator::Condicao()
{
    QStringList consultas;
    for (const QString& termo : std::as_const(FTermos)) {
        QString consulta = termo + u":*"_s;
        if (somenteDigitos(termo)) {
            QString invertido = termo;
            std::reverse(invertido.begin(), invertido.end());
            // A number is also searched backwards: 123 alone gives 123:*|321:*.
            consulta += u"|"_s + invertido + u":*"_s;
        }
        consultas << consulta;
    }
    FCondicao = u"to_tsquery('pt', %1)"_s.arg(TSQLUtils::FormatarTexto(consultas.join(u'&')));
    return u"%1 @@ %2"_s.arg(FNomeCampoFTS, FCondicao);
}

QString TQueryDataSetMatchConditionGenerator::Ordenacao() const
{
    Q_ASSERT_X(!FCondicao.isEmpty(), "TQueryDataSetMatchConditionGenerator::Ordenacao", "Condicao first");
    QStringList termos;
    // For a lone number, rows holding it whole rank ahead of those that merely start with it.
    if (FTermos.size() == 1 && somenteDigitos(FTermos.first()))
        termos << u"ts_rank(%1, %2) desc"_s.arg(FNomeCampoFTS, TSQLUtils::FormatarTexto(FTermos.first()));
    termos << u"ts_rank(%1, %2) desc"_s.arg(FNomeCampoFTS, FCondicao);
    return termos.join(u", "_s);
}
