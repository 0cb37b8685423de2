/*
 * Turns the notification flags of a saved task into one e-mail. Enviar fills the message kept in
 * FEmail, resolves the user ids to addresses through the shared user list, and then calls
 * FOnEnviar, which both constructors point at the web API. That callback takes no arguments and
 * reads FEmail, so recipients and sender must be in place before it runs.
 */
#include "registers/TarefaEnviarEmail.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/DadosTarefaEnviarEmail.h"
#include "registers/DmUsuario.h"
#include "registers/EmailUtils.h"
#include "registers/UsuarioLookupDataClient.h"
#include "registers/ZinvoAPIEmail.h"

#include <QStringList>

using namespace Qt::StringLiterals;

TTarefaEnviarEmail::TTarefaEnviarEmail() : FRemetenteDoUsuario(true)
{
    FOnEnviar = [this] { TZinvoAPIEmail::Enviar(FEmail); };
}

TTarefaEnviarEmail::TTarefaEnviarEmail(const QString& NomeUsuario, const QString& EmailUsuario)
{
    remetente(NomeUsuario, EmailUsuario);
    FOnEnviar = [this] { TZinvoAPIEmail::Enviar(FEmail); };
}

void TTarefaEnviarEmail::remetente(const QString& NomeUsuario, const QString& EmailUsuario)
{
    FEmail.NomeRemetente = u"[%1] %2"_s.arg(u"Zinvo"_s, NomeUsuario);
    FEmail.EnderecoRemetente = EmailUsuario;
}

TDmUsuarioLookupDataClient& TTarefaEnviarEmail::usuarios()
{
    if (!FUsuarioLookup)
        FUsuarioLookup = GetLookup().Obter<TDmUsuarioLookupDataClient>();
    // A closed list answers every e-mail query with an empty text, which would silently drop the
    // recipient.
    if (!FUsuarioLookup->cds->Active())
        FUsuarioLookup->OpenLookups();
    return *FUsuarioLookup;
}

void TTarefaEnviarEmail::adicionarUsuario(bool Notificar, const QString& UsuarioID, QStringList& Enderecos)
{
    if (!Notificar || UsuarioID.trimmed().isEmpty())
        return;
    const QString texto = usuarios().Email(UsuarioID.trimmed()).trimmed();
    if (texto.isEmpty())
        return;
    // Raised before FOnEnviar is reached, so one malformed address means that nobody gets the
    // e-mail.
    if (!EmailsValidos(texto))
        throw EValidationError(u"Endereço de e-mail (%1) é inválido."_s.arg(texto));
    // One user may hold several addresses. When responsible and creator are the same user, the
    // second call adds nothing.
    for (const QString& e : SepararEmails(texto))
        if (!Enderecos.contains(e, Qt::CaseInsensitive))
            Enderecos << e;
}

void TTarefaEnviarEmail::Enviar(const TDadosTarefaEnviarEmail& Dados)
{
    FEmail.Assunto = Dados.Assunto;
    FEmail.Mensagem = Dados.Conteudo;
    // FEmail outlives the call; clearing it keeps the previous recipients from remaining when the
    // early return below is taken.
    FEmail.EnderecoDestinatario.clear();
    QStringList enderecos;
    adicionarUsuario(Dados.NotificarResponsavel, Dados.ResponsavelID, enderecos);
    adicionarUsuario(Dados.NotificarCriador, Dados.CriadorID, enderecos);
    if (enderecos.isEmpty())
        return;
    FEmail.EnderecoDestinatario = enderecos.join(u';');
    // The logged-in user's name and address, read once there is something to send.
    if (FRemetenteDoUsuario) {
        FRemetenteDoUsuario = false;
        remetente(DmUsuario().GetUsuarioNome(), DmUsuario().GetUsuarioEmail());
    }
    if (FOnEnviar)
        FOnEnviar();
}
