#include "LogCaptura.h"
#include "VendaPagamentosTeste.h"
#include "support/QtPrinters.h"

#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "payments/VendaFinanceiroCliente.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "shell/AutorizacaoDataClient.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A client item of the line, of that kind and value (a card fee when given), as a payment gets it.
TItemPagamento vfItem(TDmBaseVendaClient& v, const QString& linha, const char* tipo, const char* valor,
                      const char* taxa = nullptr)
{
    v.cdsVendasProdutos->FindRecordByPK(linha);
    TDmFinanceiroItemCliente& ic = *v.ItensCliente();
    v.AdicionarItemCliente(psC(valor), QString::fromLatin1(tipo));
    ic.cds->Edit();
    ic.VENCIMENTO->setAsDate(QDate(2027, 6, 30));
    if (taxa)
        ic.TAXA_CARTAO_AGENCIA->setAsCurrency(psC(taxa));
    ic.cds->Post();
    return TItemPagamento(ic);
}

TDadosPagamento vfDados(const QString& pagante, const QDate& vencimento)
{
    TDadosPagamento d;
    d.PaganteID = pagante;
    d.Vencimento = vencimento;
    return d;
}

} // namespace

class LancamentosVenda : public VendaPagamentos
{
protected:
    // "movimento|valor|vencimento|liquidacao|conta|conta boleto|forma|status|tipo|descricao" of the entry.
    static QString entrada(const QString& id)
    {
        return consultar("SELECT movimento, valor::numeric(19,2), vencimento, coalesce(liquidacao::date::text, ''), "
                         "coalesce(conta_id, ''), coalesce(conta_boleto_id, ''), coalesce(forma_pagamento_id, ''), "
                         "status_pagamento, tipo, descricao FROM financeiro WHERE financeiro_id = " + q(id))
            .value(0);
    }
    // "conta|forma|data|valor" of its movements by date.
    static QStringList movimentos(const QString& id)
    {
        return consultar("SELECT conta_id, forma_pagamento_id, data::date, abs(valor)::numeric(19,2) FROM conta_movimento "
                         "WHERE financeiro_id = " + q(id) + " ORDER BY data");
    }
    // "categoria valor" of its category lines.
    static QStringList categorias(const QString& id)
    {
        return consultar("SELECT categoria_financeiro_id || ' ' || valor::numeric(19,2) FROM financeiro_categoria WHERE financeiro_id = " +
                         q(id) + " ORDER BY categoria_financeiro_id");
    }
    static QStringList itensDaEntrada(const QString& id)
    {
        return consultar("SELECT financeiro_item_id FROM financeiro_item WHERE financeiro_id = " + q(id) +
                         " ORDER BY financeiro_item_id");
    }
};

// Cash of 150.00 over two items of 100.00 and 50.00 is one receivable settled on its due date with
// one cash movement, written in the sale's one save; both items point to it. The sale's payments
// with a negative sum are a payable of the positive value.
TEST_F(LancamentosVenda, DinheiroUmLancamentoLiquidadoESinalPeloTotal)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const QDate vencimento(2027, 6, 30);
    const auto itens = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}, {s.b, psC("50"), Currency()}},
                                                   vfDados(s.pagante, vencimento));
    ASSERT_EQ(itens.size(), 2u);
    const int antes = s.t.conexao.gravacoes;
    const QString id = TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, itens, vfDados(s.pagante, vencimento));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(s.t.conexao.gravacoes - antes, 1) << "the sale, its items and the entry in one apply";
    EXPECT_EQ(entrada(id), u"C|150.00|2027-06-30|2027-06-30|%1||%2|0|pagamento_venda|Pagamento venda"_s.arg(
                               Caixa, QString::fromLatin1(FormaPagamentoVendaID::Dinheiro)));
    EXPECT_EQ(movimentos(id), QStringList{u"%1|%2|2027-06-30|150.00"_s.arg(
                                  Caixa, QString::fromLatin1(FormaPagamentoVendaID::Dinheiro))});
    EXPECT_EQ(categorias(id), QStringList{Receita + u" 150.00"_s});
    QStringList esperados{itens[0].ID, itens[1].ID};
    esperados.sort();
    EXPECT_EQ(itensDaEntrada(id), esperados);
    EXPECT_EQ(consultar("SELECT venda_id FROM financeiro WHERE financeiro_id = " + q(id)).value(0), v.ID->AsString());

    // A return paid to the client: the sum is negative.
    const auto devolucao = vfItem(v, s.a, "FAT", "-80");
    const QString d = TVendaFinanceiroCliente::GerarLancamentoEmAberto(v, {devolucao}, vfDados(s.pagante, vencimento));
    EXPECT_EQ(entrada(d), u"D|80.00|2027-06-30|||||0|pagamento_venda|Pagamento venda"_s);
    EXPECT_EQ(categorias(d), QStringList{Despesa + u" 80.00"_s});
    EXPECT_TRUE(movimentos(d).isEmpty());
}

