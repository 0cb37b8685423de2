/*
 * Answers a client's requests from memory. GetRecords builds a packet on each call and lets the
 * provider name choose its content: the rights provider gets four text fields and one row, any
 * other name a packet with no fields and no rows. Applies and row requests do nothing.
 */
#pragma once

#include "data/ClientConnectionIntf.h"
#include "platform/DataPacket.h"

#include <QString>
#include <utility>

// The server of the pictures: full access for the session (one rights row, given user or none);
// nothing else is asked of it.
class TConexaoTelaDireitos : public IClientConnection
{
public:
    explicit TConexaoTelaDireitos(QString usuarioId = QString()) : FUsuarioId(std::move(usuarioId)) {}

    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    void GetRecords(const QString& ProviderName, int, int& RecordCount, int, const QString&, const QVariantList&,
                    const QString&, QByteArray& Data) override
    {
        TDataPacket p;
        if (ProviderName.compare(QStringLiteral("dspDireitos"), Qt::CaseInsensitive) == 0) {
            for (const char* nome : {"EMPRESA_ID", "DIREITO_ID", "USUARIO_ID", "ACESSO_TOTAL"}) {
                TPacketField f;
                f.name = QLatin1String(nome);
                f.dataType = TFieldType::ftString;
                f.size = f.name == QStringLiteral("ACESSO_TOTAL") ? 1 : 36;
                p.fields.push_back(f);
            }
            // Values go by position, in the order of the field names above. Without a user id the
            // row carries null there, not an empty text.
            p.rows.push_back({QVariant(), QVariant(), FUsuarioId.isEmpty() ? QVariant() : QVariant(FUsuarioId),
                              QStringLiteral("1")});
        }
        // Taken from the packet itself: 1 for the rights, 0 for any other provider.
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override {}
    QString Schema() const override { return QStringLiteral("demo"); }

private:
    QString FUsuarioId;
};
