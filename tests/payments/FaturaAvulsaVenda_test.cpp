#include "BillingWebTest.h"
#include "VendaPagamentosTeste.h"
#include "support/QtPrinters.h"

#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "payments/FaturaAvulsa.h"
#include "payments/VendaFinanceiroCliente.h"
#include "payments/VendaFinanceiroFornecedor.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

// Ad-hoc invoices and supplier refunds of a sale, with the local server's web API as the invoice
// resource and its requests recorded.
class FaturaAvulsaVenda : public VendaPagamentos
{
protected:
    void SetUp() override
    {
        VendaPagamentos::SetUp();
        if (IsSkipped())
            return;
        reiniciarWebApiTeste();
        TConfiguracaoFaturaFornecedorAutomatica::Desabilitar();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            TConfiguracaoFaturaFornecedorAutomatica::Desabilitar();
            encerrarWebApiTeste();
        }
        VendaPagamentos::TearDown();
    }
    static TWebApiService& web() { return LocalTestServer::instance().server().webApi(); }
    static QList<json> pedidos()
    {
        QList<json> l;
        for (const QByteArray& b : web().requestBodies(u"POST"_s, u"api/v1/invoices"_s))
            l << json::parse(b.toStdString());
        return l;
    }

    // A sale of two lines saved with two open supplier items on line A (-300.00 and -120.00).
    struct TVendaComItens
    {
        TVendaComItens()
        {
            v().cdsVendasProdutos->FindRecordByPK(s.a);
            um = v().AdicionarItemFornecedor(psC("-300"), u"FAT"_s, TPessoaSaldo::psFornecedor, u"Hotel"_s, false,
                                             QDate(2027, 7, 1)).ID;
            dois = v().AdicionarItemFornecedor(psC("-120"), u"MUL"_s, TPessoaSaldo::psFornecedor, u"Multa"_s, false,
                                               QDate(2027, 7, 1)).ID;
            EXPECT_EQ(v().ApplyUpdates(), 0);
        }
        TDmBaseVendaClient& v() { return s.v(); }
        TVendaDuasLinhas s;
        QString um, dois;
    };

    // The callback of the editing form: the option, and the second item left out (paid 0).
    static TFuncEditarItens editar(const QString& semValor, TOpcaoGerar opcao = TOpcaoGerar::ogSaldo,
                                   QStringList* vistos = nullptr)
    {
        return [=](TDmVendaPagamentoFornecedor& p, const QString&, TOpcaoGerar) {
            p.AtualizarItensGerar(opcao);
            TDataSetHelper::ForEachSemFiltro(*p.cdsSaldo, [&] {
                if (vistos)
                    *vistos << p.cdsSaldoItemID->AsString();
                if (p.cdsSaldoItemID->AsString() == semValor) {
                    p.cdsSaldo->Edit();
                    p.cdsSaldoValorPago->setAsCurrency(Currency());
                    p.cdsSaldo->Post();
                }
            });
            return true;
        };
    }
};

// Manual invoicing: two open items, one paid 0, give one supplier invoice of the other, its sign
// kept; nothing to invoice ends quietly, and so does a cancelled editing form.
TEST_F(FaturaAvulsaVenda, ManualSoOsItensComValor)
{
    TVendaComItens t;
    QStringList vistos;
    const QString id = TFaturaFornecedorAvulsa::Gerar(t.v(), editar(t.dois, TOpcaoGerar::ogSaldo, &vistos), t.s.a,
                                                      TOpcaoGerar::ogSaldo);
    ASSERT_FALSE(id.isEmpty());
    vistos.sort();
    QStringList ambos{t.um, t.dois};
    ambos.sort();
    EXPECT_EQ(vistos, ambos);
    EXPECT_EQ(consultar("SELECT tipo, movimento, valor::numeric(19,2), descricao FROM financeiro WHERE financeiro_id = " + q(id)),
              QStringList{u"fatura_fornecedor|D|300.00|Pagamento Avulso"_s});
    EXPECT_EQ(consultar("SELECT financeiro_item_id FROM financeiro_item WHERE financeiro_id = " + q(id)), QStringList{t.um});
    EXPECT_EQ(consultar("SELECT coalesce(financeiro_id, '') FROM financeiro_item WHERE financeiro_item_id = " + q(t.dois)),
              QStringList{QString()});
    EXPECT_TRUE(pedidos().isEmpty());

    EXPECT_THROW(TFaturaFornecedorAvulsa::Gerar(t.v(), editar(t.dois, TOpcaoGerar::ogSinal), t.s.a, TOpcaoGerar::ogSinal),
                 EAbort);
    EXPECT_EQ(TFaturaFornecedorAvulsa::Gerar(t.v(), [](auto&, const QString&, TOpcaoGerar) { return false; }, t.s.a,
                                             TOpcaoGerar::ogSaldo),
              QString());
}

