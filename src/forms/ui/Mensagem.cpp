/*
 * Turns plain message data into a dialog and runs it. Alerta and Erro pass through infoSeparada,
 * Exibir and CriarDialogo; Informacao builds its own dialog, because it alone sets the caption
 * from the application's display name. Building and running are separate steps, so a dialog can
 * also be obtained without being shown.
 */
#include "forms/ui/Mensagem.h"

#include <QApplication>

using namespace Qt::StringLiterals;

std::unique_ptr<TDialogoMensagem> TMensagem::CriarDialogo(const TInfoTela& info, QWidget* parent)
{
    TConteudoDialogo conteudo;
    conteudo.Titulo = info.Titulo;
    conteudo.Mensagem = info.Mensagem;
    conteudo.MensagemComLinks = info.UtilizaHiperLinkNaMensagem;
    conteudo.Detalhes = info.Detalhes;
    conteudo.Icone = info.Icone;
    // Without options the caller still gets one button, which answers mrOk.
    if (info.Opcoes.empty())
        conteudo.Botoes.push_back({u"OK"_s, mrOk, true});
    for (const TOpcaoTela& opcao : info.Opcoes)
        conteudo.Botoes.push_back({opcao.Nome, opcao.ModalResult, opcao.Default});
    // The description decides whether there is a footer; a URL alone is dropped. Both parts are
    // escaped because they go into markup. The two-argument arg fills both places in one pass, so
    // a "%20" inside the URL is not taken for a place marker.
    if (!info.LinkDescricao.isEmpty())
        conteudo.RodapeHtml = u"<A href=\"%1\">%2</A>"_s.arg(info.LinkURL.toHtmlEscaped(),
                                                             info.LinkDescricao.toHtmlEscaped());
    return std::make_unique<TDialogoMensagem>(conteudo, parent);
}

TModalResult TMensagem::Exibir(const TInfoTela& info)
{
    return CriarDialogo(info)->Executar();
}

void TMensagem::SepararTituloMensagem(QString& titulo, QString& mensagem)
{
    // A message given by the caller wins: the title then stays whole, even with a bar in it.
    if (!mensagem.isEmpty())
        return;
    const qsizetype barra = titulo.indexOf(u'|');
    if (barra >= 0) {
        // The message is cut out before the title is shortened, as both come from the same string.
        // The first bar splits: "A|B|C" gives title "A" and message "B|C".
        mensagem = titulo.mid(barra + 1);
        titulo = titulo.left(barra);
    } else {
        mensagem = titulo;
        titulo.clear();
    }
}

namespace {
TInfoTela infoSeparada(const QString& titulo, const QString& mensagem, TDialogIcon icone)
{
    TInfoTela info;
    info.Titulo = titulo;
    info.Mensagem = mensagem;
    TMensagem::SepararTituloMensagem(info.Titulo, info.Mensagem);
    info.Icone = icone;
    return info;
}
} // namespace

void TMensagem::Alerta(const QString& titulo, const QString& mensagem, const QString& detalhes)
{
    TInfoTela info = infoSeparada(titulo, mensagem, tdiWarning);
    info.Detalhes = detalhes;
    Exibir(info);
}

void TMensagem::Erro(const QString& titulo, const QString& mensagem, const QString& linkDescricao,
                     const QString& linkURL)
{
    TInfoTela info = infoSeparada(titulo, mensagem, tdiError);
    info.LinkDescricao = linkDescricao;
    info.LinkURL = linkURL;
    Exibir(info);
}

void TMensagem::Informacao(const QString& titulo, const QString& mensagem)
{
    CriarDialogoInformacao(titulo, mensagem)->Executar();
}

std::unique_ptr<TDialogoMensagem> TMensagem::CriarDialogoInformacao(const QString& titulo, const QString& mensagem,
                                                                    QWidget* parent)
{
    TConteudoDialogo conteudo;
    const QString aplicacao = QGuiApplication::applicationDisplayName();
    if (!aplicacao.isEmpty())
        conteudo.Legenda = aplicacao;
    conteudo.Titulo = titulo;
    conteudo.Mensagem = mensagem;
    conteudo.Icone = tdiInformation;
    conteudo.Botoes.push_back({u"OK"_s, mrOk, true});
    return std::make_unique<TDialogoMensagem>(conteudo, parent);
}
