/*
 * Drives the sale modules against the local test server and checks both what they hold in memory
 * and what reaches the database. A test usually writes the persons, products and rights it needs
 * straight in the schema, edits a sale through its linked datasets, saves with ApplyUpdates and
 * then looks again with plain SQL or a second module on its own connection. The counting
 * connection shows how many searches and writes a step cost. Order matters within a sale: the
 * header is posted before its lines, and a line must be current while its passengers, segments and
 * finance items are appended. The last test only queries the demonstration data.
 */
#include "FinanceServerTest.h"
#include "LocalTestServer.h"
#include "ServicosVendaTeste.h"
#include "VendaServidorTeste.h"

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

#include <memory>

using namespace Qt::StringLiterals;


// Consultar maps the letter stored in vendas.situacao to the enum, and a number that finds no sale
// gives svNaoEncontrada.
TEST_F(VendaServidor, SituacaoPeloNumero)
{
    // Declared before the module so that it is destroyed after it: the dataset is handed a
    // connection it does not own.
    TConexaoDemoContada conexao;
    std::unique_ptr<TDmSituacaoVendaDataClient> dm(TCustomDM::Criar<TDmSituacaoVendaDataClient>());
    dm->cds->setClientConnection(conexao.semPosse());
    for (const int numero : {0, -5})
        EXPECT_EQ(dm->Consultar(numero), TSituacaoVenda::svNaoEncontrada) << numero;
    // Numbers of 0 or less never reach the server.
    EXPECT_TRUE(conexao.buscas.isEmpty());

    // X stands for a letter with no state of its own: it is expected to read as an open sale, not
    // as one not found.
    const std::pair<const char*, TSituacaoVenda> casos[] = {{"A", TSituacaoVenda::svAberta},
                                                            {"F", TSituacaoVenda::svFechada},
                                                            {"C", TSituacaoVenda::svExcluida},
                                                            {"X", TSituacaoVenda::svAberta}};
    for (const auto& [situacao, esperada] : casos) {
        // Each case inserts its own sale, so one module is asked for four different numbers in
        // turn and must replace the row it held before.
        const auto [id, numero] = vendaSrvInserir(situacao);
        EXPECT_EQ(dm->Consultar(numero), esperada) << situacao;
        // The row found stays current, for its id.
        EXPECT_EQ(dm->ID->AsString(), id) << situacao;
    }
    // A number 1000 above the highest in use belongs to no sale; with an empty table the coalesce
    // makes it 1000. Being positive, it does go to the server, unlike 0 and -5 above.
    const int semVenda = valorDemo("SELECT coalesce(max(numero), 0) + 1000 FROM vendas").toInt();
    EXPECT_EQ(dm->Consultar(semVenda), TSituacaoVenda::svNaoEncontrada);
}

// Which right the header asks for depends on the field changed and on the state of the sale: the
// salesperson has one right for open sales and another for closed ones. Each case runs without and
// then with its right, eight sales in all, and the check happens at Post, before anything is sent.
TEST_F(VendaServidor, PermissoesDeEdicaoDoCabecalho)
{
    const QString empresa = financedemo::EmpresaCentral;
    // One header field changed on a sale in the given state, and the right that change needs.
    struct TCaso
    {
        const char* situacao;
        const char* campo;
        const char* permissao;
    };
    const TCaso casos[] = {
        {"A", "DATA_VENDA", TDmBaseVendaClient::PermissaoAlterarDataVenda},
        {"A", "VENDEDOR_ID", TDmBaseVendaClient::PermissaoAlterarVendedorVendaAberta},
        {"F", "VENDEDOR_ID", TDmBaseVendaClient::PermissaoAlterarVendedorVendaFechada},
        {"F", "SOLICITANTE_ID", TDmBaseVendaClient::PermissaoAlterarSolicitanteVendaFechada},
    };
    // Differs from the salesperson vendaSrvInserir gives the sale, so assigning it is a real
    // change. It also serves as the requester; a plain person is enough, since these edits are
    // never saved to the server.
    const QString outroVendedor = vendaSrvPessoa("Vendedor");
    for (const TCaso& c : casos) {
        for (const bool permitido : {false, true}) {
            SCOPED_TRACE(std::string(c.situacao) + " " + c.campo + (permitido ? " com" : " sem"));
            const auto [id, numero] = vendaSrvInserir(c.situacao);
            Q_UNUSED(numero);
            // The sales belong to another salesperson: that right is always held here.
            auto direitos = std::make_shared<TAutorizacaoFalsa>(
                QSet<QString>{QString::fromLatin1(TDmBaseVendaClient::PermissaoEditarVendasOutrosVendedores) + u'|' + empresa});
            // Rights are written as permission, a bar and the company, so this one holds for the
            // central company only, the company of the sales inserted here.
            if (permitido)
                direitos->direitos << QString::fromLatin1(c.permissao) + u'|' + empresa;
            // The rights go to the module and to each dataset of its tree, and they are set before
            // the sale is opened.
            TVendaTeste t(direitos);
            ASSERT_TRUE(t.v().AbrirVenda(id));
            TQueryDataSet* vendas = t.v().cdsVendas;
            vendas->Edit();
            TField& campo = t.f(vendas, c.campo);
            if (campo.DataType() == TFieldType::ftDate)
                campo.setAsDate(campo.AsDate().addDays(-1));
            else
                campo.setAsString(outroVendedor);
            if (permitido) {
                EXPECT_NO_THROW(vendas->Post());
            } else {
                EXPECT_THROW(vendas->Post(), EValidationError);
                // The refused change is dropped, so no edit is pending when the module goes away.
                vendas->Cancel();
            }
            // The other state's vendor permission is never the one asked.
            if (QLatin1String(c.campo) == QLatin1String("VENDEDOR_ID")) {
                // Picks the salesperson right of the opposite state: for a closed sale the one for
                // open sales, and the other way round. Asking for it would let a user through, or
                // stop him, by the wrong rule.
                const char* outra = QLatin1String(c.situacao) == QLatin1String("F")
                                        ? TDmBaseVendaClient::PermissaoAlterarVendedorVendaAberta
                                        : TDmBaseVendaClient::PermissaoAlterarVendedorVendaFechada;
                for (const QString& pedido : direitos->verificacoes)
                    EXPECT_FALSE(pedido.startsWith(QString::fromLatin1(outra)));
            }
        }
    }
}