// Automatic invoicing sends the items with a value, due today, with the option's description,
// and the id the web API returns opens; a deposit with every value 0 sends nothing.
TEST_F(FaturaAvulsaVenda, AutomaticaPeloWebApi)
{
    TVendaComItens t;
    TConfiguracaoFaturaFornecedorAutomatica::Habilitar();
    const QString id = TFaturaFornecedorAvulsa::Gerar(t.v(), editar(t.dois), t.s.a, TOpcaoGerar::ogSaldo);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(pedidos().size(), 1);
    const json corpo = pedidos()[0];
    EXPECT_EQ(corpo.value("due_date", std::string()), QDate::currentDate().toString(Qt::ISODate).toStdString());
    EXPECT_EQ(corpo.value("description", std::string()), "Pagamento Avulso");
    EXPECT_EQ(corpo["items"].dump(), json::array({{{"id", t.um.toStdString()}, {"value", -300.0}}}).dump());
    std::unique_ptr<TDmFinanceiro> f(TCustomDM::Criar<TDmFinanceiro>());
    f->AbrirComCategoriasEMovimentacoes(id);
    EXPECT_EQ(f->FINANCEIRO_ID->AsString(), id);

    // A deposit starts every paid value at 0: nothing is asked of the web API.
    EXPECT_THROW(TFaturaFornecedorAvulsa::Gerar(t.v(), editar(QString(), TOpcaoGerar::ogSinal), t.s.a,
                                                TOpcaoGerar::ogSinal),
                 EAbort);
    EXPECT_EQ(pedidos().size(), 1);
}

// A deposit with a typed value is described "Sinal".
TEST_F(FaturaAvulsaVenda, SinalComValorDigitado)
{
    TVendaComItens t;
    TConfiguracaoFaturaFornecedorAutomatica::Habilitar();
    const QString id = TFaturaFornecedorAvulsa::Gerar(
        t.v(),
        [&](TDmVendaPagamentoFornecedor& p, const QString&, TOpcaoGerar o) {
            p.AtualizarItensGerar(o);
            TDataSetHelper::ForEachSemFiltro(*p.cdsSaldo, [&] {
                if (p.cdsSaldoItemID->AsString() == t.um) {
                    p.cdsSaldo->Edit();
                    p.cdsSaldoValorPago->setAsCurrency(psC("-100"));
                    p.cdsSaldo->Post();
                }
            });
            return true;
        },
        t.s.a, TOpcaoGerar::ogSinal);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(pedidos().size(), 1);
    EXPECT_EQ(pedidos()[0].value("description", std::string()), "Sinal");
    EXPECT_EQ(pedidos()[0]["items"].dump(), json::array({{{"id", t.um.toStdString()}, {"value", -100.0}}}).dump());
}

// A CVC line is invoiced manually even with automatic invoicing on; a client invoice always
// goes through the web API.
TEST_F(FaturaAvulsaVenda, EscolhaDaFaturacao)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const auto classe = [&] { return TFaturaFornecedorAvulsa::ClasseFatura(v); };
    v.cdsVendasProdutos->FindRecordByPK(s.a);
    EXPECT_TRUE(dynamic_cast<TFaturaFornecedorAvulsaFaturamentoManual*>(classe().get()));
    TConfiguracaoFaturaFornecedorAutomatica::Habilitar();
    EXPECT_TRUE(dynamic_cast<TFaturaAvulsaFaturamentoAutomatico*>(classe().get()));
    v.cdsVendasProdutos->Edit();
    v.cdsVendasProdutos->FieldByName(u"TIPO"_s).setAsString(u"CV"_s);
    EXPECT_TRUE(dynamic_cast<TFaturaFornecedorAvulsaFaturamentoManual*>(classe().get()));
    v.cdsVendasProdutos->Cancel();
    TConfiguracaoFaturaFornecedorAutomatica::Desabilitar();
    EXPECT_TRUE(dynamic_cast<TFaturaAvulsaFaturamentoAutomatico*>(TFaturaClienteAvulsa::ClasseFatura(v).get()));
}

