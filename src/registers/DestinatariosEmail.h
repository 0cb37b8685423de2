#pragma once

#include "registers/ListaEmails.h"

// The recipients of a send: every Enderecos entry is a message of its own; the Cc and Bcc
// entries go with every message.
class TDestinatariosEmail
{
public:
    TListaEmails Enderecos;
    TListaEmails Copia;
    TListaEmails CopiaOculta;

    void Clear()
    {
        Enderecos.Clear();
        Copia.Clear();
        CopiaOculta.Clear();
    }
};
