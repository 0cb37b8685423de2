#pragma once

#include <QString>

// Makes sure the logged-in user's person record has a valid e-mail (run once the main window is
// shown, in a full-access scope). While the registers have not installed the person record and
// the e-mail rules, nothing is checked.
class TEmailUsuario
{
public:
    TEmailUsuario() = delete;

    static QString TituloDialogo() { return QStringLiteral("Precisamos do seu e-mail"); }
    static QString TextoDialogo() { return QStringLiteral("Informe seu e-mail:"); }
    static QString PerguntaAdiar()
    {
        return QStringLiteral("Não foi possível gravar o seu e-mail. Deseja informá-lo na próxima vez que entrar no sistema?");
    }

    // The process's user.
    static void CadastrarEmailUsuario();
    static void CadastrarEmailUsuario(const QString& UsuarioID);
};
