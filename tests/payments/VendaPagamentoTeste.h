/*
 * Builds an open sale in memory, fills its lines with financial items and hands out payment
 * modules bound to it, so payment rules can be tested without a server. A test constructs the
 * fixture, adds items to the lines, then asks for a module and starts a payment on it; the items
 * come first because the payment lists the balances it finds when it begins. The module and the
 * fixture share the same sale, so changes to the sale's position or payment record are seen by
 * both. Two helpers turn the resulting balances and instalments into short strings for comparison.
 */
#pragma once

#include "QtPrinters.h"
#include "VendaMemoria.h"

#include "data/DataSetHelper.h"
#include "payments/ParcelasData.h"
#include "payments/VendaPagamentoData.h"
#include "payments/VendaPagamentoFornecedorData.h"
#include "platform/Field.h"
#include "registers/DmLogClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"

#include <memory>

using namespace Qt::StringLiterals;

inline Currency vpC(const char* v) { return vmMoeda(v); }

// The last two characters matter: the fixture's person lookup builds the name from them, so this
// supplier becomes "Pessoa 0a" in the log texts.
inline const char* const VpFornecedorA = "e0000000-0000-4000-8000-00000000000a";
inline const char* const VpFornecedorB = "e0000000-0000-4000-8000-00000000000b";
inline const char* const VpRepresentanteB = "e0000000-0000-4000-8000-0000000000b1";
inline const char* const VpOutroPagante = "e0000000-0000-4000-8000-0000000000c1";
inline const char* const VpAgencia = "e0000000-0000-4000-8000-0000000000ad";

// An open in-memory sale of Friday 2027-02-05: line A (hotel A), line B (supplier B through a
// representative) and an own-operation line; the items are written by the tests.
struct TVendaPagamentoMemoria
{
    TVendaPagamentoMemoria()
    {
        t.v().cdsVendas->Edit();
        t.v().DATA_VENDA->setAsDate(DataVenda);
        t.v().cdsVendas->Post();
        // Each call leaves its new line current, so after construction the sale stands on the
        // own-operation line.
        a = linha("OU", VpFornecedorA, "Hotel A", nullptr, nullptr, "LOC-A");
        b = linha("OU", VpFornecedorB, "Locadora B", VpRepresentanteB, "Representante B", "LOC-B");
        op = linha("OP", VpAgencia, "Agencia", nullptr, nullptr, "OP-1");
        fo().FaturaFornecedorAutomatica = [] { return false; };
    }
    QString linha(const char* tipo, const char* fornecedor, const char* nomeFornecedor, const char* representante,
                  const char* nomeRepresentante, const char* documento)
    {
        // An own operation would look its product up: the line becomes one after it is posted.
        const bool operacaoPropria = QByteArray(tipo) == "OP";
        t.novaLinha(operacaoPropria ? "OU" : tipo);
        t.definir("TOTAL_PRODUTOS", "100");
        t.definir("FORNECEDOR_ID", fornecedor);
        t.definir("FORNECEDOR", nomeFornecedor);
        t.definir("PRODUTO", tipo);
        t.definir("DOCUMENTO", documento);
        // Without a representative these fields stay unset and the payment groups the line under
        // its supplier; with one, it is grouped under the representative.
        if (representante) {
            t.definir("REPRESENTACAO_ID", "e0000000-0000-4000-8000-0000000000r1");
            t.definir("REPRESENTANTE_ID", representante);
            t.definir("REPRESENTANTE", nomeRepresentante);
        }
        t.v().cdsVendasProdutos->Post();
        if (operacaoPropria) {
            t.v().cdsVendasProdutos->Edit();
            t.definir("TIPO", "OP");
            // Posting without events keeps the change to "OP" from starting the product lookup
            // that the first post avoided.
            TDataSetHelper::PostSemEventos(*t.v().cdsVendasProdutos);
        }
        // The tests write the items: the line's automatic ones go.
        for (TDmFinanceiroItemClient* m : {static_cast<TDmFinanceiroItemClient*>(&ic()),
                                           static_cast<TDmFinanceiroItemClient*>(&fo())})
            while (!m->cds->IsEmpty())
                m->cds->Delete();
        return t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    }
    TDmFinanceiroItemCliente& ic() { return *t.v().ItensCliente(); }
    TDmFinanceiroItemFornecedor& fo() { return *t.v().ItensFornecedor(); }
    void irPara(const QString& l) { t.v().cdsVendasProdutos->FindRecordByPK(l); }
    // An item of that line.
    QString item(TDmFinanceiroItemClient& m, const QString& l, const char* tipo, const char* valor,
                 const char* pessoa = PaganteComRegra)
    {
        // The item carries no line id of its own here, so the sale must stand on the right line
        // before the append. The sale stays there afterwards.
        irPara(l);
        m.cds->Append();
        m.VENDA_ID->setAsString(t.v().ID->AsString());
        m.EMPRESA_ID->setAsString(t.v().EMPRESA_ID->AsString());
        // The side is chosen by comparing addresses: the client list gives "C", any other module
        // "F".
        m.CLIENTE_FORNECEDOR->setAsString(&m == &ic() ? u"C"_s : u"F"_s);
        m.MOEDA->setAsString(u"BRL"_s);
        m.PESSOA_ID->setAsString(QString::fromLatin1(pessoa));
        m.TIPO->setAsString(QString::fromLatin1(tipo));
        m.VALOR->setAsCurrency(vpC(valor));
        m.FINANCEIRO_CANCELADO->setAsBoolean(false);
        m.cds->Post();
        return m.FINANCEIRO_ITEM_ID->AsString();
    }
    QString cliente(const QString& l, const char* tipo, const char* valor) { return item(ic(), l, tipo, valor); }

