#include "VendaPagamentosTeste.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "payments/VendaFinanceiroCliente.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

using namespace Qt::StringLiterals;

namespace {

TDadosPagamento epDados(const QString& pagante)
{
    TDadosPagamento d;
    d.PaganteID = pagante;
    d.Vencimento = QDate(2027, 6, 30);
    return d;
}

} // namespace

class ExclusaoPagamentosCliente : public VendaPagamentos
{
protected:
    // The client payment row of that entry (or, with an empty id, the first without entry) is made current; its id.
    static QString linha(TDmBaseVendaClient& v, const QString& financeiro)
    {
        v.AtualizarFinanceiroCliente();
        TDmVendaFinanceiroCliente& l = *v.PagamentosCliente();
        const bool achou = TDataSetHelper::LocalizarPor(*l.cds, [&] {
            return financeiro.isEmpty() ? l.financeiro_id->AsString().isEmpty() && l.tipo->AsString() == u"FAT"_s
                                        : l.financeiro_id->AsString() == financeiro;
        });
        return achou ? l.id->AsString() : QString();
    }
    static QString cancelado(const QString& financeiro)
    {
        return consultar("SELECT cancelado FROM financeiro WHERE financeiro_id = " + q(financeiro)).value(0);
    }
    // The items keep pointing to their entry (cancelled or not): "count".
    static QString itensDaEntrada(const QString& financeiro)
    {
        return consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_id = " + q(financeiro)).value(0);
    }
    // Deleting and restoring that row are both refused with the open-sale message.
    static void recusadoEmVendaFechada(TDmBaseVendaClient& v, const QString& linha)
    {
        for (const auto& [acao, palavra] : {std::pair{0, "excluir"}, std::pair{1, "restaurar"}}) {
            try {
                if (acao == 0)
                    TVendaFinanceiroCliente::ExcluirPagamentos(v, {linha});
                else
                    TVendaFinanceiroCliente::RestaurarPagamentos(v, {linha});
                ADD_FAILURE() << palavra;
            } catch (const EValidationError& e) {
                EXPECT_EQ(e.message(), u"Só é possível %1 pagamentos em vendas abertas."_s.arg(QString::fromLatin1(palavra)));
            }
        }
    }
    static QString logsExclusao(const QString& venda)
    {
        return consultar("SELECT count(*) FROM log WHERE log_id = " + q(venda) +
                         " AND log_acao = 'Exclusão' AND upper(origem) = 'VENDAS' AND descricao LIKE '%Forma de Pagamento%'")
            .value(0);
    }
};

// Cash and a deposit are deleted in one save: their items cancelled, their entries soft-deleted and
// one log row each; restoring the deposit brings its items and entry back, the cash stays deleted.
// A payment still waiting for its entry loses its items and cannot come back.
TEST_F(ExclusaoPagamentosCliente, ExcluirDoisRestaurarUm)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const auto dinheiro = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, epDados(s.pagante));
    const QString idDinheiro = TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, dinheiro, epDados(s.pagante));
    TDadosPagamento dep = epDados(s.pagante);
    dep.ContaID = financedemo::ContaBBMatriz;
    const auto deposito = v.AdicionarPagamentoFaturar({{s.b, psC("70"), Currency()}}, dep);
    const QString idDeposito = TVendaFinanceiroCliente::GerarLancamentoDeposito(v, deposito, dep);
    v.AdicionarPagamentoFaturar({{s.a, psC("30"), Currency()}}, epDados(s.pagante));
    ASSERT_EQ(v.ApplyUpdates(), 0);
    ASSERT_EQ(cancelado(idDinheiro), u"0"_s);
    const QString venda = v.ID->AsString();
    const QString logsAntes = logsExclusao(venda);

    const QString l1 = linha(v, idDinheiro), l2 = linha(v, idDeposito);
    ASSERT_FALSE(l1.isEmpty());
    ASSERT_FALSE(l2.isEmpty());
    const int antes = s.t.conexao.gravacoes;
    TVendaFinanceiroCliente::ExcluirPagamentos(v, {l1, l2});
    EXPECT_EQ(s.t.conexao.gravacoes - antes, 1) << "items, entries and log rows in the sale's one save";
    EXPECT_EQ(cancelado(idDinheiro), u"1"_s);
    EXPECT_EQ(cancelado(idDeposito), u"1"_s);
    EXPECT_EQ(itensDaEntrada(idDinheiro), u"1"_s);
    EXPECT_EQ(itensDaEntrada(idDeposito), u"1"_s);
    EXPECT_EQ(consultar("SELECT count(*) FROM conta_movimento WHERE financeiro_id = " + q(idDinheiro)).value(0), u"0"_s)
        << "the cash settlement goes with the entry";
    EXPECT_EQ(logsExclusao(venda).toInt() - logsAntes.toInt(), 2);

    // Nothing cancelled left to delete among the rows shown: a list filtered to the cancelled ones refuses.
    v.AtualizarFinanceiroCliente();
    TDmVendaFinanceiroCliente& l = *v.PagamentosCliente();
    const QString l1Cancelada = linha(v, idDinheiro);
    l.cds->OnFilterRecord = [&l](TDataSet&, bool& aceitar) { aceitar = l.cancelado->AsBoolean(); };
    l.cds->setFiltered(true);
    try {
        TVendaFinanceiroCliente::ExcluirPagamentos(v, {l1Cancelada});
        ADD_FAILURE() << "filtered list without active rows";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(TVendaFinanceiroCliente::MensagemSelecioneAtiva));
    }
    l.cds->setFiltered(false);
    l.cds->OnFilterRecord = {};

    const int antesRestaurar = s.t.conexao.gravacoes;
    TVendaFinanceiroCliente::RestaurarPagamentos(v, {linha(v, idDeposito)});
    EXPECT_EQ(s.t.conexao.gravacoes - antesRestaurar, 1);
    EXPECT_EQ(cancelado(idDeposito), u"0"_s);
    EXPECT_EQ(itensDaEntrada(idDeposito), u"1"_s);
    EXPECT_EQ(cancelado(idDinheiro), u"1"_s);

    // The payment without entry: its items go, nothing to restore afterwards.
    const QString semEntrada = linha(v, QString());
    ASSERT_FALSE(semEntrada.isEmpty());
    TVendaFinanceiroCliente::ExcluirPagamentos(v, {semEntrada});
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'C' AND i.tipo = 'FAT' AND i.valor = 30"), u"0"_s);
}

