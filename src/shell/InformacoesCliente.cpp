/*
 * Collects the workstation's values once, at construction, as labelled lines; Ler only joins them,
 * so later changes do not show.
 */
#include "shell/InformacoesCliente.h"

#include "data/VersaoSistema.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
QString usuarioLocal()
{
    // The account entry of the effective user comes first; USER is read only when there is no such
    // entry or name.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString linha(const QString& nome, const QString& valor)
{
    return u"%1: %2"_s.arg(nome, valor);
}
} // namespace

TInformacoesCliente::TInformacoesCliente()
{
    FInformacoes << linha(u"Nome Computador"_s, QSysInfo::machineHostName())
                 << linha(u"Nome Usuário Local"_s, usuarioLocal())
                 << linha(u"Sistema Operacional"_s, TVersaoSistema::Descricao());
}

QString TInformacoesCliente::Ler() const
{
    return FInformacoes.join(u'\n');
}