// Three cheques are three entries on the cheque account, the first of status 0 and the others 3,
// settled on the sale date with each movement on its cheque's due date; a bank slip to be issued
// names the billing account (the entry module puts that wallet's bank account in CONTA_ID), one
// not to be issued the account; an agency debit card keeps its card data, never its code.
TEST_F(LancamentosVenda, ParcelasDeChequeBoletoECartao)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const QDate datas[] = {QDate(2027, 7, 1), QDate(2027, 8, 1), QDate(2027, 9, 1)};
    std::vector<TParcelaVenda> parcelas;
    for (int i = 0; i < 3; ++i) {
        TParcelaVenda p;
        p.FormaPagamento = TFormaPagamentoVenda::fpvCheque;
        p.ChequeNumero = 11 + i;
        p.ChequeBanco = u"341"_s;
        p.ChequeCpfCnpj = u"12345678909"_s;
        p.Vencimento = datas[i];
        p.PaganteID = s.pagante;
        p.Itens = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, vfDados(s.pagante, datas[i]));
        parcelas.push_back(p);
    }
    const QStringList ids = TVendaFinanceiroCliente::GerarParcelas(v, parcelas);
    ASSERT_EQ(ids.size(), 3);
    const QString hoje = v.DATA_VENDA->AsDate().toString(Qt::ISODate);
    const QString cheque = QString::fromLatin1(FormaPagamentoVendaID::Cheque);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entrada(ids[i]), u"C|100.00|%1|%2|%3||%4|%5|pagamento_venda|Pagamento venda"_s.arg(
                                       datas[i].toString(Qt::ISODate), hoje, Cheques, cheque, i == 0 ? u"0"_s : u"3"_s));
        EXPECT_EQ(movimentos(ids[i]), QStringList{u"%1|%2|%3|100.00"_s.arg(Cheques, cheque, datas[i].toString(Qt::ISODate))});
        EXPECT_EQ(consultar("SELECT cheque_numero, banco, cpf_cnpj FROM financeiro_dados_pagamento WHERE financeiro_id = " +
                            q(ids[i])),
                  QStringList{u"%1|341|12345678909"_s.arg(11 + i)});
        EXPECT_EQ(itensDaEntrada(ids[i]), QStringList{parcelas[size_t(i)].Itens[0].ID});
    }

    TParcelaVenda boleto;
    boleto.FormaPagamento = TFormaPagamentoVenda::fpvBoleto;
    boleto.ContaID = ContaBoleto;
    boleto.GerarBoleto = true;
    boleto.Vencimento = QDate(2027, 10, 5);
    boleto.Itens = v.AdicionarPagamentoFaturar({{s.b, psC("70"), Currency()}}, vfDados(s.pagante, boleto.Vencimento));
    TParcelaVenda semBoleto = boleto;
    semBoleto.GerarBoleto = false;
    semBoleto.ContaID = financedemo::ContaBBMatriz;
    semBoleto.Itens = v.AdicionarPagamentoFaturar({{s.b, psC("30"), Currency()}}, vfDados(s.pagante, boleto.Vencimento));
    TParcelaVenda cartao;
    cartao.FormaPagamento = TFormaPagamentoVenda::fpvCartaoAgencia;
    cartao.CartaoTipo = TTipoCartao::tcDebito;
    cartao.ContaID = financedemo::ContaBBMatriz;
    cartao.Cartao = {u"4111111111111111"_s, u"ANA SOUZA"_s, u"Visa"_s, QDate(2029, 12, 31), u"999"_s, QString()};
    cartao.CartaoUltimosDigitos = u"1111"_s;
    cartao.CartaoAutorizacao = u"A1B2"_s;
    cartao.Vencimento = QDate(2027, 6, 2);
    cartao.Itens = v.AdicionarPagamentoFaturar({{s.b, psC("50"), Currency()}}, vfDados(s.pagante, cartao.Vencimento));
    TLogCaptura::instance().limpar();
    const QStringList outros = TVendaFinanceiroCliente::GerarParcelas(v, {boleto, semBoleto, cartao});
    ASSERT_EQ(outros.size(), 3);
    const QString formaBoleto = QString::fromLatin1(FormaPagamentoVendaID::Boleto);
    EXPECT_EQ(entrada(outros[0]), u"C|70.00|2027-10-05||%1|%2|%3|0|pagamento_venda|Pagamento venda"_s.arg(
                                      financedemo::ContaBBMatriz, ContaBoleto, formaBoleto));
    EXPECT_EQ(entrada(outros[1]), u"C|30.00|2027-10-05||%1||%2|3|pagamento_venda|Pagamento venda"_s.arg(
                                      financedemo::ContaBBMatriz, formaBoleto));
    EXPECT_EQ(entrada(outros[2]), u"C|50.00|2027-06-02||%1||%2|3|pagamento_venda|Pagamento venda"_s.arg(
                                      financedemo::ContaBBMatriz, QString::fromLatin1(FormaPagamentoVendaID::CartaoDebito)));
    EXPECT_TRUE(movimentos(outros[2]).isEmpty());
    EXPECT_EQ(consultar("SELECT cartao_numero LIKE '%4111111111111111%', cartao_nome, cartao_operadora, cartao_validade, "
                        "cartao_ultimos_digitos, autorizacao_cartao FROM financeiro_dados_pagamento WHERE financeiro_id = " +
                        q(outros[2])),
              QStringList{u"f|ANA SOUZA|Visa|2029-12-31|1111|A1B2"_s});
    std::unique_ptr<TDmFinanceiro> lido(TCustomDM::Criar<TDmFinanceiro>());
    lido->AbrirComCategoriasEMovimentacoes(outros[2]);
    EXPECT_EQ(lido->DadosPagamento()->CARTAO_NUMERO->AsString(), u"4111111111111111"_s);
    // The number reaches no log: neither the program's, nor the change log, nor the server's.
    for (const QString& linha : TLogCaptura::instance().linhas())
        EXPECT_FALSE(linha.contains(u"4111111111111111"_s)) << linha.toStdString();
    EXPECT_TRUE(consultar("SELECT 1 FROM log WHERE descricao LIKE '%4111111111111111%'").isEmpty());
    QFile logServidor(PgTestCluster::instance().socketDir() + u"/server.log"_s);
    ASSERT_TRUE(logServidor.open(QIODevice::ReadOnly));
    EXPECT_FALSE(logServidor.readAll().contains("4111111111111111"));
    EXPECT_TRUE(consultar("SELECT 1 FROM financeiro_dados_pagamento d JOIN financeiro f USING (financeiro_id) "
                          "WHERE f.venda_id = " + q(v.ID->AsString()) + " AND row_to_json(d)::text LIKE '%\"999\"%'")
                    .isEmpty());
}