// Refusals leave the server as it was: a closed sale (excluir / restaurar), nothing cancelled to restore.
TEST_F(ExclusaoPagamentosCliente, RecusasNaoGravam)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const auto itens = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, epDados(s.pagante));
    const QString id = TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, itens, epDados(s.pagante));
    const QString l1 = linha(v, id);
    const int antes = s.t.conexao.gravacoes;
    try {
        TVendaFinanceiroCliente::RestaurarPagamentos(v, {l1});
        ADD_FAILURE() << "nothing cancelled";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(TVendaFinanceiroCliente::MensagemSelecioneExcluida));
    }
    v.cdsVendas->Edit();
    v.SITUACAO->setAsString(QString::fromLatin1(VendaConsts::SituacaoFechada));
    recusadoEmVendaFechada(v, l1);
    v.cdsVendas->Cancel();
    EXPECT_EQ(s.t.conexao.gravacoes, antes);
    EXPECT_EQ(cancelado(id), u"0"_s);
}

// Deleting the sale deletes its payments: the cash entry soft-deleted, the sale deleted on the server.
TEST_F(ExclusaoPagamentosCliente, VendaExcluidaPerdeOsPagamentos)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const auto itens = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, epDados(s.pagante));
    const QString id = TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, itens, epDados(s.pagante));
    v.AtualizarFinanceiroCliente();
    v.cdsVendas->MarcarRegistroComoExcluido();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(cancelado(id), u"1"_s);
    EXPECT_EQ(consultar("SELECT situacao FROM vendas WHERE id = " + q(v.ID->AsString())).value(0),
              QString::fromLatin1(VendaConsts::SituacaoExcluida));
}

// With the payments gone, each line's balance item owes the whole line again.
TEST_F(ExclusaoPagamentosCliente, VendaExcluidaDevolveOsPagamentosAoSaldo)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    for (const QString& linha : {s.a, s.b}) {
        ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha));
        v.FecharProdutoAtual();
    }
    const auto itens = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, epDados(s.pagante));
    TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, itens, epDados(s.pagante));
    ASSERT_EQ(v.ApplyUpdates(), 0);
    const auto saldo = [&](const QString& linha) {
        return valorDemo("SELECT coalesce(sum(valor), 0)::numeric(19,2)::text FROM financeiro_item WHERE tipo = 'SAL' "
                         "AND vendas_produtos_id = '" + linha.toUtf8() + "'");
    };
    ASSERT_EQ(saldo(s.a), u"500.00"_s);
    ASSERT_EQ(saldo(s.b), u"400.00"_s);

    v.AtualizarFinanceiroCliente();
    v.cdsVendas->MarcarRegistroComoExcluido();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(saldo(s.a), u"600.00"_s) << "the cancelled 100 is owed again";
    EXPECT_EQ(saldo(s.b), u"400.00"_s);
    EXPECT_EQ(s.contar("i.tipo <> 'SAL' AND NOT EXISTS (SELECT 1 FROM financeiro f WHERE f.financeiro_id = i.financeiro_id "
                       "AND f.cancelado = '1')"),
              u"0"_s) << "no payment item left active";
}

