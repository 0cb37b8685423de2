#pragma once

#include <QString>

// A person of the register whose e-mail is a given address.
struct TPessoaPorEmail
{
    QString PessoaID;
    QString Nome;
    bool Juridica = false;
    bool Usuario = false; // the person is a system user
};
