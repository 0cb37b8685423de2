#pragma once

#include <QString>

// What a report module puts in the e-mail compose form of the e-mail export before it shows:
// the recipient, the origin and the description of the document.
struct TDadosEmailRelatorio
{
    QString NomeDestinatario;
    QString EnderecoDestinatario;
    QString Origem;
    QString Descricao;
    QString Assunto;
};
