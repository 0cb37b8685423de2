#pragma once

#include <QString>

class TDmPessoaClient;

// Adds another registered person as a contact of a person; saved with the person.
class TPessoaContato
{
public:
    TPessoaContato() = delete;

    // Refuses a person already among the contacts and the person itself; an unknown id raises
    // the key-not-found error.
    static void Adicionar(TDmPessoaClient& Pessoa, const QString& ContatoID);
};
