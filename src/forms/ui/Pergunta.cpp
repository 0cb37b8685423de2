/*
 * Builds question dialogs and reduces their modal result to a bool or a TOpcaoComando. The two
 * Perguntar overloads that take separate texts end in the one that takes a TInfoPergunta and runs
 * the dialog; perguntar does the same for command links. The results given to the buttons here
 * must agree with the way they are read back after Executar.
 */
#include "forms/ui/Pergunta.h"

#include "data/ParamManager.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TDialogoMensagem> TPergunta::CriarDialogo(const TInfoPergunta& info, QWidget* parent)
{
    TConteudoDialogo conteudo;
    conteudo.Titulo = info.Titulo;
    conteudo.Mensagem = info.Texto;
    conteudo.Detalhes = info.Detalhes;
    conteudo.Icone = info.Icone == ipAviso ? tdiWarning : info.Icone == ipErro ? tdiError : tdiNone;
    // An empty BotaoSim selects the standard pair, where BotaoNao and BotaoPadrao play no part and
    // "Sim" is the default.
    if (info.BotaoSim.isEmpty()) {
        conteudo.Botoes.push_back({u"Sim"_s, mrYes, true});
        conteudo.Botoes.push_back({u"Não"_s, mrNo, false});
    } else {
        // A question has a way back: "Cancelar" when no other is named.
        conteudo.Botoes.push_back({info.BotaoSim, mrOk, info.BotaoPadrao == bpSim});
        conteudo.Botoes.push_back({info.BotaoNao.isEmpty() ? u"Cancelar"_s : info.BotaoNao, mrCancel,
                                   info.BotaoPadrao == bpNao});
    }
    if (!info.ParamNaoPerguntarNovamente.isEmpty()) {
        conteudo.TextoVerificacao = TextoNaoPerguntarNovamente;
        const QString param = info.ParamNaoPerguntarNovamente;
        // The name is captured by value because the handler runs after this method has returned,
        // when info may be gone. The setting is written apart from the answer, so a "no"
        // afterwards does not undo it.
        conteudo.AoVerificar = [param](bool marcado) { GetParamManager().ParamByName(param).SetAsBoolean(marcado); };
    }
    return std::make_unique<TDialogoMensagem>(conteudo, parent);
}

bool TPergunta::Perguntar(const TInfoPergunta& info)
{
    const TModalResult resposta = CriarDialogo(info)->Executar();
    // Yes has two values because the buttons depend on BotaoSim; whatever else the dialog returns
    // counts as no.
    return resposta == mrOk || resposta == mrYes;
}

bool TPergunta::Perguntar(const QString& pergunta, const QString& textoBotaoSim, const QString& textoBotaoNao,
                          TIconePergunta icone, TBotaoPadrao botaoPadrao, const QString& paramNaoPerguntarNovamente,
                          const QString& titulo)
{
    TInfoPergunta info;
    info.Titulo = titulo;
    info.Texto = pergunta;
    info.BotaoSim = textoBotaoSim;
    info.BotaoNao = textoBotaoNao;
    info.BotaoPadrao = botaoPadrao;
    info.Icone = icone;
    info.ParamNaoPerguntarNovamente = paramNaoPerguntarNovamente;
    return Perguntar(info);
}

bool TPergunta::Perguntar(const QString& texto, const QString& textoBotaoSim, TIconePergunta icone,
                          const QString& nomeParamNaoPerguntarNovamente, const QString& titulo)
{
    return Perguntar(texto, textoBotaoSim, u"Cancelar"_s, icone, bpNao, nomeParamNaoPerguntarNovamente, titulo);
}

std::unique_ptr<TDialogoMensagem> TPergunta::CriarDialogo(const TPerguntaComandos& info, QWidget* parent)
{
    TConteudoDialogo conteudo;
    conteudo.Titulo = info.Titulo;
    conteudo.Mensagem = info.Texto;
    conteudo.Comandos.push_back({info.Opcao1, info.Opcao1Hint, mrYes});
    // Without a second option no command answers mrNo, so only oc1 or a cancel is offered.
    if (!info.Opcao2.isEmpty())
        conteudo.Comandos.push_back({info.Opcao2, info.Opcao2Hint, mrNo});
    conteudo.Botoes.push_back({u"Cancelar"_s, mrCancel, false});
    return std::make_unique<TDialogoMensagem>(conteudo, parent);
}

TOpcaoComando TPergunta::perguntar(const TPerguntaComandos& info)
{
    switch (CriarDialogo(info)->Executar()) {
    case mrYes: return oc1;
    case mrNo: return oc2;
    default: return ocCancelar;
    }
}

bool Confirmar(const QString& texto)
{
    // The empty button text is what selects "Sim" and "Não" in CriarDialogo.
    return TPergunta::Perguntar(texto, QString(), ipPergunta);
}
