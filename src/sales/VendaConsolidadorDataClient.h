#pragma once

#include "sales/BaseVendaDataClient.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <utility>

// A consolidator's sale: the agency's sale document, billed to the sale's intermediary, with
// the commission base, revenue and the supplier's due taken in the supplier's currency, the
// DU/RAV card fees charged to the client and the promoter that the intermediary's register names.
// The supplier items are written in the line's origin currency.
class TDmVendaConsolidadorClient : public TDmBaseVendaClient
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmVendaConsolidadorClient(QObject* owner = nullptr);

    // PROMOTOR_ID := the intermediary's promoter (empty without intermediary). An intermediary
    // id that names no person raises the not-found error and leaves the promoter as it was.
    void AtualizarPromotor();
    void EndImport() override;

    void CriarViews() override;
    Currency CalcularReceitaProduto() override;
    Currency CalcularFaturamentoProduto() override;
    Currency CalcularTotalClienteMoedaOrigem() override;
    Currency CalcularTotalCliente() override;
    Currency CalcularBaseComissao() override;
    Currency CalcularValorTotalMoedaOrigem() override;
    Currency CalcularValorTotal() override;
    QString ObterPaganteID() override;
    Currency CalcularValorFornecedor() override;
    void PrepararFechamentoProduto() override;
    Currency ValorSaldoPagante() override;
    QString MoedaPagamentoFornecedor() override;

protected:
    void DataModuleCreate() override;

private:
    TField& linha(const char* Nome) const;
    Currency c(const char* Nome) const;
    void configurarEventos();
    void validarPromotor(TField& Promotor);
    void moedaVendaAlterada();
    void validarMoedaOrigem();
    void exigirIntermediario();

    // Promoter id and name of each intermediary read while Importando() holds: an import bills
    // many sales to the same agency, whose register does not change meanwhile.
    QHash<QString, std::pair<QVariant, QVariant>> FPromotores;
};