// From the sales list a sale is deleted with only its header read (or with the lines of the sale
// deleted before it): its payments go all the same, and its lines owe their whole value again.
TEST_F(ExclusaoPagamentosCliente, VendaExcluidaPelaListaPerdeOsPagamentos)
{
    const auto pagarLinhaA = [](TVendaDuasLinhas& s) {
        s.v().AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, epDados(s.pagante));
        EXPECT_EQ(s.v().ApplyUpdates(), 0);
        EXPECT_NE(s.contar("i.tipo <> 'SAL' AND i.cliente_fornecedor = 'C'"), u"0"_s);
    };
    TVendaDuasLinhas primeira, segunda;
    pagarLinhaA(primeira);
    pagarLinhaA(segunda);
    // The list holds both sales; the lines read for the first stay open when the second goes.
    TVendaTeste lista;
    TDmBaseVendaClient& v = lista.v();
    v.cdsVendas->AddCondition(v.ID, QStringList{primeira.v().ID->AsString(), segunda.v().ID->AsString()});
    v.cdsVendas->Open();
    ASSERT_EQ(v.cdsVendas->RecordCount(), 2);
    for (TVendaDuasLinhas* s : {&primeira, &segunda}) {
        const QString venda = s->v().ID->AsString();
        ASSERT_TRUE(v.cdsVendas->Locate(u"ID"_s, venda));
        v.cdsVendas->MarcarRegistroComoExcluido();
        ASSERT_EQ(v.ApplyUpdates(), 0);
        EXPECT_EQ(s->contar("i.tipo <> 'SAL' AND i.cliente_fornecedor = 'C'"), u"0"_s) << "the payment went with the sale";
        EXPECT_EQ(valorDemo("SELECT coalesce(sum(valor), 0)::numeric(19,2)::text FROM financeiro_item WHERE tipo = 'SAL' "
                            "AND vendas_produtos_id = " + q(s->a)),
                  u"600.00"_s);
        EXPECT_EQ(consultar("SELECT situacao FROM vendas WHERE id = " + q(venda)).value(0),
                  QString::fromLatin1(VendaConsts::SituacaoExcluida));
    }
}

// Deleted from the sales list, whose module holds the sale without its lines: the deposit and the
// three card instalments are cancelled with the sale, none is left in the receivables.
TEST_F(ExclusaoPagamentosCliente, VendaExcluidaPelaListaPerdeAsParcelasDoCartao)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    TDadosPagamento dep = epDados(s.pagante);
    dep.ContaID = financedemo::ContaBBMatriz;
    const auto itens = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, dep);
    const QString deposito = TVendaFinanceiroCliente::GerarLancamentoDeposito(v, itens, dep);
    std::vector<TParcelaVenda> parcelas;
    for (int i = 0; i < 3; ++i) {
        TParcelaVenda p;
        p.FormaPagamento = TFormaPagamentoVenda::fpvCartaoAgencia;
        p.CartaoTipo = TTipoCartao::tcCredito;
        p.ContaID = financedemo::ContaBBMatriz;
        p.Cartao = {u"4111111111111111"_s, u"ANA SOUZA"_s, u"Visa"_s, QDate(2029, 12, 31), u"999"_s, QString()};
        p.CartaoUltimosDigitos = u"1111"_s;
        p.PaganteID = s.pagante;
        p.Vencimento = QDate(2027, 7 + i, 2);
        TDadosPagamento d = epDados(s.pagante);
        d.Vencimento = p.Vencimento;
        p.Itens = v.AdicionarPagamentoFaturar({{s.b, psC("100"), Currency()}}, d);
        parcelas.push_back(p);
    }
    const QStringList cartao = TVendaFinanceiroCliente::GerarParcelas(v, parcelas);
    ASSERT_EQ(cartao.size(), 3);
    ASSERT_EQ(v.ApplyUpdates(), 0);
    const QString venda = v.ID->AsString();

    TVendaTeste lista;
    TDmBaseVendaClient& l = lista.v();
    l.cdsVendas->AddCondition(l.ID, qcEqual, venda);
    l.cdsVendas->Open();
    ASSERT_EQ(l.cdsVendas->RecordCount(), 1);
    ASSERT_FALSE(l.cdsVendasProdutos->Active());
    l.cdsVendas->MarcarRegistroComoExcluido();
    ASSERT_EQ(l.ApplyUpdates(), 0);
    EXPECT_EQ(consultar("SELECT situacao FROM vendas WHERE id = " + q(venda)).value(0),
              QString::fromLatin1(VendaConsts::SituacaoExcluida));
    for (const QString& id : QStringList{deposito} + cartao) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(cancelado(id), u"1"_s);
    }
}

