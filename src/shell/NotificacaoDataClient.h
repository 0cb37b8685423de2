#pragma once

#include "data/CustomDataModule.h"
#include "shell/NotificacaoConsts.h"

#include <functional>

class TField;

// The logged-in user's notifications (provider "dspNotificacao", which serves only the token's
// user). One shared instance, from the lookup registry, which the refresher keeps current; when a
// fetch raises the number of unseen rows, OnNovaNotificacao announces the first row.
class TDmNotificacao : public TCustomDM
{
    Q_OBJECT

public:
    using TOnNovaNotificacao =
        std::function<void(int Id, const QString& Titulo, const QString& Descricao, const QString& URL)>;

    Q_INVOKABLE explicit TDmNotificacao(QObject* owner = nullptr);

    // Inserts one row for the user and applies it at once.
    void Notificar(const QString& UsuarioID, TipoNotificacao Tipo, const QString& Titulo, const QString& Descricao,
                   const QString& URL = QString());
    void MarcarVisualizada(int Id);
    // Every unseen row, applied in one call.
    void MarcarVisualizadas();
    void ExcluirTodas();
    // OnNovaNotificacao for the first unseen row of that kind, if any.
    void NotificarUltimaNaoVisualizada(TipoNotificacao Tipo);
    // The current row has a link.
    bool URLDisponivel() const;
    // Whether an unseen row exists (from the rows held now).
    bool PossuiNaoVisualizadas() const;
    int NaoLidas() const { return FNaoLidas; }
    void OpenLookups() override;

    void SetOnNovaNotificacao(TOnNovaNotificacao Evento) { FOnNovaNotificacao = std::move(Evento); }
    // After every count of the unseen rows (the bell follows it).
    std::function<void()> OnContagem;

    TQueryDataSet* cds = nullptr;
    TField *notificacao_id, *usuario_id, *titulo, *descricao, *tipo, *visualizada, *cadastrada_em, *url;

private:
    void contarNaoLidas();
    void marcarAtual();
    void aplicar();
    // Alterar with the controls off, then the apply and the count.
    void alterarEAplicar(const std::function<void()>& Alterar);

    int FNaoLidas = 0;
    TOnNovaNotificacao FOnNovaNotificacao;
};