// Builds a sale with two air lines, three passengers, two segments, a payment, finance items and a
// commission, saves it all in one write, changes it and saves again, then reads it back with a
// second module. It guards the order of the writes on the server, the values the server gives back
// and the round trip of the fields sent.
TEST_F(VendaServidor, VendaCompletaNumaSoGravacao)
{
    const QString empresa = financedemo::EmpresaCentral;
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString vendedor = vendaSrvVendedor();
    const QString fornecedor = vendaSrvPessoa("Fornecedor");
    const QString passageiro = vendaSrvPessoa("Passageiro");
    // The RETURNING clause is what gives valorDemo a value to hand back; the setup inserts here
    // rely on it for their ids.
    const QString produto = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                                      TSQLUtils::FormatarTexto(nomeUnico("Aéreo")).toUtf8() + ", 'PA', '1') RETURNING id");
    const QString fornecimento = valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" +
                                           produto.toUtf8() + "', '" + fornecedor.toUtf8() +
                                           "') RETURNING fornecimento_id");
    // The tail of the unique name, eight characters at most. The second line adds a B, so the two
    // lines never share a document.
    const QString documento = nomeUnico("LOC").right(8);

    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    v.NovaVenda();
    // Opened before the commission is appended further down. It also matters at the end, because
    // vendaSrvCompararVenda compares commissions only when the saved module has them open.
    v.AbrirComissoes();
    TQueryDataSet* vendas = v.cdsVendas;
    vendas->Append();
    v.VENDEDOR_ID->setAsString(vendedor);
    v.PAGANTE_ID->setAsString(pagante);
    v.EMPRESA_ID->setAsString(empresa);
    t.f(vendas, "OBSERVACOES").setAsString(u"Lua de mel"_s);
    t.f(vendas, "VALOR_FINAL").setAsCurrency(*Currency::parse(u"2350,75"_s, u','));
    vendas->Post();
    // The id exists on the client before any save, so the finance items can point to the sale now
    // and the SQL checks can find it later.
    const QString vendaId = v.ID->AsString();

    TQueryDataSet* produtos = v.cdsVendasProdutos;
    // Returns the id of a line that is still being inserted: the caller appends its passengers and
    // items first and posts the line afterwards if it is still pending.
    const auto novaLinha = [&](const QString& doc, const char* total) {
        produtos->Append();
        t.f(produtos, "PRODUTO_ID").setAsString(produto);
        t.f(produtos, "FORNECIMENTO_ID").setAsString(fornecimento);
        t.f(produtos, "FORNECEDOR_ID").setAsString(fornecedor);
        t.f(produtos, "TIPO").setAsString(u"PA"_s);
        t.f(produtos, "PASSAGEIROS").setAsString(u"1"_s);
        t.f(produtos, "DATA_INICIO").setAsDate(QDate(2027, 3, 10));
        t.f(produtos, "DOCUMENTO").setAsString(doc);
        t.f(produtos, "TOTAL_PRODUTOS").setAsCurrency(*Currency::parse(QString::fromLatin1(total), u','));
        t.f(produtos, "PERCENTUAL_COMISSAO").setAsString(u"10,123456"_s);
        return v.VP_VENDAS_PRODUTOS_ID->AsString();
    };
    const QString linha1 = novaLinha(documento, "1500,50");

    TDmPassageiroVenda& pas = *v.Produto()->FPassageiro;
    // One passenger has a registered person and the other only a name, the two ways a passenger
    // can be entered.
    for (const auto& [nome, pessoa] : {std::pair{u"ANA SOUZA"_s, passageiro}, std::pair{u"JOAO SOUZA"_s, QString()}}) {
        pas.cds->Append();
        // A person chosen brings his own name: the name typed comes after.
        if (!pessoa.isEmpty())
            pas.PESSOA_ID->setAsString(pessoa);
        pas.PASSAGEIRO_NOME->setAsString(nome);
        // A passenger without person is known by the name on the ticket.
        if (pessoa.isEmpty())
            pas.NOME_EMISSAO->setAsString(nome);
        // Gives these money columns, in reais and in the currency of origin, a value with cents,
        // so that a column lost in the save shows up when the rows are compared after reading.
        for (const char* c : {"VALOR", "FEE_AGENCIA", "VALOR_CLIENTE", "TAXA1", "TAXA2", "TOTAL_TAXAS", "TAXA_DU",
                              "DESCONTO_TAXA_DU", "TAXA_RAV", "DESCONTO_TAXA_RAV", "VALOR_TOTAL", "VALOR_MOEDA_ORIGEM",
                              "FEE_AGENCIA_MOEDA_ORIGEM", "VALOR_CLIENTE_MOEDA_ORIGEM", "TAXA1_MOEDA_ORIGEM",
                              "TAXA2_MOEDA_ORIGEM", "TOTAL_TAXAS_MOEDA_ORIGEM", "TAXA_DU_MOEDA_ORIGEM",
                              "DESCONTO_TAXA_DU_MOEDA_ORIGEM", "TAXA_RAV_MOEDA_ORIGEM",
                              "DESCONTO_TAXA_RAV_MOEDA_ORIGEM", "VALOR_TOTAL_MOEDA_ORIGEM"})
            t.f(pas.cds, c).setAsCurrency(*Currency::parse(u"750,25"_s, u','));
        pas.cds->Post();
    }
    TDmTrechoAereoClient& tr = *v.TrechoAereo();
    // Out on 10 March at 22:05, landing the next day, and back on 24 March. The line's period
    // checked below comes from these: the start date and 22:05 from the first departure, the end
    // date from the return flight.
    const std::tuple<const char*, const char*, QDateTime, QDateTime> trechos[] = {
        {"GRU", "LIS", QDateTime(QDate(2027, 3, 10), QTime(22, 5)), QDateTime(QDate(2027, 3, 11), QTime(11, 40))},
        {"LIS", "GRU", QDateTime(QDate(2027, 3, 24), QTime(9, 15)), QDateTime(QDate(2027, 3, 24), QTime(17, 0))},
    };
    for (const auto& [origem, destino, saida, chegada] : trechos) {
        tr.cds->Append();
        tr.ORIGEM->setAsString(QString::fromLatin1(origem));
        tr.DESTINO->setAsString(QString::fromLatin1(destino));
        tr.SAIDA->setAsDateTime(saida);
        tr.CHEGADA->setAsDateTime(chegada);
        tr.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
        tr.VOO_NUMERO->setAsInteger(82);
        tr.cds->Post();
    }
    // The line's period follows its segments.
    EXPECT_EQ(v.VP_DATA_INICIO->AsDate(), QDate(2027, 3, 10));
    // No one typed an end date: novaLinha sets only DATA_INICIO, so 24 March can come only from
    // the segments.
    EXPECT_EQ(v.VP_DATA_FIM->AsDate(), QDate(2027, 3, 24));
    EXPECT_EQ(v.VP_HORA_INICIO->AsTime(), QTime(22, 5));
    // The state is asked first because posting passengers and segments may or may not leave the
    // line in edit.
    if (produtos->State() != TDataSetState::dsBrowse)
        produtos->Post();

    // The payment record is made before the supplier item, which needs its id. Both are still only
    // in memory here, so the save has to write the payment first.
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    pg.cds->Append();
    pg.PESSOA_ID->setAsString(fornecedor);
    pg.VALOR->setAsCurrency(*Currency::parse(u"900"_s));
    pg.NUMERO->setAsString(u"4111111111111111"_s);
    pg.cds->Post();
    const QString pagamentoId = pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();

    TDmFinanceiroItemCliente& ic = *v.ItensCliente();
    ic.cds->Append();
    ic.EMPRESA_ID->setAsString(empresa);
    ic.TIPO->setAsString(u"SAL"_s);
    // What the client owes is positive and what is owed to the supplier negative, as in the -900
    // of the item below.
    ic.VALOR->setAsCurrency(*Currency::parse(u"1500,50"_s, u','));
    ic.PESSOA_ID->setAsString(pagante);
    ic.VENDA_ID->setAsString(vendaId);
    ic.cds->Post();
    TDmFinanceiroItemFornecedor& ifo = *v.ItensFornecedor();
    ifo.cds->Append();
    ifo.EMPRESA_ID->setAsString(empresa);
    ifo.CLIENTE_FORNECEDOR->setAsString(u"F"_s);
    ifo.TIPO->setAsString(u"FAT"_s);
    ifo.MOEDA->setAsString(u"BRL"_s);
    ifo.COPIADO_ZERADO->setAsBoolean(false);
    ifo.AGUARDANDO_EXCLUSAO->setAsBoolean(false);
    ifo.VALOR->setAsCurrency(*Currency::parse(u"-900"_s));
    ifo.PESSOA_ID->setAsString(fornecedor);
    // Ties the item to the payment record; this is the reference that fixes the order of the
    // writes on the server.
    ifo.FINANCEIRO_ITEM_PAGAMENTO_ID->setAsString(pagamentoId);
    ifo.cds->Post();

    // Appending the second line makes it the current one: the passenger that follows belongs to
    // it, and whoever needs the first line again must locate it.
    const QString linha2 = novaLinha(documento + u"B"_s, "849,25");
    pas.cds->Append();
    pas.PASSAGEIRO_NOME->setAsString(u"ANA SOUZA"_s);
    pas.NOME_EMISSAO->setAsString(u"ANA SOUZA"_s);
    pas.cds->Post();
    if (produtos->State() != TDataSetState::dsBrowse)
        produtos->Post();

    TDmComissoesVendas& com = *v.Comissao();
    com.cdsVendasComissao->Append();
    com.PESSOA_ID->setAsString(vendedor);
    // The line is named outright, because the second line is the current one by now and the
    // commission belongs to the first.
    com.VENDAS_PRODUTOS_ID->setAsString(linha1);
    com.DESCRICAO->setAsString(u"5% sobre a receita"_s);
    com.EMPRESA_ID->setAsString(empresa);
    com.VALOR->setAsCurrency(*Currency::parse(u"75,03"_s, u','));
    com.SALDO->setAsCurrency(*Currency::parse(u"75,03"_s, u','));
    com.cdsVendasComissao->Post();

    // One call saves the whole tree; the payment record goes before the items pointing to it.
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(t.conexao.gravacoes, 1);
    // The web API hears of the new sale with its lines and supplier items.
    ASSERT_EQ(servicos->web->pedidos.size(), 1);
    // The request carries the id made on the client, so the web API knows the sale by the same key
    // as the database.
    EXPECT_TRUE(servicos->web->pedidos[0].startsWith(u"POST sales [{\"id\":\""_s + vendaId));
    EXPECT_TRUE(servicos->web->pedidos[0].contains(u"\"vendor_items\""_s));
    const QString numeroServidor = valorDemo("SELECT numero FROM vendas WHERE id = '" + vendaId.toUtf8() + "'");
    ASSERT_FALSE(numeroServidor.isEmpty());
    // The number the server gave shows at once, and the next save is not taken for a stale one.
    EXPECT_EQ(v.NUMERO->AsString(), numeroServidor);
    EXPECT_FALSE(v.CADASTRADO_EM->IsNull());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = '" +
                        pagamentoId.toUtf8() + "'"),
              u"1"_s);
    // The card number is stored encrypted.
    EXPECT_FALSE(valorDemo("SELECT numero FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = '" +
                           pagamentoId.toUtf8() + "'")
                     .contains(u"4111"_s));
    // A second save on the same module, without reading the sale again. It works only if the first
    // save brought back what the server filled in; otherwise the header would look outdated and be
    // refused.
    vendas->Edit();
    t.f(vendas, "OBS_FINANCEIRO").setAsString(u"Conferida"_s);
    vendas->Post();
    // The second line is still current after the save, and the change is meant for the first.
    ASSERT_TRUE(produtos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha1));
    produtos->Edit();
    t.f(produtos, "DIARIAS").setAsInteger(14);
    produtos->Post();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    // A header change and a line change again travel in a single write, the second in all.
    EXPECT_EQ(t.conexao.gravacoes, 2);

    // Reloaded, every field written reads back as it was sent.
    TVendaTeste r;
    // The second module has its own datasets and connection, so what it shows was fetched from the
    // server and not left over from the first.
    ASSERT_TRUE(r.v().AbrirVenda(vendaId));
    vendaSrvCompararVenda(v, r.v());
    // The payment record reads back in the clear for the client.
    TDmFinanceiroItemPagamento& pagamento = *r.v().DadosPagamento();
    // Closed first, so that the record comes from a fetch by its key and not from rows already
    // loaded.
    pagamento.cds->Close();
    ASSERT_TRUE(pagamento.cds->TryGetRecordByPK(pagamentoId));
    EXPECT_EQ(pagamento.NUMERO->AsString(), u"4111111111111111"_s);
    EXPECT_EQ(pagamento.PESSOA_ID->AsString(), fornecedor);
    EXPECT_EQ(r.v().NUMERO->AsString(), numeroServidor);
    // The field helper only looks in the dataset it is given, so calling it through t still reads
    // the module of r.
    EXPECT_EQ(t.f(r.v().cdsVendas, "PAGANTE_NOME").AsString(),
              valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + pagante.toUtf8() + "'"));
    // The names of both lines are joined in alphabetical order with repeats kept: in the order of
    // entry they would read Ana, João, Ana.
    EXPECT_EQ(t.f(r.v().cdsVendas, "PASSAGEIROS").AsString(), u"ANA SOUZA, ANA SOUZA, JOAO SOUZA"_s);
    EXPECT_EQ(t.f(r.v().cdsVendasProdutos, "VALOR_TOTAL").DataType(), TFieldType::ftCurrency);
    Q_UNUSED(linha2);

    // The finance items read their sale's number and the line's document.
    std::unique_ptr<TDmFinanceiroItemFornecedor> itens(TCustomDM::Criar<TDmFinanceiroItemFornecedor>());
    itens->cds->GetRecordsByField(itens->VENDAS_PRODUTOS_ID, linha1);
    // At least one and not exactly one, since a posted line may also carry its automatic balance.
    // The values checked next are the same for any item of the line.
    ASSERT_GE(itens->cds->RecordCount(), 1);
    EXPECT_EQ(itens->VENDA_NUMERO->AsString(), numeroServidor);
    EXPECT_EQ(itens->DOCUMENTO->AsString(), documento);
    EXPECT_EQ(itens->VENDA_ID->AsString(), vendaId);
    EXPECT_EQ(itens->DATA_INICIO->AsDate(), QDate(2027, 3, 10));
}

