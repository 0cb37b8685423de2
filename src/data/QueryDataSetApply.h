#pragma once

#include "data/ApplyDataSetIntf.h"

class TQueryDataSet;

// How the apply-updates client sees a server-backed client dataset: its dependencies and details
// are the datasets' own adapters, so a dataset reached twice is recognised and sent once.
class TQueryDataSetApply : public IApplyDataSet
{
public:
    explicit TQueryDataSetApply(TQueryDataSet& dataSet) : m_dataSet(dataSet) {}

    TQueryDataSet& DataSet() const { return m_dataSet; }

    QString ProviderName() const override;
    bool Active() const override;
    void CheckBrowseMode() override;
    QList<IApplyDataSet*> Dependencies() const override;
    int DetailsCount() const override;
    IApplyDataSet* GetDetail(int index) const override;
    int ChangeCount() const override;
    QByteArray Delta() const override;

    void DoBeforeMasterApplyUpdates() override;
    void DoAfterMasterApplyUpdates() override;
    void DoBeforeApplyUpdates(QByteArray& ownerData) override;
    void DoAfterApplyUpdates(const QByteArray& ownerData) override;
    void Reconcile(const QByteArray& results) override;
    void MarcarEnvio(const QString& Chave, int Indice) override;
    QString ChaveEnvio() const override;
    int IndiceEnvio() const override;
    void ConfirmarEnvio() override;
    void DescartarEnvio() override;

private:
    TQueryDataSet& m_dataSet;
};
