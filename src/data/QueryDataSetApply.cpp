/*
 * Adapts one TQueryDataSet to the interface the apply-updates client works with, mostly by
 * forwarding calls. Conversion happens at this boundary: deltas and reconcile results cross as
 * byte arrays, owner data is packed into a byte array from a QVariant, and related datasets are
 * handed out as their own adapters. The adapter holds only a reference, so the dataset must
 * outlive it.
 */
#include "data/QueryDataSetApply.h"

#include "data/ApplyOwnerData.h"
#include "data/QueryDataSet.h"
#include "platform/DataPacket.h"

QString TQueryDataSetApply::ProviderName() const { return m_dataSet.ProviderName(); }

bool TQueryDataSetApply::Active() const { return m_dataSet.Active(); }

void TQueryDataSetApply::CheckBrowseMode() { m_dataSet.CheckBrowseMode(); }

QList<IApplyDataSet*> TQueryDataSetApply::Dependencies() const
{
    QList<IApplyDataSet*> out;
    for (TQueryDataSet* d : m_dataSet.Dependencies())
        out.append(d->ApplyDataSet());
    return out;
}

int TQueryDataSetApply::DetailsCount() const { return m_dataSet.DetailsCount(); }

// The detail is dereferenced at once, so index must name an existing one, below DetailsCount().
IApplyDataSet* TQueryDataSetApply::GetDetail(int index) const { return m_dataSet.GetDetail(index)->ApplyDataSet(); }

int TQueryDataSetApply::ChangeCount() const { return m_dataSet.ChangeCount(); }

// The qualified call selects the TClientDataSet version even if TQueryDataSet declares a Delta of
// its own.
QByteArray TQueryDataSetApply::Delta() const { return encodeDelta(m_dataSet.TClientDataSet::Delta()); }

void TQueryDataSetApply::DoBeforeMasterApplyUpdates() { m_dataSet.DoBeforeMasterApplyUpdates(); }

void TQueryDataSetApply::DoAfterMasterApplyUpdates() { m_dataSet.DoAfterMasterApplyUpdates(); }

void TQueryDataSetApply::DoBeforeApplyUpdates(QByteArray& ownerData)
{
    QVariant dados;
    // Runs before the packing, so that Incluir sees dados as the dataset's handler left it.
    m_dataSet.DoBeforeApplyUpdates(dados);
    TApplyOwnerData::Incluir(ownerData, dados);
}

void TQueryDataSetApply::DoAfterApplyUpdates(const QByteArray& ownerData)
{
    QVariant dados = TApplyOwnerData::Ler(ownerData);
    m_dataSet.DoAfterApplyUpdates(dados);
}

void TQueryDataSetApply::Reconcile(const QByteArray& results) { m_dataSet.Reconcile(decodeReconcile(results)); }

void TQueryDataSetApply::MarcarEnvio(const QString& Chave, int Indice) { m_dataSet.MarkDeltaSent(Chave, Indice); }

QString TQueryDataSetApply::ChaveEnvio() const { return m_dataSet.SentDeltaKey(); }

int TQueryDataSetApply::IndiceEnvio() const { return m_dataSet.SentDeltaIndex(); }

void TQueryDataSetApply::ConfirmarEnvio() { m_dataSet.MergeSentDelta(); }

void TQueryDataSetApply::DescartarEnvio() { m_dataSet.ForgetSentDelta(); }
