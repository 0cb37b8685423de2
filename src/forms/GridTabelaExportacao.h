#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// A file of an export could not be created.
ZINVO_DECLARE_EXCEPTION(EFCreateError, Exception)
// An export failed while writing.
ZINVO_DECLARE_EXCEPTION(EGridExportError, Exception)

// A cell as the export writes it: Valor typed (Currency, integer, double, date, date-time, time,
// Boolean) becomes a typed spreadsheet cell; a text or null Valor writes Texto.
struct TGridCelulaExportacao
{
    QVariant Valor;
    QString Texto;
};

// A line of the export: column captions, a group caption (its one cell spans the line), a data
// row, a total row or the footer.
struct TGridLinhaExportacao
{
    enum TTipo { tlCabecalho, tlGrupo, tlDados, tlTotal, tlRodape };
    TTipo Tipo = tlDados;
    int Nivel = 0; // indentation (group level, detail depth, tree level)
    std::vector<TGridCelulaExportacao> Celulas;
};

struct TGridColunaExportacao
{
    QString Nome;
    QString Titulo;
    int Largura = 80; // pixels
    bool Direita = false;
};

// What a grid shows, as an export reads it: its columns, the caption lines and a walk over the
// lines (given one at a time, so large grids are not copied).
struct TGridTabelaExportacao
{
    QString Titulo;
    // The typed values are only read when the format keeps them (spreadsheet, XML).
    bool ComValores = true;
    std::vector<TGridColunaExportacao> Colunas;
    std::vector<TGridLinhaExportacao> Cabecalho;
    std::function<void(const std::function<void(const TGridLinhaExportacao&)>&)> ParaCadaLinha;
};
