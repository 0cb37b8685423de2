/*
 * Decides whether the program must be updated and whether that may be skipped. The overloads
 * without arguments collect the running version, the connection and the command line, then pass
 * them to the overloads that hold the rules.
 */
#include "shell/ControleVersao.h"

#include "data/AppRegistry.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/LinhaComando.h"
#include "shell/VersaoUtils.h"

using namespace Qt::StringLiterals;

bool TControleVersao::AplicativoDesatualizado()
{
    // Tested before the registry is consulted, so an internal build needs no connection.
    if (TVersaoUtils::VersaoInterna())
        return false;
    auto conexao = std::dynamic_pointer_cast<TBaseClientConnection>(TAppRegistry::Instance().Get<IClientConnection>());
    if (!conexao)
        throw Exception(u"A conexão com o servidor não permite verificar a versão do aplicativo."_s);
    return AplicativoDesatualizado(*conexao, TVersaoUtils::VersaoAtual());
}

bool TControleVersao::AplicativoDesatualizado(TBaseClientConnection& Conexao, const QString& Versao)
{
    if (TVersaoUtils::VersaoInterna(Versao))
        return false;
    TDadosAtualizacao dados;
    Conexao.VerificarAtualizacao(Versao, dados);
    return !dados.Atualizado;
}

bool TControleVersao::IgnorarAtualizacao()
{
    return IgnorarAtualizacao(TVersaoUtils::VersaoAtual(), TLinhaComando::LinhaComando());
}

bool TControleVersao::IgnorarAtualizacao(const QString& Versao, const QString& LinhaComando)
{
    // The match is a case-sensitive substring search: "/NOUPDATE" does not count.
    return TVersaoUtils::VersaoInterna(Versao) && LinhaComando.contains(u"/noupdate");
}
