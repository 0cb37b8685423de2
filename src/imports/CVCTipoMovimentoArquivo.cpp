/*
 * Turns semicolon-separated lines into pairs of id and description, in line order and with
 * repeated ids kept; the first bad line ends the reading with an error.
 */
#include "imports/CVCTipoMovimentoArquivo.h"

#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

std::vector<std::pair<int, QString>> TCVCTipoMovimentoArquivo::Ler(const QStringList& Linhas, const QString& Arquivo)
{
    std::vector<std::pair<int, QString>> tipos;
    for (qsizetype i = 1; i < Linhas.size(); ++i) {
        const QString& linha = Linhas.at(i);
        if (linha.trimmed().isEmpty())
            continue;
        // Splitting keeps empty parts, so "7;" passes with an empty description, and columns after
        // the second are ignored.
        const QStringList v = linha.split(u';');
        if (v.size() < 2)
            throw EValidationError(u"Linha %1 do arquivo %2 possui menos colunas que o cabeçalho."_s.arg(i + 1).arg(Arquivo));
        bool ok = false;
        const int id = v.at(0).trimmed().toInt(&ok);
        if (!ok)
            throw EValidationError(u"Linha %1 do arquivo %2: o código do tipo de movimento '%3' não é um número inteiro."_s
                                       .arg(i + 1)
                                       .arg(Arquivo, v.at(0)));
        tipos.emplace_back(id, v.at(1));
    }
    return tipos;
}
