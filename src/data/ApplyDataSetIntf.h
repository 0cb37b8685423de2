#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What an apply needs of a client dataset: its provider, its change log, the datasets saved with
// it, and the hooks around the apply. The server-backed client dataset implements it.
class IApplyDataSet
{
public:
    virtual ~IApplyDataSet() = default;

    virtual QString ProviderName() const = 0;
    virtual bool Active() const = 0;
    virtual void CheckBrowseMode() = 0;
    virtual QList<IApplyDataSet*> Dependencies() const = 0;
    virtual int DetailsCount() const = 0;
    virtual IApplyDataSet* GetDetail(int index) const = 0;
    virtual int ChangeCount() const = 0;
    virtual QByteArray Delta() const = 0; // the change log as a delta packet

    virtual void DoBeforeMasterApplyUpdates() = 0;
    virtual void DoAfterMasterApplyUpdates() = 0;
    // May add to the owner data prepared for the apply.
    virtual void DoBeforeApplyUpdates(QByteArray& ownerData) = 0;
    virtual void DoAfterApplyUpdates(const QByteArray& ownerData) = 0;
    // Merges the server's answer: refused rows go to the reconcile handler; saved ones leave the
    // change log.
    virtual void Reconcile(const QByteArray& results) = 0;

    // An apply whose answer may be lost. The last Delta went out under the apply's key, as its
    // delta number Indice; until the answer is read the dataset remembers exactly what it sent.
    // Datasets that do not remember are sent whole every time.
    virtual void MarcarEnvio(const QString& Chave, int Indice) { Q_UNUSED(Chave); Q_UNUSED(Indice); }
    // The key of the sent delta whose answer has not come (empty: none), and its number.
    virtual QString ChaveEnvio() const { return {}; }
    virtual int IndiceEnvio() const { return -1; }
    // The answer came at last and saved what was sent: those rows leave the change log; what was
    // changed since stays, over the saved values.
    virtual void ConfirmarEnvio() {}
    // Nothing of what was sent was kept by the server: the change log stays as it is.
    virtual void DescartarEnvio() {}
};
