#pragma once

#include <QSet>
#include <QString>

// The local file name of a downloaded attachment: its description made safe as one file name
// (no folder separators, no "..", no characters other systems refuse), with the row's extension,
// and unique among the names already used in the same folder.
class TNomeArquivoAnexo
{
public:
    static constexpr int TamanhoMaximo = 120;

    // Usados holds the names given so far (any letter case); the new one is added.
    static QString Gerar(const QString& Descricao, const QString& Extensao, QSet<QString>& Usados);
    // The description alone made safe ("Anexo" when nothing is left).
    static QString Limpar(const QString& Descricao);
};
