#pragma once

#include "imports/DmBaseIntegracao.h"

#include <QDate>
#include <QHash>
#include <QList>

class TField;

// The import module of bookings identified by a locator: found bookings whose locator the
// agency's sales already hold are marked (1 to 3), the line is an air ticket by default, its
// destination follows its legs and the configuration's person represents its supplier.
class TDmBaseIntegracaoAereo : public TDmBaseIntegracao
{
    Q_OBJECT

public:
    explicit TDmBaseIntegracaoAereo(QObject* owner = nullptr);

    void MarcarRegistrosJaImportados() override;

    // The locators already sold and their issue dates, fetched once per list.
    TQueryDataSet* cdsLocalizadores = nullptr;
    TField *LocalizadoresLOCALIZADOR = nullptr, *LocalizadoresDATA_EMISSAO = nullptr;

protected:
    QString ObterProdutoID() override;
    void VincularFornecedorRepresentante() override;
    // Status of the current found booking from the locators fetched.
    virtual void AtualizarStatusRegistro();
    // The field of cdsVendas holding the locator.
    virtual TField* ObterCampoDocumento();

    // "Internacional" when some leg of the sale touches an international airport.
    void PreencherDestino();

private:
    // The issue dates of each locator fetched, read once per list rather than once per row.
    QHash<QString, QList<QDate>> FLocalizadores;
};
