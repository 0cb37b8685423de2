// An outside sale written into the sale data module product by product against the local server.
#include "IntegracaoTeste.h"

#include "imports/ImportadorVenda.h"
#include "imports/VendaVO.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"

using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

// Each test builds an outside sale with venda(), opens a target sale in a TVendaTeste, runs
// TImportadorVenda::Processar with the callbacks from eventos(), and reads the stored lines back
// by document with salvo().
class ImportadorVendaServidor : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        pagante = vendaSrvPessoa("Pagante da venda externa");
        // The demo supplier's id is the md5 of a fixed text cast to uuid, so the test can compute
        // it instead of looking it up.
        operadora = valorDemo("SELECT md5('fornecedor-operadora-mar-aberto')::uuid::text");
    }

    // A sale of one "Outros" product of the demo operator with one passenger.
    std::unique_ptr<TVendaVO> venda(const char* documento)
    {
        auto vo = std::make_unique<TVendaVO>();
        // The document is the key salvo() searches by, so each sale needs one of its own or its
        // lines would mix with another's.
        vo->Documento = QString::fromLatin1(documento);
        vo->Data = QDate(2026, 11, 25);
        vo->IntegracaoID = u"00000000-0000-4000-8000-00000000a142"_s;
        vo->Pagante.PessoaID = pagante;
        adicionarProduto(*vo);
        return vo;
    }
    // The returned reference points into the sale, so it is valid only while vo lives. Calling
    // this again adds a second product with the same supplier and passenger.
    TProdutoOutro& adicionarProduto(TVendaVO& vo)
    {
        TProdutoOutro& p = vo.AdicionarProduto<TProdutoOutro>();
        p.Fornecedor.PessoaID = operadora;
        p.Fornecedor.Identificador = u"OP-MAR"_s;
        p.DataInicial = QDateTime(QDate(2027, 1, 10), QTime(14, 30));
        TPassageiroProduto& pax = p.AdicionarPassageiro(u"Carla Externa"_s, u"PAX-C"_s);
        pax.PessoaID = vendaSrvPessoa("Carla Externa");
        pax.ValorMoedaOrigem = psC("1000");
        pax.TaxaPrincipal = psC("80");
        pax.TaxaRAV = psC("50");
        return p;
    }
    static void cartao(TProduto& p, const char* autorizacao, const char* valor)
    {
        auto pg = std::make_unique<TPagamentoCartao>();
        pg->Autorizacao = QString::fromLatin1(autorizacao);
        pg->ValorReferenteMoedaOrigem = psC(valor);
        pg->Parcelas = 2;
        // The product takes ownership of the payment, so later changes have to go through
        // p.Pagamentos.
        p.Pagamentos.push_back(std::move(pg));
    }
    static void novaVenda(TVendaTeste& t, const QString& Pagante, const QDate& Data)
    {
        importacaoNovaVenda(t, Pagante, Data);
    }
    // The callbacks keep references to t and to the fixture, so both must outlive them. An empty
    // answer list means yes to every product.
    TEventosImportador eventos(TVendaTeste& t, QList<bool> respostas = {})
    {
        return {[&t, this, respostas]() mutable {
                    ++confirmacoes;
                    // Answers are used up one by one from the callback's own copy, and once the
                    // list is empty the answer is yes. With {false} a second question would
                    // therefore be accepted, so zero saved lines shows that the run stopped at the
                    // refusal.
                    const bool ok = respostas.isEmpty() ? true : respostas.takeFirst();
                    if (ok)
                        t.v().cdsVendasProdutos->Post();
                    return ok;
                },
                [this](const QString& m) { cartoesNaoCadastrados << m; }};
    }

    QString pagante, operadora;
    int confirmacoes = 0;
    QStringList cartoesNaoCadastrados;
};

int pagamentosPendentes(TVendaTeste& t)
{
    TQueryDataSet& pg = *t.v().DadosPagamento()->cds;
    // The payment data set may not have been opened when no payment was added, and that counts as
    // zero.
    return pg.Active() ? pg.RecordCount() : 0;
}

// The column text is pasted into the SQL, so it can be an expression or a subquery. The ::text
// cast binds to its last term only, so an expression with operators needs parentheses. Several
// lines come back comma-separated in id order, and no line gives an empty string.
QString salvo(const QByteArray& coluna, const char* documento)
{
    return valorDemo("SELECT coalesce(string_agg(" + coluna + "::text, ',' ORDER BY vendas_produtos_id), '') FROM "
                     "vendas_produtos WHERE documento = '" + documento + "'");
}