// A refund (-30.00), a Lei Kandir item and a card fee each reach their category line.
TEST_F(LancamentosVenda, CategoriasPorTipoDeItem)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const auto pago = vfItem(v, s.a, "FAT", "200", "5");
    const auto reembolso = vfItem(v, s.a, "RMB", "-30");
    const auto lei = vfItem(v, s.b, "LEI", "10");
    const QString id = TVendaFinanceiroCliente::GerarLancamentoEmAberto(v, {pago, reembolso, lei},
                                                                        vfDados(s.pagante, QDate(2027, 6, 30)));
    EXPECT_EQ(entrada(id), u"C|180.00|2027-06-30|||||0|pagamento_venda|Pagamento venda"_s);
    EXPECT_EQ(categorias(id), (QStringList{TaxaCartao + u" 5.00"_s, Receita + u" 200.00"_s, LeiKandir + u" 10.00"_s,
                                           ReembolsoDebito + u" 30.00"_s}));
}

// Without a receiving account for cash the payment is refused with its message: the items and
// the balances are as before and nothing reaches the server.
TEST_F(LancamentosVenda, SemContaDeDinheiroNadaMuda)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    v.AtualizarSaldoPagamentos();
    const Currency saldo = v.SALDO->AsCurrency();
    const int itensAntes = v.ItensCliente()->cds->ChangeCount();
    definir("ContaPadraoDinheiro", QString());
    const auto itens = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, vfDados(s.pagante, QDate(2027, 6, 30)));
    const int antes = s.t.conexao.gravacoes;
    try {
        TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, itens, vfDados(s.pagante, QDate(2027, 6, 30)));
        ADD_FAILURE() << "accepted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Conta para recebimento em Dinheiro não configurada."_s);
    }
    EXPECT_EQ(s.t.conexao.gravacoes, antes);
    EXPECT_EQ(v.ItensCliente()->cds->ChangeCount(), itensAntes);
    EXPECT_EQ(v.SALDO->AsCurrency(), saldo);
    EXPECT_TRUE(consultar("SELECT 1 FROM vendas WHERE id = " + q(v.ID->AsString())).isEmpty());
    definir("ContaPadraoDinheiro", Caixa);

    try {
        TVendaFinanceiroCliente::ContaPadrao(TFormaPagamentoVenda::fpvBoleto);
        ADD_FAILURE() << "accepted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Forma de pagamento inválida."_s);
    }
}

