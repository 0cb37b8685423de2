/*
 * Listens for the notification that API requests are failing and shows the user one warning with a
 * detail line for each failing request. The constructor settles how to show it, then subscribes;
 * each notification runs avisar, which reads the queue, has Textos build the texts and passes them
 * on.
 */
#include "shell/ui/AvisoReenvioAPI.h"

#include "forms/ui/Mensagem.h"

#include <QLocale>

using namespace Qt::StringLiterals;

TAvisoReenvioAPI::TAvisoReenvioAPI(std::shared_ptr<TFilaReenvioAPI> Fila, TExibir Exibir)
    : FFila(std::move(Fila)), FExibir(std::move(Exibir))
{
    if (!FExibir)
        FExibir = [](const QString& titulo, const QString& mensagem, const QString& detalhes) {
            TMensagem::Alerta(titulo, mensagem, detalhes);
        };
    // Subscribes last, when FExibir is already callable. The lambda captures this, so the
    // subscription is kept as a member.
    FInscricao = TNotificationService::Instance().Subscribe(MsgPedidoAPIFalhando, [this](QObject*) { avisar(); });
}

void TAvisoReenvioAPI::Textos(const QList<TPedidoReenvio>& Falhando, QString& Titulo, QString& Mensagem,
                              QString& Detalhes)
{
    Titulo = u"Algumas alterações ainda não chegaram ao Zinvo Web."_s;
    Mensagem = u"Elas estão guardadas neste computador e o envio será repetido automaticamente. "
               "Se este aviso voltar, verifique a conexão com a internet ou fale com o suporte."_s;
    QStringList linhas;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // simplified() turns line breaks in the error into spaces, so each request stays on one line.
    for (const TPedidoReenvio& p : Falhando)
        linhas << u"%1 %2 (%3, %4 tentativas): %5"_s.arg(p.Metodo, p.Recurso,
                                                          br.toString(p.CriadoEm.toLocalTime(), u"dd/MM/yyyy HH:mm"_s))
                      .arg(p.Tentativas)
                      .arg(p.UltimoErro.simplified());
    Detalhes = linhas.join(u'\n');
}

void TAvisoReenvioAPI::avisar()
{
    // Looked up on each notification; with no queue at all the warning still appears, with empty
    // details.
    const std::shared_ptr<TFilaReenvioAPI> fila = FFila ? FFila : TFilaReenvioAPI::Instance();
    QString titulo, mensagem, detalhes;
    Textos(fila ? fila->Falhando() : QList<TPedidoReenvio>{}, titulo, mensagem, detalhes);
    FExibir(titulo, mensagem, detalhes);
}
