#pragma once

#include "data/NotificationService.h"
#include "shell/FilaReenvioAPI.h"

#include <QString>
#include <functional>
#include <memory>

// Tells the user when changes keep failing to reach the web API, so that the drift between the
// web application and the application server does not go unnoticed. Lives as long as the main
// window; the queue keeps retrying in the background whatever the user answers.
class TAvisoReenvioAPI
{
public:
    using TExibir = std::function<void(const QString& titulo, const QString& mensagem, const QString& detalhes)>;

    // Fila: the queue whose failing requests are described (default: the process's queue).
    // Exibir: how the warning is shown (default: TMensagem::Alerta).
    explicit TAvisoReenvioAPI(std::shared_ptr<TFilaReenvioAPI> Fila = {}, TExibir Exibir = {});

    // The texts of the warning for the requests the user is being told about.
    static void Textos(const QList<TPedidoReenvio>& Falhando, QString& Titulo, QString& Mensagem, QString& Detalhes);

private:
    void avisar();

    std::shared_ptr<TFilaReenvioAPI> FFila;
    TExibir FExibir;
    TNotificationService::TSubscription FInscricao;
};