// A sale in dollars with an air line of three passengers: saved in one call, with the salesperson
// given to the passengers' persons, and read back with the same figures.
TEST_F(VendaServidor, VendaEmDolarComPassageiros)
{
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString vendedor = vendaSrvVendedor();
    const QString vendedorDoPagante = vendaSrvVendedor();
    // The payer, who also travels, already has a salesperson. He is the case where saving must not
    // replace the one on the person's record.
    valorDemo("UPDATE pessoa SET vendedor_id = '" + vendedorDoPagante.toUtf8() + "' WHERE pessoa_id = '" +
              pagante.toUtf8() + "' RETURNING pessoa_id");
    const QString fornecedor = vendaSrvPessoa("Companhia");
    const QString fornecimento =
        valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + QByteArray(ProdutoConsts::PassagemAerea) +
                  "', '" + fornecedor.toUtf8() + "') RETURNING fornecimento_id");
    const QString ana = vendaSrvPessoa("Ana");
    const QString bruno = vendaSrvPessoa("Bruno");
    // Registered as type J, a legal person, to be refused as a passenger.
    const QString empresa = vendaSrvPessoa("Empresa", "J");

    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    vendaSrvNovaVenda(v, vendedor, pagante);

    TQueryDataSet& linhas = *v.cdsVendasProdutos;
    linhas.Append();
    t.p("PRODUTO_ID").setAsString(QString::fromLatin1(ProdutoConsts::PassagemAerea));
    t.p("FORNECIMENTO_ID").setAsString(fornecimento);
    t.p("FORNECEDOR_ID").setAsString(fornecedor);
    t.p("TIPO").setAsString(u"PA"_s);
    t.p("PASSAGEIROS").setAsString(u"1"_s);
    t.p("DESTINO").setAsString(u"Internacional"_s);
    t.p("DATA_INICIO").setAsDate(QDate(2027, 5, 2));
    t.p("DATA_FIM").setAsDate(QDate(2027, 5, 20));
    t.p("MOEDA_ORIGEM").setAsString(u"USD"_s);
    // Four decimals, so converted amounts have to be rounded to cents. The field is compared later
    // as an exact decimal, not as money.
    t.p("CAMBIO_OPERADORA").setAsString(u"5,1234"_s);
    t.p("PERCENTUAL_COMISSAO").setAsString(u"7"_s);
    t.p("TAXA_SERVICO").setAsString(u"80"_s);

    TDmPassageiroVenda& pas = pasVenda(t);
    // A company cannot travel: refused, and the row goes.
    try {
        // Caught by hand instead of with EXPECT_THROW because the message shown to the user is
        // checked too.
        pas.Adicionar(empresa);
        ADD_FAILURE() << "legal person accepted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível adicionar pessoas jurídicas como passageiro."_s);
    }
    EXPECT_EQ(pas.cds->RecordCount(), 0);
    EXPECT_EQ(pas.cds->State(), TDataSetState::dsBrowse);

    // The fares add up to a round 2000 dollars, but 999.99 and 0.01 have to be rounded once
    // converted: 5123.40 + 5123.35 + 0.05 = 10246.80, the same as converting the sum.
    const std::tuple<QString, const char*, const char*> passageiros[] = {
        {ana, "1000", "85,5"}, {bruno, "999,99", "85,5"}, {pagante, "0,01", "0"}};
    for (const auto& [pessoa, tarifa, taxa] : passageiros) {
        pas.Adicionar(pessoa);
        pas.cds->FieldByName(u"VALOR_MOEDA_ORIGEM"_s).setAsString(QString::fromLatin1(tarifa));
        pas.cds->FieldByName(u"TAXA1_MOEDA_ORIGEM"_s).setAsString(QString::fromLatin1(taxa));
        // Entered in reais, unlike the fare and the tax above, so the exchange rate does not touch
        // it: 40 for each passenger, 120 for the line.
        pas.cds->FieldByName(u"TAXA_DU"_s).setAsString(u"40"_s);
        pas.cds->Post();
    }
    if (linhas.State() != TDataSetState::dsBrowse)
        linhas.Post();
    // The person's data came with the person.
    EXPECT_EQ(pas.PASSAGEIRO_NOME->AsString(), valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + pagante.toUtf8() + "'"));
    // The line adds up its passengers: 1000 + 999.99 + 0.01 dollars at 5.1234.
    EXPECT_EQ(t.p("TOTAL_PRODUTOS_MOEDA_ORIGEM").AsCurrency(), *Currency::parse(u"2000"_s));
    EXPECT_EQ(t.p("TOTAL_PRODUTOS").AsCurrency(), *Currency::parse(u"10246.80"_s));
    // Two taxes of 85.50 dollars: each is 438.0507 reais, so 438.05 twice gives 876.10; converting
    // the 171 dollars at once gives 876.1014, which rounds to the same.
    EXPECT_EQ(t.p("TOTAL_TAXAS").AsCurrency(), *Currency::parse(u"876.10"_s));
    // 7% of the fares alone, taxes left out: 10246.80 x 0.07 = 717.276, rounded to 717.28.
    EXPECT_EQ(t.p("VALOR_COMISSAO").AsCurrency(), *Currency::parse(u"717.28"_s));
    // Nothing of the persons is written before the sale is saved.
    EXPECT_EQ(vendaSrvVendedorDaPessoa(ana), QString());
    // Choosing passengers may search the server but must not write: their salesperson waits for
    // the save of the sale.
    EXPECT_EQ(t.conexao.gravacoes, 0);
    if (linhas.State() != TDataSetState::dsBrowse)
        linhas.Post();
    const Currency valorFinal = v.cdsVendas->FieldByName(u"VALOR_FINAL"_s).AsCurrency();
    EXPECT_EQ(valorFinal, t.p("VALOR_TOTAL").AsCurrency());
    // Fares 10246.80 + taxes 876.10 + DU 3 x 40 + service fee 80 = 11322.90. With a single line,
    // the sale total equals the line total.
    EXPECT_EQ(valorFinal, *Currency::parse(u"11322.90"_s));

    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(t.conexao.gravacoes, 1);
    // Ana and Bruno had no salesperson, so they take the one of the sale, in the same single write
    // that saved it.
    EXPECT_EQ(vendaSrvVendedorDaPessoa(ana), vendedor);
    EXPECT_EQ(vendaSrvVendedorDaPessoa(bruno), vendedor);
    // The payer keeps his own salesperson.
    EXPECT_EQ(vendaSrvVendedorDaPessoa(pagante), vendedorDoPagante);
    // The change is in the person's history.
    EXPECT_NE(valorDemo("SELECT count(*) FROM log WHERE log_id = '" + ana.toUtf8() + "'"), u"0"_s);

    // Read back, the line and the sale total the same.
    TVendaTeste r;
    ASSERT_TRUE(r.v().AbrirVenda(v.ID->AsString()));
    for (const char* campo : {"TOTAL_PRODUTOS", "TOTAL_PRODUTOS_MOEDA_ORIGEM", "TOTAL_TAXAS", "TAXA_DU", "TOTAL_CLIENTE",
                              "VALOR_TOTAL", "VALOR_TOTAL_MOEDA_ORIGEM", "VALOR_COMISSAO", "TAXA_SERVICO_MOEDA_ORIGEM"})
        EXPECT_EQ(r.p(campo).AsCurrency(), t.p(campo).AsCurrency()) << campo;
    // Both rates are brought to six decimals first, so 5.1234 and 5.123400 count as equal.
    EXPECT_EQ(TDecimalFixo::DeCampo(r.p("CAMBIO_OPERADORA").Value(), 6), TDecimalFixo::DeCampo(t.p("CAMBIO_OPERADORA").Value(), 6));
    for (const char* campo : {"VALOR_FINAL", "TOTAL_PRODUTOS", "TOTAL_TAXAS", "COMISSAO_AGENCIA", "TAXA_SERVICO"})
        EXPECT_EQ(r.v().cdsVendas->FieldByName(QString::fromLatin1(campo)).AsCurrency(),
                  v.cdsVendas->FieldByName(QString::fromLatin1(campo)).AsCurrency())
            << campo;
    // The boarding date of the header follows the start date of its only line.
    EXPECT_EQ(r.v().cdsVendas->FieldByName(u"DATA_EMBARQUE"_s).AsDate(), QDate(2027, 5, 2));
    int lidos = 0;
    TDataSetHelper::ForEach(*pasVenda(r).cds, [&] { ++lidos; });
    EXPECT_EQ(lidos, 3);
    // The retention totals of the lines read back are the client's own: opening and totalling
    // the sale again leave nothing to save.
    EXPECT_EQ(r.p("RETENCAO_TOTAL").AsCurrency(), Currency());
    // Zero and null are different here: the total must have been worked out for the line, not just
    // be missing and read as 0.
    EXPECT_FALSE(r.p("RETENCAO_TOTAL").IsNull());
    // Totalling again must arrive at the stored figures. If it wrote even a rounding difference,
    // merely opening a sale would leave it modified.
    r.v().AtualizarValorTotalVenda();
    EXPECT_EQ(r.v().cdsVendas->UpdateStatus(), TUpdateStatus::usUnmodified);
    for (TQueryDataSet* ds : vendaSrvDataSets(r.v()))
        if (ds->Active()) {
            // Closed datasets are skipped; in the open ones a single pending change would be sent
            // by the next save.
            EXPECT_EQ(ds->ChangeCount(), 0) << ds->Identificacao().toStdString();
        }
}

