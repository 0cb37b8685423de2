#pragma once

#include "GridTestData.h"
#include "LocalTestServer.h"

#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "platform/HttpClient.h"
#include "shell/ClientConnectionRest.h"
#include "support/ConexaoDemoContada.h"
#include "support/TransporteContado.h"

#include <QDateTime>
#include <QUuid>
#include <atomic>
#include <gtest/gtest.h>

// Grids over datasets fetched from the local server: the customers of "dspConsultaCliente"
// (fixed rows, server/schema/02-consulta.sql) and the order tree of server/providers/arvore.json.
//  1 Ana Souza 100.50        2 João D'Ávila 20.00      3 Maria Conceição 0 (inactive)
//  4 O'Brien'; DROP... 7.77  5 C:\dados\arquivo 3.00   6 50% de desconto 50.00
//  7 nome_sublinhado 1.00    8 nomeXsublinhado 2.00    9 Ana Paula Souza 900.00
// 10 /* comentário */ 4.00  11 Ærøskøbing Café 6.00    12 Souza Ana 8.00

inline std::shared_ptr<IClientConnection> conexaoGrid() { return ConexaoDemoContada(); }

inline QString novaChaveGrid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
// Order numbers unique in the table (earlier runs left theirs).
inline int novoNumeroGrid()
{
    static int proximo = int(QDateTime::currentMSecsSinceEpoch() % 100000000) * 10 + 7;
    return ++proximo;
}

// A dataset of one provider with the server's fields, opened by a WHERE text.
class TDataSetServidor : public TQueryDataSet
{
public:
    TDataSetServidor(const QString& provider, const QString& pk) : m_pk(pk)
    {
        setName(provider);
        setProviderName(provider);
        setClientConnection(conexaoGrid());
    }
    void abrir(const QString& where = QString())
    {
        ClearConditions();
        if (!where.isEmpty())
            AddCondition(where);
        Open();
        setPKField(&FieldByName(m_pk));
    }
    TField& f(const QString& name) { return FieldByName(name); }

private:
    QString m_pk;
};

// Tests over the local server; skipped without its database cluster.
class TGridServidorTeste : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        conexaoGrid();
    }

    // A view with a column per field of the dataset, keyed by its primary key.
    static void colunas(TGridTableView& view, TQueryDataSet& ds)
    {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TGridColumn* c = view.CreateColumn();
            c->SetFieldName(ds.Fields(i)->FieldName());
            c->SetCaption(ds.Fields(i)->DisplayLabel());
        }
        view.DataController()->SetDataSet(&ds);
        if (ds.PKField())
            view.DataController()->SetKeyFieldNames(ds.PKField()->FieldName());
    }

    // The field values along the view's rows ("[text]" for group rows).
    static QStringList valores(TGridTableView& view, const QString& campo) { return linhas(view, campo); }
};