// Payer and date stay on a sale that has them and lines; the line takes the product's data.
TEST_F(ImportadorVendaServidor, PaganteEDataMantidosELinhaPreenchida)
{
    const QString outroPagante = vendaSrvPessoa("Pagante da agência");
    TVendaTeste t;
    novaVenda(t, outroPagante, QDate(2026, 12, 3));
    auto primeira = venda("EXT-PRIMEIRA");
    TImportadorVenda::Processar(*primeira, t.v(), eventos(t));
    // The first line finds the sale without lines: its date is the outside sale's; the payer stays.
    EXPECT_EQ(t.v().DATA_VENDA->AsDate(), QDate(2026, 11, 25));

    auto segunda = venda("EXT-SEGUNDA");
    segunda->Data = QDate(2026, 10, 1);
    TProduto& p = *segunda->Produtos.front();
    // Midnight stands for a date without a time: the line below is stored with no hora_inicio,
    // while the first sale's 14:30 is kept.
    p.DataInicial = QDateTime(QDate(2027, 2, 1), QTime(0, 0));
    p.Descricao = u"Translado aeroporto"_s;
    p.Destino = TDestinoProduto::dpInternational;
    TImportadorVenda::Processar(*segunda, t.v(), eventos(t));
    EXPECT_EQ(t.v().PAGANTE_ID->AsString(), outroPagante);
    EXPECT_EQ(t.v().DATA_VENDA->AsDate(), QDate(2026, 11, 25));
    EXPECT_EQ(salvo("data_inicio", "EXT-SEGUNDA"), u"2027-02-01"_s);
    EXPECT_EQ(salvo("coalesce(hora_inicio::text, 'sem hora')", "EXT-SEGUNDA"), u"sem hora"_s);
    EXPECT_EQ(salvo("hora_inicio", "EXT-PRIMEIRA"), u"14:30:00"_s);
    EXPECT_EQ(salvo("destino", "EXT-SEGUNDA"), u"Internacional"_s);
    // The later sale's own date still reaches its line as the issue date, although the sale header
    // keeps 2026-11-25.
    EXPECT_EQ(salvo("data_emissao", "EXT-SEGUNDA"), u"2026-10-01"_s);
    EXPECT_EQ(salvo("fornecedor_id", "EXT-SEGUNDA"), operadora);
    // Only the end is compared, so the stored description may carry other text before it.
    EXPECT_TRUE(salvo("descricao", "EXT-SEGUNDA").endsWith(u"Translado aeroporto"_s));
}

// A new sale without lines takes the outside sale's payer and date.
TEST_F(ImportadorVendaServidor, VendaNovaRecebePaganteEData)
{
    TVendaTeste t;
    novaVenda(t, vendaSrvPessoa("Pagante provisório"), QDate(2026, 12, 3));
    t.v().cdsVendas->Edit();
    // The payer is emptied and the record is left in edit mode, so Processar meets a new sale with
    // a date but no payer.
    t.v().PAGANTE_ID->Clear();
    auto vo = venda("EXT-NOVA");
    TImportadorVenda::Processar(*vo, t.v(), eventos(t));
    EXPECT_EQ(t.v().PAGANTE_ID->AsString(), pagante);
    EXPECT_EQ(t.v().DATA_VENDA->AsDate(), QDate(2026, 11, 25));
}

