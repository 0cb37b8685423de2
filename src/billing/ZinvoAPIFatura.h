#pragma once

#include "finance/FaturaAPIIntf.h"
#include "finance/IDValor.h"
#include "platform/Currency.h"
#include "shell/ZinvoAPI.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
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

// The body of a move of items to the invoice of another due date: every item's id.
struct TMovimentacaoItemInfo
{
    QDate due_date;
    QStringList items;

    static TMovimentacaoItemInfo Criar(const QList<TIDValor>& Itens, const QDate& Vencimento);
    nlohmann::ordered_json ToJSON() const;
};

// The invoices resource of the web API. Creating an invoice and moving items run as server
// processes, polled until they end; an invoice already paid or closed ends an operation through
// OnFaturaLiquidada or OnFaturaFechada: true runs it again, false ends it quietly.
class TZinvoAPIFatura : public TZinvoAPI, public IFaturaAPI
{
public:
    explicit TZinvoAPIFatura(std::shared_ptr<TRestClientZinvo> RestClient = nullptr);
    ~TZinvoAPIFatura() override;

    void AdicionarItem(const QString& FaturaID, const QString& ItemID) override;
    // True when the answer names the item (a non-empty "id").
    bool AtualizarValor(const QString& ItemID, Currency Valor) override;
    bool AtualizarCentroCusto(const QString& ItemID, const QString& CentroCusto) override;
    bool AtualizarConferido(const QString& ItemID, bool Conferido) override;
    void ReprocessarItens(const QList<TIDValor>& Itens) override;
    // Both empty when the server answers nothing (the only invoice of its person).
    TFaturaNavegacaoInfo ConsultarNavegacao(const QString& FaturaID) override;
    // The key of the invoice the process created; empty when a callback declined.
    QString GerarFaturaAvulsa(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao,
                              const QDate& Vencimento) override;
    bool MoverItens(const QList<TIDValor>& Itens, const QDate& Vencimento) override;
    // The server recomputes the due dates of the open invoices of a person-rule record.
    void RecalcularVencimentos(const QString& RegraFaturamentoPessoaID);

    void SetOnFaturaLiquidada(std::function<bool()> Pergunta) override { OnFaturaLiquidada = std::move(Pergunta); }
    void SetOnFaturaFechada(std::function<bool()> Pergunta) override { OnFaturaFechada = std::move(Pergunta); }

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
    // The same for a plain request: the refusal of a paid or closed invoice comes back as an
    // answer, and the callback's answer decides.
    bool executarSimples(const std::function<void()>& Operacao);
    // The callback for a refusal ("current_paid", "current_closed"), null for another error.
    const std::function<bool()>* pergunta(const QString& Erro) const;
    bool atualizarItem(const QString& ItemID, const nlohmann::ordered_json& Corpo);

    std::unique_ptr<TAsyncAPIRESTClient> FAsyncAPIClient;
    QObject* FAcaoIniciadora = nullptr;
    bool FAssincrono = false;
    QString FRecusa; // the refusal of the plain request under way
};
