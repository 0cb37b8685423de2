#pragma once

#include "finance/IDValor.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The invoices next to one of the same person, kind, company and currency; empty when none.
struct TFaturaNavegacaoInfo
{
    QString next;
    QString previous;
};

// The invoices resource of the web API as the finance entries change invoice items through it.
// A settled or closed invoice asks OnFaturaLiquidada / OnFaturaFechada: true repeats the
// request, false ends it quietly. Other failures raise EValidationError.
class IFaturaAPI
{
public:
    virtual ~IFaturaAPI() = default;

    virtual void AdicionarItem(const QString& FaturaID, const QString& ItemID) = 0;
    // True when the server took the change.
    virtual bool AtualizarValor(const QString& ItemID, Currency Valor) = 0;
    virtual bool AtualizarCentroCusto(const QString& ItemID, const QString& CentroCusto) = 0;
    virtual bool AtualizarConferido(const QString& ItemID, bool Conferido) = 0;
    virtual void ReprocessarItens(const QList<TIDValor>& Itens) = 0;
    // The new invoice's key; empty when a question ended it.
    virtual QString GerarFaturaAvulsa(const QList<TIDValor>& Itens, const QString& Descricao, const QDate& Emissao,
                                      const QDate& Vencimento) = 0;
    // The items into the invoice of that due date; true also when a question ended it.
    virtual bool MoverItens(const QList<TIDValor>& Itens, const QDate& Vencimento) = 0;
    virtual TFaturaNavegacaoInfo ConsultarNavegacao(const QString& FaturaID) = 0;

    virtual void SetOnFaturaLiquidada(std::function<bool()> Pergunta) = 0;
    virtual void SetOnFaturaFechada(std::function<bool()> Pergunta) = 0;
};

// Makes the web-API client of the invoices library, which lies above the finance entries:
// registered by it at start-up in TAppRegistry.
class IFaturaAPIFabrica
{
public:
    static constexpr const char* IID = "{8E1D4B27-6C3A-4F95-A0B2-3D7E9C1F5A48}";
    virtual ~IFaturaAPIFabrica() = default;
    virtual std::unique_ptr<IFaturaAPI> Criar() = 0;
};
