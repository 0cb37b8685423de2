#pragma once

#include <QString>
#include <QStringList>

// Turns a text typed in a search box into a PostgreSQL full-text condition on a text-search
// column, and into its ranking order. Only letters (Latin-1 included) and digits survive as
// terms, so the typed text never reaches the statement except as those terms.
class TQueryDataSetMatchConditionGenerator
{
public:
    TQueryDataSetMatchConditionGenerator(const QString& TextoPesquisado, const QString& NomeCampoFTS);

    bool ExisteTermos() const { return !FTermos.isEmpty(); }
    const QStringList& Termos() const { return FTermos; }
    // "<column> @@ to_tsquery('pt', 'term:*&...')".
    QString Condicao();
    // The ORDER BY entry of the ranking; call after Condicao.
    QString Ordenacao() const;

private:
    QString FTextoPesquisado;
    QString FCondicao;
    QString FNomeCampoFTS;
    QStringList FTermos;
};