// A client refund saves the sale first, then is invoiced through the web API as "Reembolso
// Cliente" issued on the refund's date, whatever the supplier setting.
TEST_F(FaturaAvulsaVenda, ReembolsoCliente)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    TDadosReembolso r;
    r.ProdutoID = s.a;
    r.PessoaID = s.pagante;
    r.Valor = psC("-45");
    r.Emissao = QDate::currentDate().addDays(-2);
    const TItemPagamento item = v.AdicionarReembolsoCliente(r);
    ASSERT_FALSE(item.ID.isEmpty());
    const QString id = TVendaFinanceiroCliente::GerarLancamentoReembolso(v, item);
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(consultar("SELECT 1 FROM vendas WHERE id = " + q(v.ID->AsString())).size(), 1);
    ASSERT_EQ(pedidos().size(), 1);
    EXPECT_EQ(pedidos()[0].value("description", std::string()), "Reembolso Cliente");
    EXPECT_EQ(pedidos()[0].value("issue_date", std::string()), r.Emissao.toDate().toString(Qt::ISODate).toStdString());
    EXPECT_EQ(pedidos()[0]["items"].dump(), json::array({{{"id", item.ID.toStdString()}, {"value", -45.0}}}).dump());
}

// A supplier refund is deleted with its log row; any other supplier item is refused; restoring a
// deleted supplier entry is always refused.
TEST_F(FaturaAvulsaVenda, ExclusaoDeReembolsoFornecedor)
{
    TVendaComItens t;
    TDmBaseVendaClient& v = t.v();
    TDadosReembolso r;
    r.ProdutoID = t.s.a;
    r.Valor = psC("35");
    r.Descricao = u"Passeio cancelado"_s;
    const TItemPagamento reembolso = v.AdicionarReembolsoFornecedor(r);
    ASSERT_FALSE(reembolso.ID.isEmpty());
    ASSERT_EQ(v.ApplyUpdates(), 0);
    v.AtualizarFinanceiroFornecedor();

    EXPECT_EQ(mensagemFinanceira([&] { TVendaFinanceiroFornecedor::Excluir(v, t.um); }),
              QString::fromUtf8(TVendaFinanceiroFornecedor::MensagemSomenteReembolsos));
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id IN (" + q(t.um) + ", " +
                        q(reembolso.ID) + ")"),
              QStringList{u"2"_s});

    TVendaFinanceiroFornecedor::Excluir(v, reembolso.ID);
    EXPECT_TRUE(consultar("SELECT 1 FROM financeiro_item WHERE financeiro_item_id = " + q(reembolso.ID)).isEmpty());
    const QStringList log = consultar("SELECT log_acao, origem, descricao FROM log WHERE log_id = " + q(v.ID->AsString()) +
                                      " AND log_acao = 'Exclusão'");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Exclusão|vendas|Reembolso Fornecedor"_s)) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(u"35"_s)) << log[0].toStdString();

    std::unique_ptr<TDmFinanceiro> f(TCustomDM::Criar<TDmFinanceiro>());
    f->cdsFinanceiro->OpenEmpty();
    EXPECT_EQ(mensagemFinanceira([&] { TVendaFinanceiroFornecedor::RestaurarPagamentoSelecionado(v, *f); }),
              QString::fromUtf8(TVendaFinanceiroFornecedor::MensagemRestauracaoRecusada));
}

