#pragma once

#include <QString>

// One message to one recipient, as the web API mails it ("send_email").
struct TDadosEmail
{
    QString NomeRemetente;     // replies go to this name and address
    QString EnderecoRemetente;
    QString NomeDestinatario;
    QString EnderecoDestinatario;
    QString Assunto;
    QString Mensagem;
    bool HTML = false;         // Mensagem is HTML
};
