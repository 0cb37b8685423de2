/*
 * Announces a version's news to the user and remembers that version in a remote parameter kept per
 * user, so that the same news is not inserted at every start.
 */
#include "shell/NotificacaoNovidades.h"

#include "data/Ajuda.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "shell/NotificacaoDataClient.h"
#include "shell/VersaoUtils.h"

void TNotificacaoNovidades::RegistrarParametros(TParamManager& Params)
{
    if (!Params.HasParam(ParamUltimaVersaoComNovidades()))
        Params.RegisterParam(ParamUltimaVersaoComNovidades(), QVariant(), TParamSystemScope::ssUser,
                             TParamPersistenceScope::psRemote);
}

void TNotificacaoNovidades::Notificar()
{
    TParamManager& params = GetParamManager();
    Notificar(*GetLookup().Obter<TDmNotificacao>(), params, params.UserID().toString(), TVersaoUtils::VersaoAtual());
}

void TNotificacaoNovidades::Notificar(TDmNotificacao& Notificacoes, TParamManager& Params, const QString& UsuarioID,
                                      const QString& Versao)
{
    // Comes before the version checks, so a news row still unseen is announced even when no new
    // one is added.
    Notificacoes.NotificarUltimaNaoVisualizada(tnNews);
    if (TVersaoUtils::VersaoInterna(Versao))
        return;
    const QString ultima = Params.GetParamValue(ParamUltimaVersaoComNovidades()).toString().trimmed();
    // An empty value means no version was recorded yet, so the comparison is skipped and the news
    // goes out.
    if (!ultima.isEmpty() && !TVersaoUtils::MaiorQueUltimaVersao(ultima, Versao))
        return;
    Notificacoes.Notificar(UsuarioID, tnNews, Titulo(), Descricao(), TAjuda::GerarURL(ChaveAjuda()));
    // Recorded last: if the insert throws, the version stays unrecorded and the next call tries
    // again.
    Params.SetParamValue(ParamUltimaVersaoComNovidades(), Versao);
}
