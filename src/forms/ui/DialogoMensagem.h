#pragma once

#include "forms/ModalResult.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QCommandLinkButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The main icon of a message or question.
enum TDialogIcon { tdiNone, tdiWarning, tdiError, tdiInformation, tdiShield };

// What a message or question dialog shows. Buttons stand at the bottom right in order; command
// links (large buttons with a note) stand under the text.
struct TConteudoDialogo
{
    struct Botao
    {
        QString Nome;
        TModalResult ModalResult = mrOk;
        bool Default = false;
    };
    struct Comando
    {
        QString Nome;
        QString Nota;
        TModalResult ModalResult = mrOk;
    };

    QString Legenda = QStringLiteral("Zinvo");
    QString Titulo;          // headline, bold and larger
    QString Mensagem;        // text under the headline
    bool MensagemComLinks = false; // Mensagem is HTML with <a href> links
    QString Detalhes;        // expandable text
    QString RodapeHtml;      // footer, may hold links
    TDialogIcon Icone = tdiNone;
    std::vector<Botao> Botoes;
    std::vector<Comando> Comandos;
    QString TextoVerificacao; // the check box under the text, none when empty
    std::function<void(bool)> AoVerificar; // called on every click of the check box
};

// The one dialog behind every message and question of the program. Links open in the browser.
// Esc and the window's close button answer mrCancel.
class TDialogoMensagem : public QDialog
{
    Q_OBJECT

public:
    explicit TDialogoMensagem(const TConteudoDialogo& conteudo, QWidget* parent = nullptr);

    // Runs the dialog modally and returns the modal result of the chosen button. While an
    // automatic answer is installed (tests, unattended runs) that answer is asked instead,
    // with the dialog fully built but not shown.
    TModalResult Executar();

    using TRespostaAutomatica = std::function<TModalResult(TDialogoMensagem&)>;
    static void SetRespostaAutomatica(TRespostaAutomatica resposta);
    static TRespostaAutomatica RespostaAutomatica();

    TDialogIcon Icone() const { return m_icone; }
    QLabel* LabelTitulo() const { return m_titulo; }
    QLabel* LabelMensagem() const { return m_mensagem; }
    QLabel* LabelRodape() const { return m_rodape; }
    QList<QPushButton*> Botoes() const { return m_botoes; }
    QPushButton* Botao(const QString& nome) const;
    QPushButton* BotaoPadrao() const;
    QList<QCommandLinkButton*> Comandos() const { return m_comandos; }
    QCheckBox* CheckVerificacao() const { return m_verificacao; }
    QPushButton* BotaoDetalhes() const { return m_botaoDetalhes; }
    QPlainTextEdit* TextoDetalhes() const { return m_detalhes; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void abrirLink(const QString& url);
    QLabel* novoTexto(const QString& texto, bool html);

    TDialogIcon m_icone = tdiNone;
    QLabel* m_titulo = nullptr;
    QLabel* m_mensagem = nullptr;
    QLabel* m_rodape = nullptr;
    QList<QPushButton*> m_botoes;
    QList<QCommandLinkButton*> m_comandos;
    QCheckBox* m_verificacao = nullptr;
    QPushButton* m_botaoDetalhes = nullptr;
    QPlainTextEdit* m_detalhes = nullptr;
};

// Installs an automatic answer for its lifetime and restores the previous one after.
class TRespostaAutomaticaDialogo
{
public:
    explicit TRespostaAutomaticaDialogo(TDialogoMensagem::TRespostaAutomatica resposta);
    ~TRespostaAutomaticaDialogo();
    TRespostaAutomaticaDialogo(const TRespostaAutomaticaDialogo&) = delete;
    TRespostaAutomaticaDialogo& operator=(const TRespostaAutomaticaDialogo&) = delete;

private:
    TDialogoMensagem::TRespostaAutomatica m_anterior;
};