// A passenger's person changed in an edit that is then cancelled keeps his salesperson.
TEST_F(VendaServidor, EdicaoCanceladaNaoAlteraPessoas)
{
    const QString pagante = vendaSrvPessoa("Pagante");
    const QString vendedor = vendaSrvVendedor();
    const QString carla = vendaSrvPessoa("Carla");
    TVendaTeste t;
    TDmBaseVendaClient& v = t.v();
    vendaSrvNovaVenda(v, vendedor, pagante);
    v.cdsVendasProdutos->Append();
    t.p("PRODUTO_ID").setAsString(QString::fromLatin1(ProdutoConsts::Outros));
    // A fixed id is enough here, because the line is cancelled before any save could send it.
    t.p("FORNECIMENTO_ID").setAsString(u"e0000000-0000-4000-8000-000000000001"_s);
    t.p("TIPO").setAsString(u"OU"_s);
    t.p("PASSAGEIROS").setAsString(u"1"_s);
    t.p("DATA_INICIO").setAsDate(QDate(2027, 6, 1));
    v.cdsVendasProdutos->Post();
    pasVenda(t).Adicionar(carla);
    pasVenda(t).cds->Post();
    // Has to drop the salesperson waiting for Carla along with the rows of the sale. Left behind,
    // it would go out with the ApplyUpdates that follows.
    v.CancelUpdates();
    EXPECT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(vendaSrvVendedorDaPessoa(carla), QString());
}

