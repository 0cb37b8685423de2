#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// What the shell reads of a person record (the logged-in user, a company of the system) for the
// usage analytics: the registers library fills it from its person data client. The person
// pickers keep the chosen person's code, names and e-mail in it too.
struct TDadosPessoa
{
    QString PessoaID;
    int Codigo = 0;
    QString Nome;
    QString RazaoSocial;
    QString Email;
    QString Telefone;     // the main phone, as the person client chooses it
    QString PrimeiroNome; // first and last name with initial capital
    QString UltimoNome;
    QString Sexo;         // "Masculino", "Feminino", empty for companies
    QString CNPJ;
    QString Website;
    QDate DataNascimento;
    QDateTime CadastradoEm;
    bool PossuiImagem = false; // the record has a picture (a company's logo)
};
