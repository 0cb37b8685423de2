#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class TDataSet;
class TField;

// Which field each column of a file fills: the fields a dataset offers to an import (data and
// internal-calculated fields of a type a text can hold, not read-only) and the first guess, by
// the columns' captions against the fields' display labels (then names), without regard to case,
// accents or spaces at the ends.
class TMapeamentoImportacao
{
public:
    TMapeamentoImportacao() = delete;

    static QList<TField*> CamposOferecidos(const TDataSet& dataSet);
    // One entry per column, nullptr for a column that is not imported; a field fills one column.
    static std::vector<TField*> PorRotulo(const QStringList& cabecalho, const QList<TField*>& campos);
    // EValidationError when no column is mapped or one field fills two columns.
    static void Validar(const QStringList& cabecalho, const std::vector<TField*>& mapa);

    static QString Normalizar(const QString& rotulo);
};