    // A payment module over the sale, without server reads.
    template<class T = TDmVendaPagamento>
    std::unique_ptr<T> modulo()
    {
        std::unique_ptr<T> m(TDmVendaPagamento::Criar<T>(nullptr, &t.v()));
        // The replacements go in before the module is returned, because beginning a payment
        // already looks the payer up.
        m->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        // The lambda holds the fixture's address, so the fixture must outlive the module. The
        // document is read at each call, so a test can change it between two lookups.
        m->ConsultarPessoa = [this](const QString& id) {
            consultas << id;
            return TDmVendaPagamento::TPessoaPagamento{documentoPagante, u"Pessoa %1"_s.arg(id.right(2))};
        };
        m->PossuiContaBoleto = [](const QString&) { return false; };
        return m;
    }

    // Weekday rules depend on this Friday: 30 days later is Sunday 7 March, which moves a credit
    // card's receipt to Monday 8 March.
    static inline const QDate DataVenda{2027, 2, 5};
    TVendaMemoria t;
    QString a, b, op;
    QString documentoPagante = u"529.982.247-25"_s;
    QStringList consultas;
};

// The balance rows as text, in row order: "Produto:Saldo:ValorPago:Gerar".
inline QStringList vpLinhas(TDmVendaPagamento& m)
{
    QStringList r;
    // Only rows that pass the current filter are visited. Amounts come out with a dot and no
    // padding: "250,5" entered becomes "250.5".
    TDataSetHelper::ForEach(*m.cdsSaldo, [&] {
        r << u"%1:%2:%3:%4"_s.arg(m.cdsSaldo->FieldByName(u"Produto"_s).AsString(),
                                  m.cdsSaldoSaldo->AsCurrency().toString(), m.cdsSaldoValorPago->AsCurrency().toString(),
                                  m.cdsSaldoGerar->AsBoolean() ? u"S"_s : u"N"_s);
    });
    return r;
}

// The instalments as "value@dd/MM" (with "#cheque" when numbered), in list order.
inline QStringList vpParcelas(TDmVendaPagamento& m)
{
    QStringList r;
    TClientDataSet& p = *m.Parcelas()->cds;
    TDataSetHelper::ForEach(p, [&] {
        // The year is left out, so dates a year apart look the same. A first cheque of three reads
        // "133.33@05/02#1001".
        QString s = p.FieldByName(u"Valor"_s).AsCurrency().toString() + u'@' +
                    p.FieldByName(u"Vencimento"_s).AsDate().toString(u"dd/MM"_s);
        if (!p.FieldByName(u"ChequeNumero"_s).IsNull())
            s += u'#' + p.FieldByName(u"ChequeNumero"_s).AsString();
        r << s;
    });
    return r;
}
