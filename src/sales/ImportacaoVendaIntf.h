#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class TDmBaseVendaClient;

// One integration configured to bring bookings into sales.
struct TIntegracaoVenda
{
    QString IntegracaoID;
    QString Descricao;
};

// Importing bookings into a sale, registered in TAppRegistry by the imports library; while none
// is registered the sale editor has no integration to offer.
class IImportacaoVenda
{
public:
    static constexpr const char* IID = "{3F6B2D94-8C1A-4E7F-B05D-9A2E4C7D1B38}";
    virtual ~IImportacaoVenda() = default;
    // The active integrations of the given companies and those of no company.
    virtual QList<TIntegracaoVenda> IntegracoesAtivas(const QStringList& EmpresaIDs) = 0;
    // The integration's bookings into the open sale (products, passengers, payments); saving is
    // the caller's.
    virtual void Importar(TDmBaseVendaClient& Venda, const QString& IntegracaoID, QWidget* Owner) = 0;
    // Tells the web API which sale one of its imported sales became.
    virtual void AtualizarVinculoVenda(const QString& IntegracaoID, const QString& VendaID,
                                       const QString& VendaAPIID) = 0;
};
