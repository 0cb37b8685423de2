#pragma once

#include <QString>

// The text of an RTF document (rich texts stored by the Windows clients, such as invoice
// instructions): paragraphs and line breaks kept, characters of \'hh (Windows-1252) and \uN
// escapes decoded, formatting, font and colour tables and hidden groups left out.
class TRelatorioRtf
{
public:
    static bool EhRtf(const QString& texto);
    static QString ParaTexto(const QString& rtf);
};
