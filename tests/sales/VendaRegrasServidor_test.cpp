#include "VendaServidorTeste.h"

#include "data/LookupData.h"
#include "sales/DmAeroporto.h"
#include "sales/DocumentoDuplicadoProdutoDataClient.h"

#include <QRandomGenerator>
#include <QSet>

namespace {

struct TProdutoSrv
{
    QString produto, fornecedor, fornecimento;
};

// A product of type OU with one supplier, straight in the schema.
TProdutoSrv vrsProduto(const char* tipo = "OU")
{
    TProdutoSrv p;
    p.fornecedor = vendaSrvPessoa("Fornecedor");
    p.produto = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                          TSQLUtils::FormatarTexto(nomeUnico("Produto")).toUtf8() + ", '" + tipo + "', '0') RETURNING id");
    p.fornecimento = valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + p.produto.toUtf8() +
                               "', '" + p.fornecedor.toUtf8() + "') RETURNING fornecimento_id");
    return p;
}

// A line of the sale straight in the schema.
QString vrsLinha(const QString& venda, const TProdutoSrv& p, int status = 0, const QString& documento = {},
                 const QString& representacao = {})
{
    const QByteArray rep = representacao.isEmpty() ? QByteArray("NULL") : "'" + representacao.toUtf8() + "'";
    const QByteArray doc = documento.isEmpty() ? QByteArray("NULL") : TSQLUtils::FormatarTexto(documento).toUtf8();
    return valorDemo("INSERT INTO vendas_produtos (vendas_id, produto_id, data_inicio, fornecimento_id, tipo, status, "
                     "documento, representacao_id) VALUES ('" +
                     venda.toUtf8() + "', '" + p.produto.toUtf8() + "', current_date, '" + p.fornecimento.toUtf8() +
                     "', 'OU', " + QByteArray::number(status) + ", " + doc + ", " + rep + ") RETURNING vendas_produtos_id");
}

// The ids of the sales the conditions find.
QSet<QString> vrsBuscar(const std::function<void(TDmBaseVendaClient&)>& condicoes)
{
    TVendaTeste t;
    condicoes(t.v());
    t.v().cdsVendas->Open();
    QSet<QString> ids;
    TDataSetHelper::ForEach(*t.v().cdsVendas, [&] { ids.insert(t.v().ID->AsString()); });
    return ids;
}

// A sale with one line of the product, opened in a new module.
void vrsNovaVendaComLinha(TVendaTeste& t, const QString& vendedor, const QString& pagante, const TProdutoSrv& p)
{
    TDmBaseVendaClient& v = t.v();
    vendaSrvNovaVenda(v, vendedor, pagante);
    v.cdsVendasProdutos->Append();
    t.p("PRODUTO_ID").setAsString(p.produto);
    t.p("FORNECIMENTO_ID").setAsString(p.fornecimento);
    t.p("FORNECEDOR_ID").setAsString(p.fornecedor);
    t.p("TIPO").setAsString(u"OU"_s);
    t.p("DATA_INICIO").setAsDate(QDate(2027, 6, 1));
    t.p("TOTAL_PRODUTOS").setAsCurrency(*Currency::parse(u"500"_s));
    v.cdsVendasProdutos->Post();
}

} // namespace