// A deleted payment of a product line deleted afterwards stays deleted until the line comes back:
// the refusal names the deleted product and saves nothing; with the line restored the payment and
// its entry return.
TEST_F(ExclusaoPagamentosCliente, RestaurarSobreProdutoExcluido)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const auto itens = v.AdicionarPagamentoFaturar({{s.b, psC("70"), Currency()}}, epDados(s.pagante));
    const QString id = TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, itens, epDados(s.pagante));
    ASSERT_EQ(v.ApplyUpdates(), 0);
    TVendaFinanceiroCliente::ExcluirPagamentos(v, {linha(v, id)});
    ASSERT_EQ(cancelado(id), u"1"_s);

    ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, s.b));
    v.MarcarProdutoComoExcluido();
    ASSERT_TRUE(v.IsProdutoExcluido());
    const int antes = s.t.conexao.gravacoes;
    try {
        TVendaFinanceiroCliente::RestaurarPagamentos(v, {linha(v, id)});
        ADD_FAILURE() << "payment of a deleted product line restored";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(TVendaFinanceiroCliente::MensagemProdutoExcluido));
    }
    EXPECT_EQ(s.t.conexao.gravacoes, antes);
    EXPECT_EQ(cancelado(id), u"1"_s);
    EXPECT_EQ(itensDaEntrada(id), u"1"_s);

    ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, s.b));
    v.RestaurarProduto();
    TVendaFinanceiroCliente::RestaurarPagamentos(v, {linha(v, id)});
    EXPECT_EQ(cancelado(id), u"0"_s);
    EXPECT_EQ(itensDaEntrada(id), u"1"_s);
    EXPECT_EQ(consultar("SELECT status FROM vendas_produtos WHERE vendas_produtos_id = " + q(s.b)).value(0), u"0"_s);
}

// The demo sales of these cases as the server ships them: the closed sale refuses both moves and
// keeps its settled cash; in the open one the deleted line's cancelled cash cannot come back, and
// the payment inside the client invoice is deleted by leaving the invoice, which stays unsettled.
TEST_F(ExclusaoPagamentosCliente, VendasDeDemonstracao)
{
    const auto id = [](const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); };
    {
        TVendaTeste t;
        TDmBaseVendaClient& v = t.v();
        ASSERT_TRUE(v.AbrirVenda(id("demo-casos-venda-fechada")));
        ASSERT_TRUE(v.Fechada());
        const QString dinheiro = id("demo-casos-dinheiro-fechada");
        const QString l = linha(v, dinheiro);
        ASSERT_FALSE(l.isEmpty());
        const int antes = t.conexao.gravacoes;
        recusadoEmVendaFechada(v, l);
        EXPECT_EQ(t.conexao.gravacoes, antes);
        EXPECT_EQ(cancelado(dinheiro), u"0"_s);
        EXPECT_EQ(consultar("SELECT count(*) FROM conta_movimento WHERE financeiro_id = " + q(dinheiro)).value(0), u"1"_s);
    }

    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    ASSERT_TRUE(v.AbrirVenda(id("demo-casos-venda-aberta")));
    ASSERT_TRUE(v.Aberta());
    const QString traslado = id("demo-casos-dinheiro-traslado");
    const QString lTraslado = linha(v, traslado);
    ASSERT_FALSE(lTraslado.isEmpty());
    ASSERT_TRUE(v.PagamentosCliente()->cancelado->AsBoolean());
    const int antes = t.conexao.gravacoes;
    try {
        TVendaFinanceiroCliente::RestaurarPagamentos(v, {lTraslado});
        ADD_FAILURE() << "payment of the deleted line restored";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(TVendaFinanceiroCliente::MensagemProdutoExcluido));
    }
    EXPECT_EQ(t.conexao.gravacoes, antes);
    EXPECT_EQ(cancelado(traslado), u"1"_s);

    const QString fatura = id("demo-casos-fatura-cliente");
    v.AtualizarFaturaItem();
    const QString lFatura = linha(v, fatura);
    ASSERT_FALSE(lFatura.isEmpty());
    ASSERT_TRUE(v.PagamentosCliente()->IsFaturaCliente());
    TVendaFinanceiroCliente::ExcluirPagamentos(v, {lFatura});
    EXPECT_EQ(consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id = " + q(id("demo-casos-item-fatura")))
                  .value(0),
              u"0"_s);
    EXPECT_EQ(consultar("SELECT cancelado || '|' || coalesce(liquidacao::text, '') FROM financeiro WHERE financeiro_id = " +
                        q(fatura))
                  .value(0),
              u"0|"_s);
}
