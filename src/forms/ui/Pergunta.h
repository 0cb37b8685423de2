#pragma once

#include "forms/ui/DialogoMensagem.h"

#include <QString>
#include <memory>

enum TIconePergunta { ipPergunta, ipAviso, ipErro };
enum TBotaoPadrao { bpSim, bpNao };
enum TOpcaoComando { oc1, oc2, ocCancelar };

struct TInfoPergunta
{
    QString Titulo;
    QString Texto;
    QString BotaoSim;
    QString BotaoNao;
    TBotaoPadrao BotaoPadrao = bpSim;
    TIconePergunta Icone = ipPergunta;
    QString ParamNaoPerguntarNovamente; // name of a registered Boolean setting
    QString Detalhes;
};

struct TPerguntaComandos
{
    QString Titulo;
    QString Texto;
    QString Opcao1;
    QString Opcao1Hint;
    QString Opcao2;
    QString Opcao2Hint;
};

// Yes/no questions. With ParamNaoPerguntarNovamente the question shows "Não perguntar novamente"
// and every click on it stores its state in that setting; the question does not read the
// setting: callers check it before asking.
class TPergunta
{
public:
    static inline const QString TextoNaoPerguntarNovamente = QStringLiteral("Não perguntar novamente");

    // The short form: the no-button says "Cancelar" and is the default.
    static bool Perguntar(const QString& texto, const QString& textoBotaoSim = {}, TIconePergunta icone = ipPergunta,
                          const QString& nomeParamNaoPerguntarNovamente = {}, const QString& titulo = {});
    static bool Perguntar(const QString& pergunta, const QString& textoBotaoSim, const QString& textoBotaoNao,
                          TIconePergunta icone, TBotaoPadrao botaoPadrao,
                          const QString& paramNaoPerguntarNovamente = {}, const QString& titulo = {});
    // True for the yes-button (mrOk for a custom one, mrYes for the standard "Sim").
    static bool Perguntar(const TInfoPergunta& info);
    // Command links: Opcao1 answers oc1, Opcao2 (when given) oc2, Cancel and Esc ocCancelar.
    static TOpcaoComando perguntar(const TPerguntaComandos& info);

    static std::unique_ptr<TDialogoMensagem> CriarDialogo(const TInfoPergunta& info, QWidget* parent = nullptr);
    static std::unique_ptr<TDialogoMensagem> CriarDialogo(const TPerguntaComandos& info, QWidget* parent = nullptr);
};

// A plain Yes/No question without icon.
bool Confirmar(const QString& texto);