// Changing the sale's company moves its client items and every entry they point to (a sale with
// active entries refuses the change: only deleted ones remain to move) in one save; a payer change
// follows into the entries the same way.
TEST_F(LancamentosVenda, EmpresaEPaganteSeguemParaOsLancamentos)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const QDate vencimento(2027, 6, 30);
    const auto dinheiro = v.AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}}, vfDados(s.pagante, vencimento));
    const QString um = TVendaFinanceiroCliente::GerarLancamentoEmAberto(v, dinheiro, vfDados(s.pagante, vencimento));
    const auto outro = v.AdicionarPagamentoFaturar({{s.b, psC("40"), Currency()}}, vfDados(s.pagante, vencimento));
    const QString dois = TVendaFinanceiroCliente::GerarLancamentoEmAberto(v, outro, vfDados(s.pagante, vencimento));
    const QByteArray lista = "(" + q(um) + ", " + q(dois) + ")";
    executarDemo("UPDATE financeiro SET cancelado = '1' WHERE financeiro_id IN " + lista);
    ASSERT_TRUE(v.AbrirVenda(v.ID->AsString()));

    const int antes = s.t.conexao.gravacoes;
    v.cdsVendas->Edit();
    v.EMPRESA_ID->setAsString(financedemo::EmpresaPraia);
    EXPECT_EQ(s.t.conexao.gravacoes - antes, 1);
    EXPECT_EQ(consultar("SELECT DISTINCT empresa_id, cancelado FROM financeiro WHERE financeiro_id IN " + lista),
              QStringList{financedemo::EmpresaPraia + u"|1"_s});
    EXPECT_EQ(consultar("SELECT DISTINCT empresa_id FROM financeiro_item WHERE financeiro_id IN " + lista),
              QStringList{financedemo::EmpresaPraia});
    EXPECT_EQ(consultar("SELECT empresa_id FROM vendas WHERE id = " + q(v.ID->AsString())),
              QStringList{financedemo::EmpresaPraia});

    const QString novoPagante = vendaSrvPessoa("Outro pagante");
    if (v.cdsVendas->State() == TDataSetState::dsBrowse)
        v.cdsVendas->Edit();
    v.PAGANTE_ID->setAsString(novoPagante);
    EXPECT_EQ(consultar("SELECT DISTINCT pessoa_id FROM financeiro WHERE financeiro_id IN " + lista),
              QStringList{novoPagante});
    // The header's change went with that save.
    EXPECT_EQ(consultar("SELECT pagante_id FROM vendas WHERE id = " + q(v.ID->AsString())), QStringList{novoPagante});
    EXPECT_EQ(v.cdsVendas->State(), TDataSetState::dsBrowse);
}

