#pragma once

#include "data/ClientConnectionIntf.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include "support/Aguardar.h"

#include <functional>

// A connection that answers every fetch with the rows the test puts in `tabela`, counting the
// fetches per provider.
class TConexaoFalsa : public IClientConnection
{
public:
    // By default the fields of a reference table: ID, NOME, atualizado_em.
    explicit TConexaoFalsa(const std::function<void(TClientDataSet&)>& campos = {})
    {
        if (campos) {
            campos(tabela);
        } else {
            tabela.CreateField(QStringLiteral("ID"), TFieldType::ftInteger);
            tabela.CreateField(QStringLiteral("NOME"), TFieldType::ftString, 60);
            tabela.CreateField(QStringLiteral("atualizado_em"), TFieldType::ftDateTime);
        }
        tabela.CreateDataSet();
    }

    void Linha(int id, const QString& nome, const QDateTime& atualizado = {})
    {
        tabela.Append();
        tabela.FieldByName(QStringLiteral("ID")).setAsInteger(id);
        tabela.FieldByName(QStringLiteral("NOME")).setAsString(nome);
        if (atualizado.isValid())
            tabela.FieldByName(QStringLiteral("atualizado_em")).setAsDateTime(atualizado);
        tabela.Post();
    }

    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    void GetRecords(const QString& ProviderName, int, int& RecordCount, int, const QString&, const QVariantList&,
                    const QString&, QByteArray& Data) override
    {
        ++buscas[ProviderName];
        if (aoBuscar)
            aoBuscar(ProviderName);
        if (falhar)
            throw Exception(QStringLiteral("servidor fora do ar"));
        Data = tabela.Data();
        RecordCount = tabela.RecordCount();
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override {}
    QString Schema() const override { return QStringLiteral("demo"); }

    TClientDataSet tabela;
    QHash<QString, int> buscas;
    bool falhar = false;
    // Runs inside every fetch, as the server's wait would.
    std::function<void(const QString& ProviderName)> aoBuscar;
};
