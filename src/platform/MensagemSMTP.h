#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One address of a message, with its display name (may be empty).
struct TEnderecoSMTP
{
    QString Endereco;
    QString Nome;
};

// An image of the HTML body, referred to by "cid:<ContentID>".
struct TImagemSMTP
{
    QString Arquivo;
    QString ContentID;
};

// What TClienteSMTP sends: the envelope and headers, the plain-text and HTML alternatives (UTF-8),
// the HTML's images and the attached files. Bcc goes to the envelope only, never to a header.
struct TMensagemSMTP
{
    TEnderecoSMTP Remetente;
    std::vector<TEnderecoSMTP> Para;
    std::vector<TEnderecoSMTP> Copia;
    std::vector<TEnderecoSMTP> CopiaOculta;
    QString Assunto;
    QString Texto;
    QString HTML;
    std::vector<TImagemSMTP> Imagens;
    QStringList Anexos;

    void Limpar() { *this = TMensagemSMTP(); }
};
