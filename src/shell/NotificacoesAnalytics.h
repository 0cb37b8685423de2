#pragma once

#include <QString>

class TAnalytics;

// Usage events of the notifications' links: clicked in the desktop alert or in the panel, and
// alerts closed without a click. The news page counts under one name; any other link under itself.
class TNotificacoesAnalytics
{
public:
    // Null: the process's tracker.
    explicit TNotificacoesAnalytics(TAnalytics* Analytics = nullptr);

    void URLClicadaJanelaDeAlerta(const QString& URL);
    void URLClicadaPainelNotificacoes(const QString& URL);
    void URLFechadaJanelaDeAlerta(const QString& URL);

    static QString NomeEvento(const QString& URL);

private:
    void registrar(const QString& URL, const QString& Descricao, const QString& Detalhes);
    TAnalytics* FAnalytics;
};
