/*
 * Builds the two-button connection error dialog and turns its result into a retry decision.
 */
#include "shell/ui/ErroConexaoForm.h"

std::unique_ptr<TDialogoMensagem> TFormErroConexao::CriarDialogo(const QString& Mensagem, const QString& Erro,
                                                                 QWidget* parent)
{
    TConteudoDialogo conteudo;
    conteudo.Mensagem = Mensagem;
    conteudo.Detalhes = Erro;
    conteudo.Icone = tdiError;
    conteudo.Botoes.push_back({BotaoTentarNovamente, mrYes, true});
    conteudo.Botoes.push_back({BotaoFecharSistema, mrNo, false});
    return std::make_unique<TDialogoMensagem>(conteudo, parent);
}

bool TFormErroConexao::TentarNovamente(const QString& Mensagem, const QString& Erro)
{
    // Tested against mrNo, not mrYes, so a result that comes from neither button also means a
    // retry.
    return CriarDialogo(Mensagem, Erro)->Executar() != mrNo;
}
