#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDmBaseVendaClient;
class TDmExtratoCVC;

// Closes sales through the sale module's own validation: a sale that does not pass it stays
// open, without a message, so that a batch never stops on one incomplete sale.
class IFechadorVendas
{
public:
    virtual ~IFechadorVendas() = default;
    // The ids must not be empty.
    virtual void FecharVendas(const QStringList& IDs) = 0;
    // The sale the module stands on; nothing is saved.
    virtual void FecharVendaAtual(TDmBaseVendaClient& Venda) = 0;
};

class TFechadorVendas : public IFechadorVendas
{
public:
    using TOnProgresso = std::function<void(int Posicao)>;
    using TOnMensagemProgresso = std::function<void(const QString& Texto, int Maximo, int Posicao)>;

    explicit TFechadorVendas(TOnProgresso OnProgresso = {}, TOnMensagemProgresso OnMensagemProgresso = {});

    // One fetch of the sales and their details, each closed when it can be, one save.
    void FecharVendas(const QStringList& IDs) override;
    void FecharVendaAtual(TDmBaseVendaClient& Venda) override;

private:
    TOnProgresso FOnProgresso;
    TOnMensagemProgresso FOnMensagemProgresso;
};

// Picks the open sales of a statement's rows, other than those of movement types 1 and 2, and
// hands them to a closer.
class TCVCExtratoFechadorVendas
{
public:
    TCVCExtratoFechadorVendas() = delete;

    // The sorted distinct sale ids the closing would take.
    static QStringList VendasAFechar(TDmExtratoCVC& Extrato);
    static void FecharVendas(TDmExtratoCVC& Extrato, IFechadorVendas& Fechador);
};
