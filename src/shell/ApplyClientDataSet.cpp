/*
 * Lets the apply code work on a client dataset through IApplyDataSet, mostly by handing each call
 * to the dataset. Its own part is translation: the delta is encoded to bytes, the reconcile answer
 * decoded, and the hooks' data written to and read from the owner data.
 */
#include "shell/ApplyClientDataSet.h"

#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "data/ApplyOwnerData.h"
#include "data/ClientConnectionIntf.h"

int TApplyClientDataSet::Aplicar(IClientConnection& connection, const QList<TClientDataSet*>& dataSets, int maxErrors)
{
    std::vector<TApplyClientDataSet> adapters;
    // The list holds pointers into this vector, so it must not reallocate while it fills. The
    // adapters end with this method, and the pointers with them.
    adapters.reserve(size_t(dataSets.size()));
    QList<IApplyDataSet*> list;
    for (TClientDataSet* ds : dataSets)
        list.append(&adapters.emplace_back(*ds));
    return connection.ApplyCDS(list, maxErrors);
}

QString TApplyClientDataSet::ProviderName() const { return m_dataSet.ProviderName(); }

bool TApplyClientDataSet::Active() const { return m_dataSet.Active(); }

void TApplyClientDataSet::CheckBrowseMode() { m_dataSet.CheckBrowseMode(); }

int TApplyClientDataSet::ChangeCount() const { return m_dataSet.ChangeCount(); }

QByteArray TApplyClientDataSet::Delta() const { return encodeDelta(m_dataSet.Delta()); }

void TApplyClientDataSet::DoBeforeApplyUpdates(QByteArray& ownerData)
{
    // Without a hook the owner data stays as it came, with no member added.
    if (!m_dataSet.BeforeApplyUpdates)
        return;
    QVariant dados;
    m_dataSet.BeforeApplyUpdates(m_dataSet, dados);
    TApplyOwnerData::Incluir(ownerData, dados);
}

void TApplyClientDataSet::DoAfterApplyUpdates(const QByteArray& ownerData)
{
    if (!m_dataSet.AfterApplyUpdates)
        return;
    QVariant dados = TApplyOwnerData::Ler(ownerData);
    m_dataSet.AfterApplyUpdates(m_dataSet, dados);
}

void TApplyClientDataSet::Reconcile(const QByteArray& results)
{
    m_dataSet.Reconcile(decodeReconcile(results));
}

void TApplyClientDataSet::MarcarEnvio(const QString& Chave, int Indice) { m_dataSet.MarkDeltaSent(Chave, Indice); }

QString TApplyClientDataSet::ChaveEnvio() const { return m_dataSet.SentDeltaKey(); }

int TApplyClientDataSet::IndiceEnvio() const { return m_dataSet.SentDeltaIndex(); }

// Used when the earlier call proves saved; DescartarEnvio instead drops only the mark, so the
// changes are sent again.
void TApplyClientDataSet::ConfirmarEnvio() { m_dataSet.MergeSentDelta(); }

void TApplyClientDataSet::DescartarEnvio() { m_dataSet.ForgetSentDelta(); }
