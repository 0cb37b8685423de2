#pragma once

#include "forms/GridStyle.h"
#include "forms/ui/Frame.h"
#include "shell/NotificacoesAnalytics.h"
#include "shell/ui/FrameNotificacoesIntf.h"

#include <QIcon>

#include <functional>

class QAction;
class QLabel;
class QToolButton;
class TDmNotificacao;
class TGridCard;
class TGridCardView;
class TGridCardViewRow;

// The side panel of the user's notifications: one card per notification (kind's image, title in
// bold while unseen, description, date), "Limpar" above them, and the bell action of the menu
// bar. New unseen notifications pop up as desktop alerts.
class TFrameNotificacoes : public TFrame, public IFrameNotificacoes
{
    Q_OBJECT

public:
    // The shared notifications of the lookup registry, opened.
    Q_INVOKABLE explicit TFrameNotificacoes(QWidget* parent = nullptr);
    TFrameNotificacoes(TDmNotificacao& Notificacoes, QWidget* parent, TAnalytics* Analytics = nullptr);
    ~TFrameNotificacoes() override;

    // Images of the program's list: the kinds, "Limpar" and the bell with and without unseen rows.
    static constexpr int ImagemSucesso = 3;
    static constexpr int ImagemErro = 2;
    static constexpr int ImagemNovidade = 93;
    static constexpr int ImagemLimpar = 3;
    static constexpr int ImagemComNotificacoes = 54;
    static constexpr int ImagemSemNotificacoes = 55;
    static QIcon Imagem(int Indice);
    static int ImagemTipo(int Tipo);
    static QString TextoData(const QDateTime& Data);

    QAction* ActionNotificacoes() const override { return FActionNotificacoes; }
    void SetOnBarButtonClick(std::function<void()> Evento) override { FOnBarButtonClick = std::move(Evento); }
    void MarcarTodasComoVisualizadas() override;
    void OcultarNotificacoesDesktop() override;
    bool PossuiNotificacoes() const;
    // The image the bell shows now.
    int ImagemNotificacoes() const { return FImagemNotificacoes; }

    QAction* ActionRemoverNotificacoes() const { return FActionRemoverNotificacoes; }
    TGridCard* Grid() const { return FGrid; }
    TGridCardView* CardView() const;
    TGridCardViewRow* CardViewRowDescricao() const { return FCardViewRowDescricao; }
    TDmNotificacao& Notificacoes() const { return *FNotificacoes; }

    // The alert of a new notification (the data module's OnNovaNotificacao).
    void MostrarAlerta(int Id, const QString& Titulo, const QString& Descricao, const QString& URL);
    // A click on a card's cell; the description of a card with a link opens it.
    void CelulaClicada(int RecordIndex, const TGridCardViewRow* Row);

private:
    void criarComponentes();
    void atualizarAcoes();
    void moverMouse(int X, int Y);

    TDmNotificacao* FNotificacoes = nullptr;
    TNotificacoesAnalytics FAnalytics;
    std::function<void()> FOnBarButtonClick;
    QAction* FActionNotificacoes = nullptr;
    QAction* FActionRemoverNotificacoes = nullptr;
    int FImagemNotificacoes = ImagemSemNotificacoes;
    TGridCard* FGrid = nullptr;
    TGridCardViewRow *FCardViewRowID = nullptr, *FCardViewRowImagem = nullptr, *FCardViewRollTitulo = nullptr,
                     *FCardViewRowDescricao = nullptr, *FCardViewRowCadastradaEm = nullptr,
                     *FCardViewRowVisualizada = nullptr, *FCardViewRowURL = nullptr;
    TGridStyle FEstiloNegrito, FEstiloLink;
};