// The salesperson of a person goes through the sale's own provider only for users who may edit
// sales: full access is not lent to the client for it.
TEST_F(VendaServidor, VendedorDaPessoaSoComDireitoDeEditarVendas)
{
    const QString pessoa = vendaSrvPessoa("Diego");
    const QString vendedor = vendaSrvVendedor();
    LocalTestServer& servidor = LocalTestServer::instance();
    const QString login = nomeUnico("balcao").left(30);
    const QByteArray senha = "senha-balcao-1";
    // A user of its own, who belongs to no group until the rows inserted further down.
    const QString usuario = servidor.server().createUser(login, senha, u"demo"_s, false);
    TClientConnectionRest conexao;
    conexao.SetEmissor(servidor.server().settings().issuer);
    conexao.ConfigurarConexao(servidor.address());
    conexao.Login(login, QString::fromLatin1(senha));
    // Tries the save from scratch and returns the validation message, or an empty string when it
    // went through; other kinds of exception escape and fail the test.
    const auto gravar = [&]() -> QString {
        TQueryDataSet ds;
        // The connection lives on the stack of the test, so the shared pointer gets a deleter that
        // does nothing.
        ds.setClientConnection(std::shared_ptr<IClientConnection>(&conexao, [](IClientConnection*) {}));
        ds.setProviderName(u"dspVendaPessoaVendedor"_s);
        TField* chave = ds.CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
        // The key is sent with the row and also finds the person to update, so it needs the flags
        // for both uses.
        chave->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        ds.setPKField(chave);
        ds.CreateField(u"VENDEDOR_ID"_s, TFieldType::ftFixedChar, 36);
        try {
            // Puts the salesperson in the dataset as a pending change; the Aplicar call after it
            // is what sends it to the server.
            TPessoaPassageiro::DefinirVendedor(ds, pessoa, vendedor);
            TApplyClientDataSet::Aplicar(conexao, {&ds}, 0);
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    };
    EXPECT_EQ(gravar(), u"Você não tem permissão para executar esta tarefa."_s);
    EXPECT_EQ(vendaSrvVendedorDaPessoa(pessoa), QString());

    const QByteArray grupo = nomeUnico("grupo").left(30).toUtf8();
    // The group is created without full access, so the one right added next is what decides the
    // second attempt. Its name doubles as its id.
    valorDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" + grupo + "', '" + grupo +
              "', '0') RETURNING grupo_usuario_id");
    valorDemo("INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('8d1c9efd-4ca0-45e2-98fc-2a2133772d6e', '" +
              grupo + "') RETURNING direito_id");
    // Membership is per company: the user holds the group's right in the central company.
    valorDemo("INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" + usuario.toUtf8() +
              "', '" + grupo + "', '" + financedemo::EmpresaCentral.toUtf8() + "') RETURNING usuario_id");
    // The same session tries again without a new login, so the right just granted has to count at
    // once.
    EXPECT_EQ(gravar(), QString());
    EXPECT_EQ(vendaSrvVendedorDaPessoa(pessoa), vendedor);
}

