#pragma once

#include "finance/IDValor.h"
#include "platform/Currency.h"
#include "shell/ZinvoAPI.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class QObject;
class TAsyncAPIRESTClient;

// One item of an invoice body.
struct TFaturaItem
{
    QString id;
    Currency value;
};

// The body of a one-off invoice: only items with an id and a value; description and issue date
// only when given.
struct TFaturaAvulsaInfo
{
    QDate due_date;
    QList<TFaturaItem> items;
    std::optional<QString> description;
    std::optional<QDate> issue_date;

    static TFaturaAvulsaInfo Criar(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao,
                                   const QDate& Vencimento);
    nlohmann::ordered_json ToJSON() const;
};

// The invoices resource of the web API. Creating an invoice runs as a server process, polled
// until it ends; an invoice already paid or closed ends an operation through OnFaturaLiquidada or
// OnFaturaFechada: true runs it again, false ends it quietly.
class TZinvoAPIFatura : public TZinvoAPI
{
public:
    explicit TZinvoAPIFatura(std::shared_ptr<TRestClientZinvo> RestClient = nullptr);
    ~TZinvoAPIFatura() override;

    // The key of the invoice the process created; empty when a callback declined.
    QString GerarFaturaAvulsa(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao,
                              const QDate& Vencimento);

    std::function<bool()> OnFaturaLiquidada;
    std::function<bool()> OnFaturaFechada;

    TAsyncAPIRESTClient& AsyncAPIClient();
    // Disabled while a process is polled.
    void setAcaoIniciadora(QObject* Acao) { FAcaoIniciadora = Acao; }

protected:
    void LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta) override;

private:
    // Runs the operation again while a callback asks; false when one declined.
    bool executarAssincrono(const std::function<void()>& Operacao);

    std::unique_ptr<TAsyncAPIRESTClient> FAsyncAPIClient;
    QObject* FAcaoIniciadora = nullptr;
    bool FAssincrono = false;
};
