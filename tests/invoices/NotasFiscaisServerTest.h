#pragma once

#include "FinanceServerTest.h"

#include "data/ParamManager.h"
#include "data/LookupData.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "sales/RegistrarSales.h"
#include "invoices/RegistrarInvoices.h"

#include <QString>
#include <QVariant>

#include <map>
#include <memory>

// Demo invoices (server/schema/99m-notas-fiscais.sql): one per status in the head office.
namespace nfdemo {
inline QString Id(const char* chave)
{
    return valorDemo("SELECT md5('nota-fiscal-demo-" + QByteArray(chave) + "')::uuid::text");
}
inline const QString Marina = QStringLiteral("md5('cliente-financeiro-marina')::uuid::text");
} // namespace nfdemo

// Invoice data modules against the local server, in the head office, with the invoice settings
// registered. Settings a test changes are given back after it.
class TNotasFiscaisServerTest : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        if (IsSkipped())
            return;
        registrarCadastros();
        // The logged-in user, whom another test's connection may have taken away with it.
        registrarUsuarioDemo(connection());
        static const bool registrado = [] {
            RegistrarInvoices(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
    }

    void TearDown() override
    {
        for (const auto& [nome, valor] : m_anteriores)
            GetParamManager().SetParamValue(nome, valor);
        m_anteriores.clear();
        TFinanceServerTest::TearDown();
    }

    void definir(const char* nome, const QVariant& valor)
    {
        const QString n = QString::fromLatin1(nome);
        if (!m_anteriores.count(n))
            m_anteriores[n] = GetParamManager().GetParamValue(n);
        GetParamManager().SetParamValue(n, valor);
    }

    // A module of the current route (the settings are read when it is built).
    static std::unique_ptr<TDmNotaFiscal> modulo() { return std::unique_ptr<TDmNotaFiscal>(TCustomDM::Criar<TDmNotaFiscal>()); }

    // A new invoice with one item per value, not posted.
    static void novaNota(TDmNotaFiscal& nf, std::initializer_list<const char*> valores, const QString& nome = QStringLiteral("Tomador de teste"))
    {
        if (!nf.cdsNotaFiscal->Active())
            nf.cdsNotaFiscal->OpenEmpty();
        if (!nf.cdsNotaFiscalItem->Active())
            nf.cdsNotaFiscalItem->OpenEmpty();
        // Several new invoices keep their own items.
        if (!nf.cdsNotaFiscal->FilterDetails())
            nf.cdsNotaFiscal->setFilterDetails(true);
        nf.cdsNotaFiscal->Append();
        nf.NOME_RAZAO_SOCIAL->setAsString(nome);
        int i = 1;
        for (const char* v : valores) {
            nf.cdsNotaFiscalItem->Append();
            nf.ITEM_DESCRICAO->setAsString(QStringLiteral("Serviço %1").arg(i++));
            nf.ITEM_VALOR_TOTAL->setAsCurrency(*Currency::parse(QString::fromLatin1(v)));
            nf.cdsNotaFiscalItem->Post();
        }
    }

    // Opens the one invoice of that key.
    static void abrir(TDmNotaFiscal& nf, const QString& id)
    {
        nf.cdsNotaFiscal->Close();
        nf.cdsNotaFiscal->ClearConditions();
        nf.cdsNotaFiscal->AddCondition(nf.NOTA_FISCAL_ID, qcEqual, id);
        nf.cdsNotaFiscal->Open();
        nf.cdsNotaFiscal->FetchDetails();
    }

    // An invoice written straight into the demo schema, its items first while "NE", then moved to
    // its status; its key.
    static QString inserirNota(const QByteArray& situacao, std::initializer_list<const char*> itens,
                               const QByteArray& numero = "NULL", const QByteArray& serie = "NULL",
                               const QByteArray& data = "current_date")
    {
        QByteArray total = "0";
        for (const char* v : itens)
            total += QByteArray(" + ") + v;
        const QString id = valorDemo(
            "INSERT INTO nota_fiscal (empresa_id, numero, serie, data_emissao, nome_razao_social, natureza_operacao, "
            "valor_total, valor_liquido) VALUES ('" + financedemo::EmpresaCentral.toUtf8() + "', " + numero + ", " + serie +
            ", " + data + ", 'Tomador de teste', 'Prestação de Serviço', " + total + ", " + total +
            ") RETURNING nota_fiscal_id");
        int i = 1;
        for (const char* v : itens)
            executarDemo("INSERT INTO nota_fiscal_item (nota_fiscal_id, descricao, valor_total, valor_total_servico) VALUES ('" +
                         id.toUtf8() + "', 'Serviço " + QByteArray::number(i++) + "', " + v + ", " + v + ")");
        if (situacao != "NE")
            executarDemo("UPDATE nota_fiscal SET situacao = '" + situacao + "' WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
        return id;
    }

    // Opens the invoices of those keys.
    static void abrirVarias(TDmNotaFiscal& nf, const QStringList& ids)
    {
        nf.cdsNotaFiscal->Close();
        nf.cdsNotaFiscal->ClearConditions();
        nf.cdsNotaFiscal->AddCondition(nf.NOTA_FISCAL_ID, ids);
        nf.cdsNotaFiscal->Open();
    }

    // The invoices written for a sale line, and the rules whose description is like Regras.
    static void apagarNotasDaLinha(const QString& Linha, const QByteArray& Regras)
    {
        executarDemo("DELETE FROM nota_fiscal_item WHERE nota_fiscal_id IN (SELECT nota_fiscal_id FROM nota_fiscal "
                     "WHERE situacao = 'NE' AND vendas_produtos_id = '" + Linha.toUtf8() + "')");
        executarDemo("DELETE FROM nota_fiscal WHERE vendas_produtos_id = '" + Linha.toUtf8() + "'");
        executarDemo("DELETE FROM regra_nota_fiscal WHERE descricao LIKE '" + Regras + "'");
    }

    // The sale settings, which the value-field catalogue reads its labels through, once.
    static void registrarVendas()
    {
        static const bool registrado = [] {
            RegistrarSales(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
    }

    // The shared rules read again after rules were written straight into the schema.
    static void recarregarRegras()
    {
        TDmRegraNotaFiscal* regras = GetLookup().Obter<TDmRegraNotaFiscal>();
        regras->cds->Close();
        regras->OpenLookups();
    }

private:
    std::map<QString, QVariant> m_anteriores;
};