// Values in the origin currency fill the origin fields and the rate; in reais the plain ones.
TEST_F(ImportadorVendaServidor, ValoresNaMoedaDeOrigemOuEmReais)
{
    struct Caso
    {
        const char* nome;
        const char* moeda;
        const char* documento;
        const char* valor;
        const char* valorOrigem;
        const char* cambio;
    };
    // With USD, 1000.00 at 5.25 gives 5250.00 and both the origin value and the rate are stored.
    // With BRL the 5.25 given below is not used: the value stays 1000.00 and the rate is 1.
    const Caso casos[] = {{"dolar", "USD", "EXT-USD", "5250.00", "1000.00", "5.250000"},
                          {"reais", "BRL", "EXT-BRL", "1000.00", "1000.00", "1.000000"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TVendaTeste t;
        novaVenda(t, pagante, QDate(2026, 12, 3));
        auto vo = venda(c.documento);
        vo->Produtos.front()->MoedaOrigem = QString::fromLatin1(c.moeda);
        vo->Produtos.front()->Cambio = 5.25;
        TImportadorVenda::Processar(*vo, t.v(), eventos(t));
        EXPECT_EQ(salvo("cambio_operadora::numeric(19,6)", c.documento), QString::fromLatin1(c.cambio));
        // The subquery refers to the outer vendas_produtos row that salvo() selects from, and its
        // parentheses let the added ::text cast apply to the whole of it.
        const QByteArray passageiro = "(SELECT string_agg(p.valor::numeric(19,2) || '/' || p.valor_moeda_origem::numeric(19,2) || '/' || "
                                      "p.taxa_rav_moeda_origem::numeric(19,2), ',') FROM vendas_produtos_passageiros p WHERE "
                                      "p.vendas_produtos_id = vendas_produtos.vendas_produtos_id)";
        const QString esperado = QString::fromLatin1(c.valor) + u"/"_s + QString::fromLatin1(c.valorOrigem) + u"/"_s +
                                 u"50.00"_s;
        EXPECT_EQ(salvo(passageiro, c.documento), esperado);
    }
}

// Card payments gather per authorisation after the loop; a refusal at the first product adds none.
TEST_F(ImportadorVendaServidor, PagamentosCartaoPorAutorizacao)
{
    struct Caso
    {
        const char* nome;
        QList<bool> respostas;
        int pagamentos;
        const char* total;
        int linhasSalvas;
    };
    // In the first case 300 and 400 share AUT-1 and become one payment of 700. The refusal cases
    // check that a run cut short adds no payment, even for a product already accepted.
    const Caso casos[] = {{"dois produtos, uma autorizacao", {}, 1, "700", 2},
                          {"recusa no primeiro produto", {false}, 0, "0", 0},
                          // The refusal ends the run: the first line stays applied, with no payment.
                          {"recusa no segundo produto", {true, false}, 0, "0", 1}};
    int rodada = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The fixture lives through all the cases, so its counter is set back by hand.
        confirmacoes = 0;
        // A document per round keeps the lines saved by earlier rounds out of this round's count.
        const QByteArray documento = "EXT-CARTAO-" + QByteArray::number(++rodada);
        TVendaTeste t;
        novaVenda(t, pagante, QDate(2026, 12, 3));
        auto vo = venda(documento.constData());
        adicionarProduto(*vo);
        cartao(*vo->Produtos[0], "AUT-1", "300");
        cartao(*vo->Produtos[1], "AUT-1", "400");
        TImportadorVenda::Processar(*vo, t.v(), eventos(t, c.respostas));
        ASSERT_EQ(pagamentosPendentes(t), c.pagamentos);
        // Selecting the constant 1 yields one "1" per saved line, "1,1" for two, so counting the
        // character counts the lines.
        EXPECT_EQ(salvo("1", documento.constData()).count(u'1'), c.linhasSalvas);
        if (c.pagamentos == 0)
            continue;
        TDmFinanceiroItemPagamento& pg = *t.v().DadosPagamento();
        EXPECT_EQ(pg.VALOR->AsCurrency(), psC(c.total));
        EXPECT_EQ(pg.PARCELAS->AsInteger(), 2);
        EXPECT_EQ(pg.cds->FieldByName(u"AUTORIZACAO_CARTAO"_s).AsString(), u"AUT-1"_s);
    }
    EXPECT_TRUE(cartoesNaoCadastrados.isEmpty());
}

