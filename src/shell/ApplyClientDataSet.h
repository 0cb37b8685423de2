#pragma once

#include "shell/ApplyDataSet.h"

#include <QVariant>

class IClientConnection;
class TClientDataSet;

// Saves a client dataset through the connection: its change log as a delta packet, the server's
// reconcile packet back into it. Datasets are saved as a flat list (no dependencies or details).
// The before-apply hook's owner data travels as member "dados" of the apply's owner data (a JSON
// object beside the idempotency key) and comes back to the after-apply hook.
class TApplyClientDataSet : public IApplyDataSet
{
public:
    explicit TApplyClientDataSet(TClientDataSet& dataSet) : m_dataSet(dataSet) {}

    // Saves the datasets in one call; returns the server's error count (0: all saved and merged).
    static int Aplicar(IClientConnection& connection, const QList<TClientDataSet*>& dataSets, int maxErrors);

    TClientDataSet& DataSet() const { return m_dataSet; }

    QString ProviderName() const override;
    bool Active() const override;
    void CheckBrowseMode() override;
    QList<IApplyDataSet*> Dependencies() const override { return {}; }
    int DetailsCount() const override { return 0; }
    IApplyDataSet* GetDetail(int) const override { return nullptr; }
    int ChangeCount() const override;
    QByteArray Delta() const override;

    void DoBeforeMasterApplyUpdates() override {}
    void DoAfterMasterApplyUpdates() override {}
    void DoBeforeApplyUpdates(QByteArray& ownerData) override;
    void DoAfterApplyUpdates(const QByteArray& ownerData) override;
    void Reconcile(const QByteArray& results) override;
    void MarcarEnvio(const QString& Chave, int Indice) override;
    QString ChaveEnvio() const override;
    int IndiceEnvio() const override;
    void ConfirmarEnvio() override;
    void DescartarEnvio() override;

private:
    TClientDataSet& m_dataSet;
};
