#pragma once

#include "forms/TabelaImportacao.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads a CSV file to import: UTF-8 (with or without the mark) or Windows-1252, told apart by
// whether the bytes are valid UTF-8; ";" or "," as separator, whichever the caption line has
// more of; quoted fields with "" for a quote and line breaks inside. The first line holds the
// captions. A line with another number of columns, an open quote or an encoding that is neither
// (UTF-16, bytes Windows-1252 does not define) is refused with EValidationError naming the line.
class TLeitorCSV
{
public:
    enum TCodificacao { UTF8, Windows1252 };

    TLeitorCSV() = delete;

    static TTabelaImportacao Ler(const QString& arquivo);
    static TTabelaImportacao LerDados(const QByteArray& dados);

    // Raises EValidationError for an encoding that is neither of the two.
    static TCodificacao DetectarCodificacao(QByteArrayView dados);
    // ';' or ',' by the first line outside quotes (';' when neither appears).
    static QChar DetectarSeparador(const QString& texto);
};
