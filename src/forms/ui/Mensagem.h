#pragma once

#include "forms/ModalResult.h"
#include "forms/ui/DialogoMensagem.h"

#include <QString>
#include <memory>
#include <vector>

// One custom button of a message.
struct TOpcaoTela
{
    QString Nome;
    TModalResult ModalResult = mrOk;
    bool Default = false;

    static TOpcaoTela Create(const QString& nome, TModalResult modalResult, bool padrao)
    {
        return TOpcaoTela{nome, modalResult, padrao};
    }
};

struct TInfoTela
{
    QString Titulo;
    QString Mensagem;
    QString Detalhes;
    QString LinkDescricao;
    QString LinkURL;
    bool UtilizaHiperLinkNaMensagem = false;
    TDialogIcon Icone = tdiNone;
    std::vector<TOpcaoTela> Opcoes;
};

// Information, warning and error messages. The window caption is always "Zinvo".
class TMensagem
{
public:
    TMensagem() = delete;

    // Without options a single OK button; with options one button per option, in order.
    static TModalResult Exibir(const TInfoTela& info);
    static void Alerta(const QString& titulo, const QString& mensagem = {}, const QString& detalhes = {});
    static void Erro(const QString& titulo, const QString& mensagem = {}, const QString& linkDescricao = {},
                     const QString& linkURL = {});
    static void Informacao(const QString& titulo, const QString& mensagem);

    // The dialog Exibir runs, built and not shown (previews, pictures of the screens).
    static std::unique_ptr<TDialogoMensagem> CriarDialogo(const TInfoTela& info, QWidget* parent = nullptr);
    // The dialog of Informacao: captioned with the program's title.
    static std::unique_ptr<TDialogoMensagem> CriarDialogoInformacao(const QString& titulo, const QString& mensagem,
                                                                    QWidget* parent = nullptr);

    // Title and message of Alerta and Erro: an empty message with "headline|explanation" in the
    // title splits there; an empty message otherwise makes the title the message.
    static void SepararTituloMensagem(QString& titulo, QString& mensagem);
};