// Deleting a supplier entry deletes its refund item when the entry is the only thing under that
// product; with two refunds under one product none of them goes.
TEST_F(FaturaAvulsaVenda, ExclusaoDeLancamentoFornecedorComReembolsos)
{
    TVendaComItens t;
    TDmBaseVendaClient& v = t.v();
    const auto entrada = [&](const char* valor) {
        const QString id = valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, valor, "
                                     "valor_final, tipo) VALUES (" + q(financedemo::EmpresaCentral) +
                                     ", 'Reembolso', '2027-06-30', 'C', " + q(t.s.fornecedorA) + ", " + valor + ", " + valor +
                                     ", 'normal') RETURNING financeiro_id");
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" + q(id) +
                     ", " + q(Receita) + ", 'R', " + valor + ")");
        return id;
    };
    const auto reembolso = [&](const QString& linha, const QString& financeiro, const char* valor) {
        return valorDemo("INSERT INTO financeiro_item (vendas_produtos_id, empresa_id, cliente_fornecedor, tipo, valor, "
                         "pessoa_id, financeiro_id, vencimento) VALUES (" + q(linha) + ", " + q(financedemo::EmpresaCentral) +
                         ", 'F', 'RMB', " + valor + ", " + q(t.s.fornecedorA) + ", " + q(financeiro) +
                         ", '2027-06-30') RETURNING financeiro_item_id");
    };
    const QString sozinha = entrada("20");
    const QString unico = reembolso(t.s.a, sozinha, "20");
    const QString dupla = entrada("30");
    const QString r1 = reembolso(t.s.b, dupla, "10");
    const QString r2 = reembolso(t.s.b, dupla, "20");
    ASSERT_TRUE(v.AbrirVenda(v.ID->AsString()));
    v.AtualizarFinanceiroFornecedor();

    for (const QString& id : {sozinha, dupla}) {
        std::unique_ptr<TDmFinanceiro> f(TCustomDM::Criar<TDmFinanceiro>());
        f->AbrirComCategoriasEMovimentacoes(id);
        TVendaFinanceiroFornecedor::ExcluirPagamentoSelecionado(v, *f);
    }
    EXPECT_EQ(consultar("SELECT cancelado FROM financeiro WHERE financeiro_id IN (" + q(sozinha) + ", " + q(dupla) + ")"),
              (QStringList{u"1"_s, u"1"_s}));
    EXPECT_TRUE(consultar("SELECT 1 FROM financeiro_item WHERE financeiro_item_id = " + q(unico)).isEmpty());
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id IN (" + q(r1) + ", " + q(r2) + ")"),
              QStringList{u"2"_s});
    EXPECT_EQ(consultar("SELECT count(*) FROM log WHERE log_id = " + q(v.ID->AsString()) + " AND log_acao = 'Exclusão'"),
              QStringList{u"1"_s});
}

// The demo: the head office receives cash and cheques in its accounts, and sale 88002 has a CVC
// line with an open supplier item, invoiced by hand even with automatic invoicing on, and a line
// whose supplier item is already in a supplier invoice.
TEST_F(FaturaAvulsaVenda, DemonstracaoDaVenda88002)
{
    EXPECT_EQ(consultar("SELECT nome || '=' || valor FROM param WHERE empresa_id = " + q(financedemo::EmpresaCentral) +
                        " AND usuario_id IS NULL AND nome IN ('ContaPadraoDinheiro', 'ContaPadraoCheque') ORDER BY nome"),
              (QStringList{u"ContaPadraoCheque="_s + Cheques, u"ContaPadraoDinheiro="_s + Caixa}));
    const QString venda = valorDemo("SELECT id FROM vendas WHERE numero = 88002");
    ASSERT_FALSE(venda.isEmpty());
    EXPECT_EQ(consultar("SELECT vp.tipo || ' ' || i.tipo || ' ' || (i.financeiro_id IS NOT NULL) FROM financeiro_item i "
                        "JOIN vendas_produtos vp USING (vendas_produtos_id) WHERE vp.vendas_id = " + q(venda) +
                        " AND i.cliente_fornecedor = 'F' ORDER BY 1"),
              (QStringList{u"CV CVC false"_s, u"OU FAT true"_s}));
    TVendaTeste t;
    ASSERT_TRUE(t.v().AbrirVenda(venda));
    TConfiguracaoFaturaFornecedorAutomatica::Habilitar();
    ASSERT_TRUE(t.v().cdsVendasProdutos->Locate(u"TIPO"_s, u"CV"_s));
    EXPECT_TRUE(dynamic_cast<TFaturaFornecedorAvulsaFaturamentoManual*>(TFaturaFornecedorAvulsa::ClasseFatura(t.v()).get()));
}