// A save the server refuses puts the item datasets back where they were when the builder began
// and ends quietly; what was pending before it stays pending.
TEST_F(LancamentosVenda, GravacaoRecusadaVoltaAoPontoDeSalvamento)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    TQueryDataSet& itens = *v.ItensCliente()->cds;
    const auto pendente = vfItem(v, s.a, "FAT", "25");
    const int pendentes = itens.ChangeCount();
    ASSERT_GT(pendentes, 0);
    {
        TVendaFinanceiroCliente b(v, nullptr);
        b.AbrirFinanceiros({});
        const auto item = vfItem(v, s.b, "FAT", "60");
        TVendaFinanceiroCliente::TDados d;
        // No such person: the server refuses the entry.
        d.PessoaID = u"00000000-0000-0000-0000-00000000dead"_s;
        d.Vencimento = QDate(2027, 6, 30);
        b.GerarLancamentoItens({item}, d);
        // The server's refusal is the message the user sees.
        EXPECT_TRUE(mensagemFinanceira([&] { b.Salvar(false); }).contains(u"fk_financeiro_pessoa"_s));
    }
    EXPECT_EQ(itens.ChangeCount(), pendentes);
    bool achou = false;
    TDataSetHelper::ExecutarSemFiltro(itens, [&] { achou = itens.Locate(u"FINANCEIRO_ITEM_ID"_s, pendente.ID); });
    EXPECT_TRUE(achou);
    EXPECT_TRUE(consultar("SELECT 1 FROM financeiro WHERE venda_id = " + q(v.ID->AsString())).isEmpty());
}

// The entries are written with full access: a clerk who may edit the sale but not finance entries
// still gets the entry of her cash payment; the sale's own checks keep her rights.
TEST_F(LancamentosVenda, LancamentoComAcessoTotal)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    const auto vendedora = std::make_shared<TAutorizacaoLivre>();
    v.setAutorizacao(vendedora);
    for (TQueryDataSet* ds : vendaSrvDataSets(v))
        ds->setAutorizacao(vendedora);
    const auto itens = v.AdicionarPagamentoFaturar({{s.a, psC("90"), Currency()}}, vfDados(s.pagante, QDate(2027, 6, 30)));
    TDmAutorizacao& autorizacao = DmAutorizacao();
    autorizacao.SetFullAccess(false);
    const bool podeEditar = autorizacao.HasPermission(QString::fromLatin1(TDmFinanceiro::PermissaoEditarLancamento),
                                                      financedemo::EmpresaCentral);
    QString id, erro;
    try {
        id = TVendaFinanceiroCliente::GerarLancamentoDinheiro(v, itens, vfDados(s.pagante, QDate(2027, 6, 30)));
    } catch (const Exception& e) {
        erro = e.message();
    }
    autorizacao.SetFullAccess(true);
    EXPECT_FALSE(podeEditar) << "the demo user must lack the right for this test to prove anything";
    EXPECT_EQ(erro, QString());
    EXPECT_EQ(entrada(id).left(8), u"C|90.00|"_s);
}

// The sale's ad-hoc entries are those of kind "avulso_venda"; a sale being inserted has none.
TEST_F(LancamentosVenda, LancamentosAvulsosDaVenda)
{
    TVendaDuasLinhas s;
    TDmBaseVendaClient& v = s.v();
    std::unique_ptr<TDmFinanceiro> f(TCustomDM::Criar<TDmFinanceiro>());
    v.cdsVendas->Edit();
    ASSERT_EQ(v.cdsVendas->State(), TDataSetState::dsEdit);
    TVendaFinanceiroCliente::AbrirFinanceiroAvulso(v, *f);
    EXPECT_TRUE(f->cdsFinanceiro->Active());
    v.cdsVendas->Post();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    const auto lancamento = [&](const char* tipo) {
        return valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, valor, tipo, "
                         "venda_id) VALUES (" + q(financedemo::EmpresaCentral) + ", 'Avulso', '2027-06-30', 'D', " +
                         q(s.pagante) + ", 10, '" + tipo + "', " + q(v.ID->AsString()) + ") RETURNING financeiro_id");
    };
    const QString avulso = lancamento("avulso_venda");
    lancamento("pagamento_venda");
    TVendaFinanceiroCliente::AbrirFinanceiroAvulso(v, *f);
    ASSERT_EQ(f->cdsFinanceiro->RecordCount(), 1);
    EXPECT_EQ(f->FINANCEIRO_ID->AsString(), avulso);

    TVendaDuasLinhas nova;
    nova.v().cdsVendas->Edit();
    nova.v().cdsVendas->Cancel();
    nova.v().cdsVendas->Append();
    TVendaFinanceiroCliente::AbrirFinanceiroAvulso(nova.v(), *f);
    EXPECT_TRUE(f->cdsFinanceiro->Active());
    EXPECT_EQ(f->cdsFinanceiro->RecordCount(), 0);
    nova.v().cdsVendas->Cancel();
}