// Another client saved the sale first: the second save is refused with the text to reopen it,
// keeps every change, and the sale opened again saves.
TEST_F(VendaServidor, OutroUsuarioGravouAntes)
{
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString vendedor = vendaSrvVendedor();
    const TProdutoSrv produto = vrsProduto();
    TVendaTeste criador;
    vrsNovaVendaComLinha(criador, vendedor, pagante, produto);
    ASSERT_EQ(criador.v().ApplyUpdates(), 0);
    const QString venda = criador.v().ID->AsString();

    TVendaTeste a, b;
    ASSERT_TRUE(a.v().AbrirVenda(venda));
    ASSERT_TRUE(b.v().AbrirVenda(venda));
    a.v().cdsVendas->Edit();
    a.f(a.v().cdsVendas, "OBSERVACOES").setAsString(u"Gravada primeiro"_s);
    a.v().cdsVendas->Post();
    ASSERT_EQ(a.v().ApplyUpdates(), 0);

    for (const bool linha : {false, true}) {
        SCOPED_TRACE(linha ? "linha alterada" : "cabeçalho alterado");
        if (linha) {
            // The other client changes a line only: its stamp is stale too.
            TVendaTeste c;
            ASSERT_TRUE(c.v().AbrirVenda(venda));
            c.v().cdsVendasProdutos->Edit();
            c.p("DOCUMENTO").setAsString(u"LOC-C"_s);
            c.v().cdsVendasProdutos->Post();
            ASSERT_EQ(c.v().ApplyUpdates(), 0);
            b.v().cdsVendasProdutos->Edit();
            b.p("DOCUMENTO").setAsString(u"LOC-B"_s);
            b.v().cdsVendasProdutos->Post();
        } else {
            b.v().cdsVendas->Edit();
            b.f(b.v().cdsVendas, "OBS_FINANCEIRO").setAsString(u"Gravada depois"_s);
            b.v().cdsVendas->Post();
        }
        try {
            b.v().ApplyUpdates();
            ADD_FAILURE() << "a gravação sobre dados antigos foi aceita";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Não foi possível gravar suas alterações.\r\n\r\n"
                                   "Os dados foram modificados por outro usuário enquanto você estava visualizando.\r\n"
                                   "Reabra a tela da venda antes de continuar."_s);
        }
        // Nothing of the refused save is lost in the client, nor written.
        EXPECT_EQ(b.f(b.v().cdsVendas, "OBS_FINANCEIRO").AsString(), u"Gravada depois"_s);
        EXPECT_GT(b.v().cdsVendas->ChangeCount() + b.v().cdsVendasProdutos->ChangeCount(), 0);
        EXPECT_EQ(valorDemo("SELECT coalesce(obs_financeiro, '') FROM vendas WHERE id = '" + venda.toUtf8() + "'"),
                  QString());
        EXPECT_EQ(valorDemo("SELECT coalesce(observacoes, '') FROM vendas WHERE id = '" + venda.toUtf8() + "'"),
                  u"Gravada primeiro"_s);
    }
    EXPECT_NE(valorDemo("SELECT documento FROM vendas_produtos WHERE vendas_id = '" + venda.toUtf8() + "'"), u"LOC-B"_s);

    // Opened again, the sale saves.
    TVendaTeste reaberta;
    ASSERT_TRUE(reaberta.v().AbrirVenda(venda));
    reaberta.v().cdsVendas->Edit();
    reaberta.f(reaberta.v().cdsVendas, "OBS_FINANCEIRO").setAsString(u"Gravada depois"_s);
    reaberta.v().cdsVendas->Post();
    EXPECT_EQ(reaberta.v().ApplyUpdates(), 0);
    EXPECT_EQ(valorDemo("SELECT obs_financeiro FROM vendas WHERE id = '" + venda.toUtf8() + "'"), u"Gravada depois"_s);
    // And again: the stamp the save gave is the one it holds.
    reaberta.v().cdsVendasProdutos->Edit();
    reaberta.p("DOCUMENTO").setAsString(u"LOC-R"_s);
    reaberta.v().cdsVendasProdutos->Post();
    EXPECT_EQ(reaberta.v().ApplyUpdates(), 0);
}

TEST_F(VendaServidor, CondicoesDeBusca)
{
    const TProdutoSrv produto = vrsProduto();
    const auto [comAtiva, n1] = vendaSrvInserir("A");
    const auto [soExcluidas, n2] = vendaSrvInserir("A");
    const auto [comRepresentante, n3] = vendaSrvInserir("F");
    Q_UNUSED(n1);
    Q_UNUSED(n2);
    Q_UNUSED(n3);
    vrsLinha(comAtiva, produto, 0);
    vrsLinha(comAtiva, produto, 2);
    vrsLinha(soExcluidas, produto, 2);
    vrsLinha(soExcluidas, produto, 2);

    // A product is found only on sales where some line of it is not deleted.
    EXPECT_EQ(vrsBuscar([&](TDmBaseVendaClient& v) { v.AdicionarCondicaoFiltrarPorProduto(produto.produto); }),
              QSet<QString>{comAtiva});

    // A supplier is found as supplier and as representative of another supplier's supply.
    const TProdutoSrv outro = vrsProduto();
    const QString representacao = valorDemo("INSERT INTO representacao (fornecimento_id, representante_id) VALUES ('" +
                                            outro.fornecimento.toUtf8() + "', '" + produto.fornecedor.toUtf8() +
                                            "') RETURNING representacao_id");
    vrsLinha(comRepresentante, outro, 0, QString(), representacao);
    EXPECT_EQ(vrsBuscar([&](TDmBaseVendaClient& v) {
                  v.AdicionarCondicaoFiltrarPorFornecedorRepresentante(produto.fornecedor);
              }),
              (QSet<QString>{comAtiva, soExcluidas, comRepresentante}));
    EXPECT_EQ(vrsBuscar([&](TDmBaseVendaClient& v) {
                  v.AdicionarCondicaoFiltrarPorFornecedorRepresentante(outro.fornecedor);
              }),
              QSet<QString>{comRepresentante});
    // The group leaves AND behind: a further condition narrows the search.
    EXPECT_EQ(vrsBuscar([&](TDmBaseVendaClient& v) {
                  v.AdicionarCondicaoFiltrarPorFornecedorRepresentante(produto.fornecedor);
                  v.cdsVendas->AddCondition(v.SITUACAO, qcEqual, u"F"_s);
              }),
              QSet<QString>{comRepresentante});

    // The salesperson given, or the intermediary of a user who may not see the others' sales.
    const QString vendedor = valorDemo("SELECT vendedor_id FROM vendas WHERE id = '" + comAtiva.toUtf8() + "'");
    const QString intermediario = vendaSrvPessoa("Intermediario");
    valorDemo("UPDATE vendas SET intermediario_id = '" + intermediario.toUtf8() + "' WHERE id = '" +
              soExcluidas.toUtf8() + "' RETURNING id");
    EXPECT_EQ(vrsBuscar([&](TDmBaseVendaClient& v) {
                  v.AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(vendedor, intermediario);
              }),
              QSet<QString>{comAtiva});
    {
        TVendaTeste t(std::make_shared<TAutorizacaoFalsa>());
        t.v().AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(QString(), intermediario);
        t.v().cdsVendas->Open();
        QSet<QString> ids;
        TDataSetHelper::ForEach(*t.v().cdsVendas, [&] { ids.insert(t.v().ID->AsString()); });
        EXPECT_EQ(ids, QSet<QString>{soExcluidas});
    }
}

