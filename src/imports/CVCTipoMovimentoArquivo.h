#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The movement-type file ("TipoMovimento_*.txt"): a header line, not interpreted, then lines of
// id and description by position. Blank lines are skipped; a non-integer id or a line of one
// value raises EValidationError, so nothing of the file is saved.
struct TCVCTipoMovimentoArquivo
{
    static std::vector<std::pair<int, QString>> Ler(const QStringList& Linhas, const QString& Arquivo = QString());
};