// An air ticket writes its legs, its destination from them and the airline's code.
TEST_F(ImportadorVendaServidor, PassagemAereaComTrechos)
{
    TVendaTeste t;
    novaVenda(t, pagante, QDate(2026, 12, 3));
    // The sale is built by hand because venda() would add an "Outros" product next to the ticket.
    auto vo = std::make_unique<TVendaVO>();
    vo->Documento = u"EXT-AEREO"_s;
    vo->Data = QDate(2026, 11, 25);
    vo->Pagante.PessoaID = pagante;
    TProdutoAereo& aereo = vo->AdicionarProduto<TProdutoAereo>();
    aereo.Fornecedor.PessoaID = valorDemo("SELECT md5('fornecedor-aerea-rota-sul')::uuid::text");
    aereo.Fornecedor.Identificador = u"RSL"_s;
    aereo.DataInicial = QDateTime(QDate(2027, 3, 1), QTime(9, 15));
    const struct { const char* origem; const char* destino; int dia; } trechos[] = {{"GRU", "MIA", 1}, {"MIA", "GRU", 9}};
    for (const auto& tr : trechos) {
        TTrecho& trecho = aereo.AdicionarTrecho();
        trecho.CodigoCiaAerea = u"RSL"_s;
        // The flights become 8101 and 8109. Each leg leaves at 09:15 on its day and arrives eight
        // hours later, at 17:15.
        trecho.NumeroVoo = 8100 + tr.dia;
        trecho.Origem = QString::fromLatin1(tr.origem);
        trecho.Destino = QString::fromLatin1(tr.destino);
        trecho.DataPartida = QDateTime(QDate(2027, 3, tr.dia), QTime(9, 15));
        trecho.DataChegada = trecho.DataPartida.addSecs(8 * 3600);
        trecho.Classe = u"Y"_s;
    }
    aereo.AdicionarPassageiro(u"Carla Externa"_s, u"PAX-C"_s).PessoaID = vendaSrvPessoa("Carla Externa");
    TImportadorVenda::Processar(*vo, t.v(), eventos(t));
    EXPECT_EQ(t.p("CODIGO_CIA_AEREA").AsString(), u"RSL"_s);
    // No destination was set on the product, so the value stored here comes from the legs, which
    // go to MIA and back.
    EXPECT_EQ(salvo("destino", "EXT-AEREO"), u"Internacional"_s);
    EXPECT_EQ(valorDemo("SELECT string_agg(t.origem || '-' || t.destino, ',' ORDER BY t.saida) FROM trecho_aereo t JOIN "
                        "vendas_produtos vp ON vp.vendas_produtos_id = t.vendas_produtos_id WHERE vp.documento = 'EXT-AEREO'"),
              u"GRU-MIA,MIA-GRU"_s);
}

// A card the payer has not registered is reported and the payment kept without card data.
TEST_F(ImportadorVendaServidor, CartaoNaoCadastradoAvisadoEPagamentoMantido)
{
    TVendaTeste t;
    novaVenda(t, pagante, QDate(2026, 12, 3));
    auto vo = venda("EXT-CARTAO-DESCONHECIDO");
    cartao(*vo->Produtos[0], "AUT-9", "250");
    // The cast holds because cartao() has just added a TPagamentoCartao as the product's first
    // payment.
    static_cast<TPagamentoCartao&>(*vo->Produtos[0]->Pagamentos[0]).CartaoNumero = u"4111111111111111"_s;
    TImportadorVenda::Processar(*vo, t.v(), eventos(t));
    EXPECT_EQ(cartoesNaoCadastrados, QStringList{u"O cartão ************1111 não foi encontrado no cadastro do pagante e "
                                                 "não será vinculado a forma de pagamento."_s});
    ASSERT_EQ(pagamentosPendentes(t), 1);
    TDmFinanceiroItemPagamento& pg = *t.v().DadosPagamento();
    EXPECT_EQ(pg.VALOR->AsCurrency(), psC("250"));
    // An empty OPERADORA shows that no card was linked, and the update that follows must still be
    // accepted without errors.
    EXPECT_TRUE(pg.cds->FieldByName(u"OPERADORA"_s).AsString().isEmpty());
    EXPECT_EQ(t.v().ApplyUpdates(), 0);
}

// A line the server refuses is cancelled and the next product follows.
TEST_F(ImportadorVendaServidor, LinhaRecusadaPeloServidorECancelada)
{
    TVendaTeste t;
    novaVenda(t, pagante, QDate(2026, 12, 3));
    auto vo = venda("EXT-RECUSA");
    adicionarProduto(*vo);
    const QString efemero = vendaSrvPessoa("Operadora que sai do cadastro", "J");
    vo->Produtos[0]->Fornecedor.PessoaID = efemero;
    TEventosImportador ev = eventos(t);
    // The original callback is copied into the new one before ev.ConfirmarProduto is replaced, so
    // the wrapper calls the old function and not itself.
    ev.ConfirmarProduto = [&, confirmar = ev.ConfirmarProduto] {
        // The first line's supply leaves the register before the line reaches the server.
        if (confirmacoes == 0)
            valorDemo("WITH f AS (DELETE FROM fornecimento WHERE fornecedor_id = '" + efemero.toUtf8() +
                      "' RETURNING 1) SELECT count(*) FROM f");
        return confirmar();
    };
    TImportadorVenda::Processar(*vo, t.v(), ev);
    // Two confirmations show that a refusal by the server, unlike one by the user, does not end
    // the run.
    EXPECT_EQ(confirmacoes, 2);
    EXPECT_EQ(salvo("fornecedor_id", "EXT-RECUSA"), operadora);
    EXPECT_EQ(t.v().cdsVendasProdutos->RecordCount(), 1);
}

} // namespace
