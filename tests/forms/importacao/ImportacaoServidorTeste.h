/*
 * Gives the import tests a data module tied to the demo server and a fixture that separates one
 * test's rows from those of others. SetUp creates a connection, a data module and a fresh batch
 * identifier; MarcarLote writes that identifier into pending rows before they are sent, and
 * LidoDoServidor later filters by it. Reading back goes through a second dataset on the same
 * connection, so the result comes from the server and not from the rows in memory.
 */
#pragma once

#include "ImportacaoTeste.h"
#include "LocalTestServer.h"

#include "data/CustomDataModule.h"
#include "data/RecursiveEnumerator.h"
#include "shell/ClientConnectionRest.h"
#include "support/ConexaoDemoContada.h"
#include "support/TransporteContado.h"

#include <QUuid>
#include <gtest/gtest.h>

// The import demo's data module: "dspImportacaoRegistro" with the fields' captions; each new
// record gets its key.
class TDmImportacao : public TCustomDM
{
public:
    explicit TDmImportacao(std::shared_ptr<IClientConnection> conexao, QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(QStringLiteral("cdsImportacao"));
        cds->setProviderName(QStringLiteral("dspImportacaoRegistro"));
        cds->setClientConnection(std::move(conexao));
        CriarCamposImportacao(*cds);
        // The fields must have been created by now, since the key is looked up by name.
        cds->setPKField(&cds->FieldByName(QStringLiteral("REGISTRO_ID")));
        cds->OnNewRecord = [](TDataSet& ds) { ds.FieldByName(QStringLiteral("REGISTRO_ID")).setAsString(NovoGUID()); };
        SetDataSet(cds);
    }
    TQueryDataSet* cds;
};


class TImportacaoServidorTeste : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns here and leaves conexao and dm null, so a derived SetUp has to check
        // IsSkipped before using them.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        conexao = ConexaoDemoContada();
        dm = std::make_unique<TDmImportacao>(conexao);
        lote = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    // Tags every row about to be sent with this test's batch.
    void MarcarLote(TDataSet& ds)
    {
        // Walks the whole dataset and leaves the cursor at the end; a caller that needs a certain
        // row must move there itself.
        ds.First();
        while (!ds.Eof()) {
            ds.Edit();
            ds.FieldByName(QStringLiteral("LOTE")).setAsString(lote);
            ds.Post();
            ds.Next();
        }
    }

    // The rows of this test's batch as the server keeps them, by name.
    QString LidoDoServidor(const std::vector<TField*>& campos)
    {
        TQueryDataSet ds;
        ds.setName(QStringLiteral("cdsLeitura"));
        ds.setProviderName(QStringLiteral("dspImportacaoRegistro"));
        ds.setClientConnection(conexao);
        CriarCamposImportacao(ds);
        ds.AddCondition(QStringLiteral("LOTE"), qcEqual, lote);
        ds.Open();
        // The caller's fields belong to another dataset, so each is looked up again by name in
        // this one.
        std::vector<TField*> lidos;
        for (const TField* f : campos)
            lidos.push_back(&ds.FieldByName(f->FieldName()));
        return DespejarImportacao(ds, lidos);
    }

    // Also counts rows without a batch, so rows that reached the table without passing through
    // MarcarLote are noticed too.
    int LinhasNoServidor()
    {
        auto db = PgTestCluster::instance().connect();
        auto r = PgTestCluster::exec(db.get(), "SELECT count(*) FROM demo.importacao_registro WHERE lote = '" +
                                                   lote.toLatin1() + "' OR lote IS NULL");
        return QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
    }

    // Declared before dm, so dm is destroyed first; the connection is shared by both datasets.
    std::shared_ptr<TClientConnectionRest> conexao;
    std::unique_ptr<TDmImportacao> dm;
    QString lote;
};