TEST_F(VendaServidor, DocumentoDuplicado)
{
    const TProdutoSrv produto = vrsProduto();
    const auto [outraVenda, numero] = vendaSrvInserir("A");
    Q_UNUSED(numero);
    const QString documento = nomeUnico("TKT").right(10);
    vrsLinha(outraVenda, produto, 0, documento);
    const QString excluido = nomeUnico("EXC").right(10);
    vrsLinha(outraVenda, produto, 2, excluido);

    TVendaTeste t;
    vrsNovaVendaComLinha(t, vendaSrvVendedor(), vendaSrvPessoa("Pagante"), produto);
    TDmBaseVendaClient& v = t.v();
    t.conexao.buscas.clear();
    EXPECT_TRUE(v.DocumentoDuplicado(documento));
    // A deleted line's document is free again; an empty one asks nothing.
    EXPECT_FALSE(v.DocumentoDuplicado(excluido));
    EXPECT_FALSE(v.DocumentoDuplicado(u"NUNCA-USADO"_s));
    EXPECT_EQ(t.conexao.buscas.size(), 3);
    EXPECT_FALSE(v.DocumentoDuplicado(QString()));
    // A line of the same document of another supply is no duplicate; without supply no question.
    EXPECT_FALSE(v.DocumentoDuplicadoProduto()->Consultar(v.VP_VENDAS_PRODUTOS_ID->AsString(), produto.produto,
                                                           documento, vrsProduto().fornecimento));
    EXPECT_FALSE(v.DocumentoDuplicadoProduto()->Consultar(v.VP_VENDAS_PRODUTOS_ID->AsString(), produto.produto,
                                                           documento, u"  "_s));
    EXPECT_EQ(t.conexao.buscas.size(), 4);
    // The line itself is not its own duplicate once saved.
    v.cdsVendasProdutos->Edit();
    t.p("DOCUMENTO").setAsString(u"PROPRIO-1"_s);
    v.cdsVendasProdutos->Post();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_FALSE(v.DocumentoDuplicado(u"PROPRIO-1"_s));
}

// A code the airports register lacks is registered before the sale that uses it is saved.
TEST_F(VendaServidor, AeroportoNovoAntesDaVenda)
{
    QString codigo = u"Z"_s;
    for (int i = 0; i < 2; ++i)
        codigo += QChar(u'A' + QRandomGenerator::global()->bounded(26));
    valorDemo("DELETE FROM aeroporto WHERE codigo_iata = '" + codigo.toUtf8() + "' RETURNING codigo_iata");
    TVendaTeste t;
    TDmAeroporto* aeroportos = GetLookup().Obter<TDmAeroporto>();
    for (TQueryDataSet* ds : aeroportos->QueryDataSets())
        ds->setClientConnection(t.conexao.semPosse());
    aeroportos->cdsAeroporto->Close();
    vrsNovaVendaComLinha(t, vendaSrvVendedor(), vendaSrvPessoa("Pagante"), vrsProduto());
    TDmTrechoAereoClient& tr = *t.v().TrechoAereo();
    tr.cds->Append();
    tr.ORIGEM->setAsString(u"GRU"_s);
    EXPECT_FALSE(tr.AEROPORTO_ORIGEM->AsString().isEmpty());
    tr.DESTINO->setAsString(codigo);
    tr.SAIDA->setAsDateTime(QDateTime(QDate(2027, 6, 1), QTime(7, 30)));
    tr.CHEGADA->setAsDateTime(QDateTime(QDate(2027, 6, 1), QTime(9, 45)));
    tr.CODIGO_CIA_AEREA->setAsString(u"G3"_s);
    tr.VOO_NUMERO->setAsInteger(1234);
    tr.cds->Post();
    if (t.v().cdsVendasProdutos->State() != TDataSetState::dsBrowse)
        t.v().cdsVendasProdutos->Post();
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM aeroporto WHERE codigo_iata = '" + codigo.toUtf8() + "'"), u"1"_s);
    EXPECT_EQ(valorDemo("SELECT destino FROM trecho_aereo WHERE vendas_produtos_id = '" +
                        t.v().VP_VENDAS_PRODUTOS_ID->AsString().toUtf8() + "'"),
              codigo);
    EXPECT_EQ(aeroportos->cdsAeroporto->ChangeCount(), 0);
}

