#pragma once

#include "sales/ImportacaoVendaIntf.h"

// The sale editor's imports: the active configurations, the import of one and the link back to
// the web API's sale.
class TImportacaoVenda : public IImportacaoVenda
{
public:
    QList<TIntegracaoVenda> IntegracoesAtivas(const QStringList& EmpresaIDs) override;
    void Importar(TDmBaseVendaClient& Venda, const QString& IntegracaoID, QWidget* Owner) override;
    void AtualizarVinculoVenda(const QString& IntegracaoID, const QString& VendaID, const QString& VendaAPIID) override;

    // The active configurations of every company whose integration logs in with each user's own
    // login, as (id, name): what the person editor offers.
    static QList<std::pair<QString, QString>> IntegracoesComLoginPorUsuario();
};
