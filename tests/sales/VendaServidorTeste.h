#pragma once

#include "LookupsPorTeste.h"
#include "FinanceServerTest.h"
#include "LocalTestServer.h"
#include "ServicosVendaTeste.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/DecimalFixo.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/PessoaPassageiro.h"
#include "sales/RegistrarSales.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "sales/SituacaoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "support/AutorizacaoFalsa.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>


using namespace Qt::StringLiterals;

// What the tests of a sale against the local server share: persons and sales straight in the
// schema, a sale module on a counting connection and the fixture.

inline QString vendaSrvPessoa(const char* prefixo, const char* tipo = "F")
{
    return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nomeUnico(prefixo)).toUtf8() +
                     ", '" + tipo + "') RETURNING pessoa_id");
}

// A registered salesperson: the persons a sale's salesperson is given to point to him.
inline QString vendaSrvVendedor()
{
    const QString id = vendaSrvPessoa("Vendedor");
    valorDemo("INSERT INTO vendedor (vendedor_id) VALUES ('" + id.toUtf8() + "') RETURNING vendedor_id");
    return id;
}

inline QString vendaSrvVendedorDaPessoa(const QString& pessoa)
{
    return valorDemo("SELECT coalesce(vendedor_id, '') FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "'");
}

// A sale straight in the schema: its id and number.
inline std::pair<QString, int> vendaSrvInserir(const char* situacao)
{
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString id = valorDemo("INSERT INTO vendas (vendedor_id, pagante_id, empresa_id, data_venda, situacao) VALUES ('" +
                                 pagante.toUtf8() + "', '" + pagante.toUtf8() + "', '" +
                                 financedemo::EmpresaCentral.toUtf8() + "', current_date, '" + situacao +
                                 "') RETURNING id");
    return {id, valorDemo("SELECT numero FROM vendas WHERE id = '" + id.toUtf8() + "'").toInt()};
}

// Every dataset of the sale tree, sub-modules included.
inline QList<TQueryDataSet*> vendaSrvDataSets(TDmBaseVendaClient& venda)
{
    QList<TQueryDataSet*> todos = venda.QueryDataSets();
    for (TCustomDM* dm : venda.findChildren<TCustomDM*>())
        todos << dm->QueryDataSets();
    return todos;
}

// A sale module talking through a counting connection, for a user with the given rights (all of
// them when none are given).
struct TVendaTeste
{
    // A module of the given class when criar is set.
    explicit TVendaTeste(std::shared_ptr<TAutorizacaoFalsa> direitos = nullptr,
                         const std::function<TDmBaseVendaClient*()>& criar = {})
    {
        venda.reset(criar ? criar() : TCustomDM::Criar<TDmBaseVendaClient>());
        for (TQueryDataSet* ds : vendaSrvDataSets(*venda)) {
            ds->setClientConnection(conexao.semPosse());
            if (direitos)
                ds->setAutorizacao(direitos);
        }
        if (direitos)
            venda->setAutorizacao(direitos);
    }
    TDmBaseVendaClient& v() { return *venda; }
    TField& f(TQueryDataSet* ds, const char* nome) { return ds->FieldByName(QString::fromLatin1(nome)); }
    TField& p(const char* nome) { return f(venda->cdsVendasProdutos, nome); }

    TConexaoDemoContada conexao;
    std::unique_ptr<TDmBaseVendaClient> venda;
};

// What a fetch gives back of the rows written: every field the save sends, row by row.
inline void vendaSrvCompararGravados(TQueryDataSet& salvo, TQueryDataSet& lido)
{
    ASSERT_TRUE(lido.Active()) << salvo.Identificacao().toStdString();
    int linhas = 0;
    TDataSetHelper::ForEachSemFiltro(salvo, [&] {
        ++linhas;
        const QVariant chave = salvo.PKField()->Value();
        bool achou = false;
        TDataSetHelper::ExecutarSemFiltro(lido, [&] { achou = lido.Locate(salvo.PKField()->FieldName(), chave); });
        ASSERT_TRUE(achou) << salvo.Identificacao().toStdString() << " " << chave.toString().toStdString();
        TDataSetHelper::ExecutarSemFiltro(lido, [&] {
            lido.Locate(salvo.PKField()->FieldName(), chave);
            for (int i = 0; i < salvo.FieldCount(); ++i) {
                const TField& a = *salvo.Fields(i);
                if (a.FieldKind() != TFieldKind::fkData || !(a.ProviderFlags() & pfInUpdate))
                    continue;
                const TField& b = lido.FieldByName(a.FieldName());
                if (a.DataType() == TFieldType::ftFMTBcd) {
                    // Exact decimals compare by value: "0" and "0.000000" are the same rate.
                    EXPECT_EQ(TDecimalFixo::DeCampo(a.Value(), 6), TDecimalFixo::DeCampo(b.Value(), 6))
                        << salvo.Identificacao().toStdString() << "." << a.FieldName().toStdString() << " "
                        << a.AsString().toStdString() << " / " << b.AsString().toStdString();
                    continue;
                }
                EXPECT_EQ(a.AsString().toStdString(), b.AsString().toStdString())
                    << salvo.Identificacao().toStdString() << "." << a.FieldName().toStdString();
            }
        });
    });
    int lidas = 0;
    TDataSetHelper::ForEachSemFiltro(lido, [&] { ++lidas; });
    EXPECT_EQ(linhas, lidas) << salvo.Identificacao().toStdString();
}

inline TDmPassageiroVenda& pasVenda(TVendaTeste& t) { return *t.v().Produto()->FPassageiro; }

// Every dataset of a sale as saved against the same sale read again (commissions when opened).
inline void vendaSrvCompararVenda(TDmBaseVendaClient& salvo, TDmBaseVendaClient& lido)
{
    vendaSrvCompararGravados(*salvo.cdsVendas, *lido.cdsVendas);
    vendaSrvCompararGravados(*salvo.cdsVendasProdutos, *lido.cdsVendasProdutos);
    vendaSrvCompararGravados(*salvo.Produto()->FPassageiro->cds, *lido.Produto()->FPassageiro->cds);
    vendaSrvCompararGravados(*salvo.TrechoAereo()->cds, *lido.TrechoAereo()->cds);
    vendaSrvCompararGravados(*salvo.ItensCliente()->cds, *lido.ItensCliente()->cds);
    vendaSrvCompararGravados(*salvo.ItensFornecedor()->cds, *lido.ItensFornecedor()->cds);
    if (salvo.Comissao()->cdsVendasComissao->Active()) {
        lido.AbrirComissoes();
        vendaSrvCompararGravados(*salvo.Comissao()->cdsVendasComissao, *lido.Comissao()->cdsVendasComissao);
    }
}

// A new open sale of the salesperson and payer in the central company, posted.
inline void vendaSrvNovaVenda(TDmBaseVendaClient& v, const QString& vendedor, const QString& pagante)
{
    v.NovaVenda();
    v.cdsVendas->Append();
    v.VENDEDOR_ID->setAsString(vendedor);
    v.PAGANTE_ID->setAsString(pagante);
    v.EMPRESA_ID->setAsString(financedemo::EmpresaCentral);
    v.cdsVendas->Post();
}

inline Currency psC(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

inline QString psFornecimento(const QString& produto, const QString& fornecedor)
{
    return valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + produto.toUtf8() + "', '" +
                     fornecedor.toUtf8() + "') RETURNING fornecimento_id");
}

// A new open sale of one line to a supplier of its own with two passengers, Ana and Bruno, each
// worth Valor; the line is posted again so its items follow them. The passengers' ids, in order.
inline QStringList vendaSrvLinhaDoisPassageiros(TVendaTeste& t, const char* Valor)
{
    TDmBaseVendaClient& v = t.v();
    vendaSrvNovaVenda(v, vendaSrvVendedor(), vendaSrvPessoa("Pagante"));
    const QString fornecedor = vendaSrvPessoa("Operadora", "J");
    v.cdsVendasProdutos->Append();
    t.p("PRODUTO_ID").setAsString(QString::fromLatin1(ProdutoConsts::Outros));
    t.p("FORNECIMENTO_ID").setAsString(psFornecimento(QString::fromLatin1(ProdutoConsts::Outros), fornecedor));
    t.p("FORNECEDOR_ID").setAsString(fornecedor);
    t.p("TIPO").setAsString(u"OU"_s);
    t.p("PASSAGEIROS").setAsString(u"1"_s);
    t.p("DATA_INICIO").setAsDate(QDate(2027, 6, 1));
    v.cdsVendasProdutos->Post();
    QStringList passageiros;
    for (const char* nome : {"Ana", "Bruno"}) {
        pasVenda(t).Adicionar(vendaSrvPessoa(nome));
        pasVenda(t).cds->FieldByName(u"VALOR"_s).setAsCurrency(psC(Valor));
        pasVenda(t).cds->Post();
        passageiros << pasVenda(t).VENDAS_PRODUTOS_PASSAGEIROS_ID->AsString();
    }
    v.cdsVendasProdutos->Edit();
    v.cdsVendasProdutos->Post();
    return passageiros;
}

// An open sale of two lines (A 600.00 to supplier A, B 400.00 to supplier B).
struct TVendaDuasLinhas
{
    TVendaDuasLinhas()
    {
        pagante = vendaSrvPessoa("Pagante");
        fornecedorA = vendaSrvPessoa("Hotel", "J");
        fornecedorB = vendaSrvPessoa("Locadora", "J");
        const QString produto = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                                          TSQLUtils::FormatarTexto(nomeUnico("Pacote")).toUtf8() +
                                          ", 'OU', '0') RETURNING id");
        vendaSrvNovaVenda(t.v(), vendaSrvVendedor(), pagante);
        const auto novaLinha = [&](const QString& fornecedor, const char* total) {
            t.v().cdsVendasProdutos->Append();
            t.p("PRODUTO_ID").setAsString(produto);
            t.p("FORNECIMENTO_ID").setAsString(psFornecimento(produto, fornecedor));
            t.p("FORNECEDOR_ID").setAsString(fornecedor);
            t.p("TIPO").setAsString(u"OU"_s);
            t.p("PASSAGEIROS").setAsString(u"0"_s);
            t.p("DATA_INICIO").setAsDate(QDate(2027, 7, 1));
            t.p("TOTAL_PRODUTOS").setAsCurrency(psC(total));
            t.v().cdsVendasProdutos->Post();
            return t.v().VP_VENDAS_PRODUTOS_ID->AsString();
        };
        a = novaLinha(fornecedorA, "600");
        b = novaLinha(fornecedorB, "400");
        // The tests write the items they need: the lines' automatic balances go.
        for (TQueryDataSet* ds : {t.v().ItensCliente()->cds, t.v().ItensFornecedor()->cds})
            TDataSetHelper::ForEachSemFiltro(*ds, [ds](bool&) { ds->Delete(); });
    }
    TDmBaseVendaClient& v() { return t.v(); }
    QString contar(const QByteArray& condicao)
    {
        return valorDemo("SELECT count(*) FROM financeiro_item i JOIN vendas_produtos vp ON vp.vendas_produtos_id = "
                         "i.vendas_produtos_id WHERE vp.vendas_id = '" + v().ID->AsString().toUtf8() + "' AND " + condicao);
    }

    TVendaTeste t;
    QString pagante, fornecedorA, fornecedorB, a, b;
};



class VendaServidor : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        if (IsSkipped())
            return;
        static const bool registrado = [] {
            RegistrarSales(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        TLookupsPorTeste::Manter();
        servicos = std::make_unique<TServicosVendaTeste>();
    }
    void TearDown() override
    {
        servicos.reset();
        TFinanceServerTest::TearDown();
    }
    // The shared data modules of the given classes, each registered once.
    static void registrarCompartilhados(std::initializer_list<const QMetaObject*> classes)
    {
        TLookup& lookup = GetLookup();
        for (const QMetaObject* m : classes)
            if (!lookup.ClassesRegistradas().contains(m))
                lookup.Registrar(*m);
        TLookupsPorTeste::Manter();
    }
    static void registrarCadastros()
    {
        TFinanceServerTest::registrarCadastros();
        TLookupsPorTeste::Manter();
    }

    std::unique_ptr<TServicosVendaTeste> servicos;
};