// The demonstration's sales show totals that add up: each header holds what its lines sum to, as
// the sale editor totals them (cancelled lines count, deleted ones do not). Sale 98001's header
// leaves its cancelled lodging out, as its printed documents were written.
TEST_F(VendaServidor, VendasDaDemonstracaoSomamSuasLinhas)
{
    // The first LATERAL sums the lines of a sale and drops sales without any; the second turns
    // five totals into one row each, so every mismatch is listed as number, field, header<>lines,
    // for example "80000 taxa_du 10.00<>12.00". A null on either side of <> yields no row, hence
    // the coalesce on the header's taxa_du. With no mismatch string_agg gives null, which the
    // outer coalesce turns into an empty text.
    const QString divergentes = valorDemo(
        "SELECT coalesce(string_agg(v.numero || ' ' || d.campo || ' ' || d.cabecalho || '<>' || d.linhas, '; ' "
        "ORDER BY v.numero, d.campo), '') "
        "FROM vendas v JOIN LATERAL (SELECT sum(p.total_produtos) AS total_produtos, sum(p.total_taxas) AS total_taxas, "
        "  sum(p.taxa_du) AS taxa_du, sum(p.taxa_servico) AS taxa_servico, sum(p.fee_agencia) AS fee_agencia "
        "  FROM vendas_produtos p WHERE p.vendas_id = v.id AND p.status <> 2) s ON s.total_produtos IS NOT NULL "
        "CROSS JOIN LATERAL (VALUES ('total_produtos', v.total_produtos, s.total_produtos), "
        "  ('total_taxas', v.total_taxas, s.total_taxas), ('taxa_du', coalesce(v.taxa_du, 0), s.taxa_du), "
        "  ('taxa_servico', v.taxa_servico, s.taxa_servico), ('fee_agencia', v.fee_agencia, s.fee_agencia)) "
        "  AS d(campo, cabecalho, linhas) "
        "WHERE v.numero BETWEEN 76001 AND 99102 AND v.numero <> 98001 AND d.cabecalho <> d.linhas");
    // Compared as text instead of as a count, so a failure prints the sales and fields that
    // differ.
    EXPECT_EQ(divergentes.toStdString(), "");
}