// What the invoices ask of a sale's lines, read from a sale opened from the server: active and
// cancelled lines, the supplier of a cancelled one (or its representative), and lines without
// revenue; the position stays where it was.
TEST_F(VendaServidor, PerguntasSobreAsLinhas)
{
    const TProdutoSrv produto = vrsProduto();
    const TProdutoSrv representado = vrsProduto();
    const QString representante = vendaSrvPessoa("Representante");
    const QString representacao = valorDemo("INSERT INTO representacao (fornecimento_id, representante_id) VALUES ('" +
                                            representado.fornecimento.toUtf8() + "', '" + representante.toUtf8() +
                                            "') RETURNING representacao_id");
    const auto [soExcluidas, n1] = vendaSrvInserir("A");
    const auto [comCanceladas, n2] = vendaSrvInserir("A");
    Q_UNUSED(n1);
    Q_UNUSED(n2);
    vrsLinha(soExcluidas, produto, 2);
    const QString ativa = vrsLinha(comCanceladas, produto, 0);
    vrsLinha(comCanceladas, produto, 1);
    vrsLinha(comCanceladas, representado, 1, QString(), representacao);
    valorDemo("UPDATE vendas_produtos SET fornecedor_id = '" + produto.fornecedor.toUtf8() +
              "' WHERE vendas_id = '" + comCanceladas.toUtf8() + "' AND representacao_id IS NULL RETURNING 1");
    valorDemo("UPDATE vendas_produtos SET representante_id = '" + representante.toUtf8() + "', fornecedor_id = '" +
              representado.fornecedor.toUtf8() + "' WHERE representacao_id = '" + representacao.toUtf8() +
              "' RETURNING 1");
    valorDemo("UPDATE vendas_produtos SET excluir_saldo_fornecedor = true WHERE vendas_id = '" +
              comCanceladas.toUtf8() + "' AND status = 1 RETURNING 1");

    {
        TVendaTeste t;
        TDmBaseVendaClient& v = t.v();
        EXPECT_FALSE(v.ExisteProdutoAtivo()) << "lines closed";
        EXPECT_FALSE(v.ProdutoSemReceita());
        ASSERT_TRUE(v.AbrirVenda(soExcluidas));
        EXPECT_FALSE(v.ExisteProdutoAtivo());
        EXPECT_FALSE(v.ExisteProdutoCancelado());
        EXPECT_FALSE(v.ExisteProdutoCanceladoFornecedor(produto.fornecedor));
    }

    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    ASSERT_TRUE(v.AbrirVenda(comCanceladas));
    ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, ativa));
    EXPECT_TRUE(v.ExisteProdutoAtivo());
    EXPECT_TRUE(v.ExisteProdutoCancelado());
    EXPECT_FALSE(v.ExcluirSaldoFornecedor()) << "the active line keeps its supplier balance";
    // The supplier of the cancelled line without representative, and the representative of the
    // other; the represented supplier is not asked for.
    EXPECT_TRUE(v.ExisteProdutoCanceladoFornecedor(produto.fornecedor));
    EXPECT_TRUE(v.ExisteProdutoCanceladoFornecedor(representante));
    EXPECT_FALSE(v.ExisteProdutoCanceladoFornecedor(representado.fornecedor));
    EXPECT_FALSE(v.ExisteProdutoCanceladoFornecedor(vendaSrvPessoa("Outro")));
    // No line has revenue here.
    EXPECT_TRUE(v.ProdutoSemReceita());
    EXPECT_FALSE(v.NotaFiscalGerada());
    EXPECT_EQ(t.p("VENDAS_PRODUTOS_ID").AsString(), ativa) << "position kept";

    ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"STATUS"_s, 1));
    EXPECT_TRUE(v.ExcluirSaldoFornecedor());
}
