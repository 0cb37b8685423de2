#pragma once

#include "data/CustomDataModule.h"
#include "platform/DataSetTypes.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDmConta;
class TDmPessoaClient;
class TField;
class TQueryDataSet;

// A cheque print abandoned by the user (the form cancelled, a refused save): nothing is shown.
ZINVO_DECLARE_EXCEPTION(EImpressaoCancelada, EAbort)

// The cheque being filled and printed, one row in memory: the current account it is drawn on
// (its bank follows the account), number, date, amount and payee, and the city printed beside
// the date (the account holder's, set on post).
class TDmCheque : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCheque(QObject* owner = nullptr);
    ~TDmCheque() override;

    // Restricts the accounts to the current accounts available in every one of the companies;
    // none: "Não existem contas correntes disponíveis para as empresas selecionadas".
    void SetEmpresas(const QStringList& Value);
    const QStringList& Empresas() const { return FEmpresas; }
    // The current accounts the cheque may be drawn on (after SetEmpresas).
    TQueryDataSet* ContasCorrentes() const;
    TDmConta& ContaLookup();

    TQueryDataSet* cdsCheque = nullptr;
    TField *CONTA_ID, *BANCO, *NUMERO, *DATA, *VALOR, *FAVORECIDO_ID, *FAVORECIDO, *CIDADE;

private:
    void contaAlterada();
    void antesDeGravar();
    QString cidadeDoTitular(const QString& ContaID);

    QStringList FEmpresas;
    TDmConta* FContaLookup = nullptr;
    std::unique_ptr<TDmPessoaClient> FTitularConta;
};
