#pragma once

#include "shell/DadosEmail.h"

#include <QString>

#include <functional>

// The invitation e-mail of a new user, made from the template "ConviteUsuario.html" beside the
// program. The initial password never goes into it: "[SENHA]" becomes the address of the web
// application's page where the invited user sets a password of his own.
class TConvidarUsuariosEmail
{
public:
    static QString NomeArquivoModelo() { return QStringLiteral("ConviteUsuario.html"); }
    // The template's full path: the program's folder unless set (tests).
    static QString CaminhoModelo();
    static void SetPastaModelo(const QString& Pasta);

    // The password page of the customer of the configured server; set by the shell's screens.
    using TPaginaSenha = std::function<QString()>;
    static void SetPaginaSenha(TPaginaSenha Pagina);

    // The message for one invited person, from the inviting user and the configured server.
    // A template that cannot be read raises EValidationError with the reason.
    TDadosEmail Montar(const QString& Login, const QString& NomeAgencia, const QString& EmailDestinatario,
                       const QString& NomeDestinatario) const;
    // Montar, then the web API's e-mail resource (returns when it answered).
    void Enviar(const QString& Login, const QString& NomeAgencia, const QString& EmailDestinatario,
                const QString& NomeDestinatario) const;
    // Only the web API's call, for a worker thread.
    static void EnviarMontado(const TDadosEmail& Email);
};
