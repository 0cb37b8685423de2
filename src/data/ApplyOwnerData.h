#pragma once

#include <QByteArray>
#include <QVariant>

// The owner data of one delta in an apply: a JSON object that carries the apply's idempotency key
// beside what the dataset's before-apply hook prepared (member "dados"), and brings the latter
// back to its after-apply hook.
class TApplyOwnerData
{
public:
    TApplyOwnerData() = delete;

    // Adds dados (an invalid variant adds nothing) to ownerData.
    static void Incluir(QByteArray& ownerData, const QVariant& dados);
    // What Incluir added; an invalid variant when nothing.
    static QVariant Ler(const QByteArray& ownerData);
};
