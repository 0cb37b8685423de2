#pragma once

#include "imports/DmBaseIntegracaoAereo.h"
#include "platform/Currency.h"
#include "suppliers/WebTravelSolutionsReservaWts.h"

#include <QHash>
#include <QStringList>

#include <memory>

// The import of a WebTravelSolutions events booking file that the user picks: the file is one
// booking, listed once by its locator; its air ticket, hotel and local services become up to
// three products of the sale, in that order. A person matched to a passenger of one product is
// preset, by exact name, on the passengers of the later products of the same run.
class TDmWebTravelSolutionsEventosIntegracao : public TDmBaseIntegracaoAereo
{
    Q_OBJECT

public:
    static inline const QString MensagemJaImportado = QStringLiteral("Esse localizador já foi importado anteriormente.");
    static inline const QString MensagemNenhumProduto = QStringLiteral("Nenhum produto disponível para importação.");

    Q_INVOKABLE explicit TDmWebTravelSolutionsEventosIntegracao(QObject* owner = nullptr);
    ~TDmWebTravelSolutionsEventosIntegracao() override;

    // "SGL", "DBL", "TPL", "QDL" (exactly) as the accommodation's text; empty for anything else.
    static QString TipoAcomodacao(const QString& Codigo);

    // The booking of the last query; an absent view before one.
    const Wts::TXMLReservaWtsType& Reserva() const { return FVenda; }
    // The product types still to import, in order.
    const QStringList& Produtos() const { return FProdutos; }

protected:
    QString ObterProdutoID() override;
    void DoConsultarVendas(const QString& Documento) override;
    void DoImportar() override;
    void CarregarProdutos() override;
    bool FimProdutos() override;
    void DefinirFornecedorVinculado() override;
    void DoVincularPassageiros() override;

private:
    void editarProduto();
    void importarAereo();
    void importarHotel();
    void importarServicos();
    // The booking's own passengers on the current product, the first one valued.
    void importarPassageirosReserva(Currency ValorPrimeiro);

    std::unique_ptr<Wts::TArquivoReservaWts> FXML;
    Wts::TXMLReservaWtsType FVenda;
    QStringList FProdutos;
    // Passenger name -> person, as matched on the earlier products of the run.
    QHash<QString, QString> FPassageiros;
    int FProdutoAtual = 0;
    QString FProdutoID;
    Currency FValorComissao;
};
