/*
 * Turns clicks and closings of notification links into tracker events. Each public handler passes
 * its action and place to registrar, which sends them under the name chosen by NomeEvento.
 */
#include "shell/NotificacoesAnalytics.h"

#include "data/Ajuda.h"
#include "data/Analytics.h"
#include "shell/NotificacaoNovidades.h"

using namespace Qt::StringLiterals;

TNotificacoesAnalytics::TNotificacoesAnalytics(TAnalytics* Analytics) : FAnalytics(Analytics) {}

QString TNotificacoesAnalytics::NomeEvento(const QString& URL)
{
    // The whole generated address must match; a link to the same page written differently is
    // counted under its own URL.
    return URL == TAjuda::GerarURL(TNotificacaoNovidades::ChaveAjuda()) ? u"Notificação Novidades Zinvo"_s : URL;
}

void TNotificacoesAnalytics::registrar(const QString& URL, const QString& Descricao, const QString& Detalhes)
{
    // The process's tracker is looked up at each event, not when this object is built.
    TAnalytics& analytics = FAnalytics ? *FAnalytics : GetAnalytics();
    analytics.TrackEvent(NomeEvento(URL), Descricao, 1, Detalhes);
}

void TNotificacoesAnalytics::URLClicadaJanelaDeAlerta(const QString& URL)
{
    registrar(URL, u"Clicada"_s, u"Janela de Alerta"_s);
}

void TNotificacoesAnalytics::URLClicadaPainelNotificacoes(const QString& URL)
{
    registrar(URL, u"Clicada"_s, u"Painel de Notificações"_s);
}

void TNotificacoesAnalytics::URLFechadaJanelaDeAlerta(const QString& URL)
{
    registrar(URL, u"Fechada"_s, u"Janela de Alerta"_s);
}
