/*
 * Prepares billing tests that run against a real PostgreSQL database. SetUp registers the settings
 * once and then brings the default categories to known values before each test. The helpers insert
 * open items and read rows back as plain text over connections of their own, apart from the code
 * under test, so they see only what has been committed.
 */
#pragma once

#include "FinanceServerTest.h"

#include "billing/RegistrarBilling.h"
#include "data/ParamManager.h"
#include "registers/RegistrarRegisters.h"

#include <QString>
#include <QStringList>

// Demo persons and categories (server/schema/72-financeiro.sql, 71-financeiro-cadastros.sql).
namespace billingdemo {
// These two are SQL expressions that yield a person's key, to be placed in a statement without
// quotes; the categories below are plain key text.
inline const QString Imobiliaria = QStringLiteral("md5('fornecedor-financeiro-imobiliaria')::uuid::text");
inline const QString Marina = QStringLiteral("md5('cliente-financeiro-marina')::uuid::text");
inline const QString Receita = QStringLiteral("2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701");
inline const QString ReceitaComissao = QStringLiteral("2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702");
inline const QString Despesa = QStringLiteral("2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705");
inline const QString DespesaEnergia = QStringLiteral("2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706");
} // namespace billingdemo

// Finance data against the local server with the invoice settings registered and the default
// categories of both invoice kinds set in the head office.
class TBillingServerTest : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        // A skip in the base SetUp does not end this method by itself, so it stops before touching
        // the settings.
        if (IsSkipped())
            return;
        // A static local is initialized once per process, so later tests don't register the same
        // settings again. The variable exists only for that effect.
        static const bool registrado = [] {
            RegistrarRegisters(GetParamManager());
            RegistrarBilling(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        DefinirCategoriasPadrao();
    }

    static void DefinirCategoriasPadrao()
    {
        using namespace billingdemo;
        const std::pair<const char*, QString> valores[] = {
            {"CategoriaPadraoRbtoFornecedor", Receita},  {"CategoriaPadraoPgtoFornecedor", Despesa},
            {"CategoriaReembolsoFornecedor", ReceitaComissao}, {"CategoriaReembolsoForPagar", DespesaEnergia},
            {"CategoriaPadraoLeiKandir", ReceitaComissao}, {"CategoriaFinanceiroPadrao", Receita},
            {"CategoriaPagamentoCliente", Despesa},      {"CategoriaReembolsoCliReceber", ReceitaComissao},
            {"CategoriaReembolso", DespesaEnergia},
        };
        // Writes only what differs, so a test that changed a category gets it restored and
        // unchanged settings cost no write.
        for (const auto& [nome, valor] : valores)
            if (GetParamManager().GetParamValue(QString::fromLatin1(nome)).toString() != valor)
                GetParamManager().SetParamValue(QString::fromLatin1(nome), valor);
    }

    // A new open item of the side, its key. pessoa is an SQL expression.
    static QString NovoItem(const QString& pessoa, const char* valor, const char* lado = "F",
                            const char* moeda = "BRL", int diasVencimento = 10,
                            const QString& empresa = financedemo::EmpresaCentral, const char* tipo = "FAT")
    {
        auto db = PgTestCluster::instance().connect();
        // The person goes in unquoted because it is an expression, and the value because it is a
        // number; the other texts get their quotes here. The due date counts from the server's
        // today: 10 is ten days ahead, and -5 makes an item already overdue.
        const QByteArray sql =
            "SET search_path TO demo, public; INSERT INTO financeiro_item (empresa_id, pessoa_id, descricao, "
            "cliente_fornecedor, tipo, moeda, valor, vencimento) VALUES ('" +
            empresa.toUtf8() + "', " + pessoa.toUtf8() + ", 'Item de teste', '" + lado + "', '" + tipo + "', '" +
            moeda + "', " + valor + ", current_date + " + QByteArray::number(diasVencimento) +
            ") RETURNING financeiro_item_id";
        auto r = PgTestCluster::exec(db.get(), sql);
        // RETURNING gives one row with one column, the new item's key.
        return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
    }

    // The rows of a query on the demo schema, each its columns joined by "|".
    static QStringList Consultar(const QByteArray& sql)
    {
        auto db = PgTestCluster::instance().connect();
        auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
        QStringList linhas;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            QStringList c;
            // PQgetvalue gives an empty string for NULL, so NULL and empty text look the same in
            // the result. A row holding 10.00 and F becomes "10.00|F".
            for (int j = 0; j < PQnfields(r.get()); ++j)
                c << QString::fromUtf8(PQgetvalue(r.get(), i, j));
            linhas << c.join(u'|');
        }
        return linhas;
    }

    // Builds the list for an SQL IN: a and b give ('a','b'). No ids give (''), which is still
    // valid SQL and matches only an empty key.
    static QByteArray Lista(const QStringList& ids) { return "('" + ids.join(QStringLiteral("','")).toUtf8() + "')"; }
};
