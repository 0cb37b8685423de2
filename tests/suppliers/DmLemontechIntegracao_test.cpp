// The import of the self-booking service's travel requests on the local server: every folder
// data/lemontech-import/<case>/ holds the answer the peer serves (answer.xml), the rows listed
// for the day (expected-rows.json) and the sale the first row becomes (expected-sale.json: its
// products in import order with their legs and passengers, and the card payments). The sale is
// then saved and its rows read back. ZINVO_GRAVAR_ESPERADOS=1 writes the expected files.
#include "CasosFornecedor.h"
#include "DadosLemontech.h"
#include "IntegracaoTeste.h"
#include "ParLemontech.h"

#include "imports/DmPessoaIntegracaoDataClient.h"
#include "registers/ProdutoConsts.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "suppliers/DmLemontechIntegracao.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

std::string txt(const QString& s) { return s.toStdString(); }

// Rows as the query screen lists them.
json linhasListadas(TDmLemontechIntegracao& dm)
{
    // The json alias is the ordered variant of the library, so keys keep the order in which they
    // are written here. Moving a key changes what is handed to the comparison with the expected
    // file.
    json r = json::array();
    TDataSetHelper::ForEach(*dm.cdsVendas, [&] {
        r.push_back({{"Documento", txt(dm.VendasDocumento->AsString())},
                     {"XmlIndex", dm.VendasXmlIndex->AsInteger()},
                     {"Passageiro", txt(dm.VendasPassageiro->AsString())},
                     {"Data", txt(dm.VendasData->AsDate().toString(Qt::ISODate))},
                     {"Localizador", txt(dm.cdsVendasLocalizador->AsString())},
                     {"Status", dm.VendasStatus->AsInteger()}});
    });
    return r;
}

// The name of a person field's person; empty without one.
std::string nomePessoa(TField& f)
{
    // The result is compared by name because SetUpImportacao inserts persons without giving an id;
    // the database assigns it, so it cannot stand in a fixed expected file.
    return f.IsNull() ? std::string() : txt(valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + f.AsString().toUtf8() + "'"));
}

// Seconds are cut, not rounded: 15:20:45 becomes T15:20. A null field gives an empty string, which
// keeps a leg without a time apart from one at midnight, written T00:00.
std::string dataHora(TField& f) { return f.IsNull() ? std::string() : txt(f.AsDateTime().toString(u"yyyy-MM-dd'T'HH:mm"_s)); }

// The sale's products in memory, in the order they were added.
json vendaImportada(TDmBaseVendaClient& v)
{
    json produtos = json::array();
    // Passengers and legs are collected inside the step of each product, because their datasets
    // are expected to follow the product the cursor stands on. Read after the loop, they could no
    // longer be told apart by product.
    TDataSetHelper::ForEachSemFiltro(*v.cdsVendasProdutos, [&] {
        const auto p = [&](const char* n) -> TField& { return v.cdsVendasProdutos->FieldByName(QString::fromLatin1(n)); };
        json pax = json::array();
        TQueryDataSet& ps = *v.Produto()->FPassageiro->cds;
        TDataSetHelper::ForEach(ps, [&] {
            const auto f = [&](const char* n) -> TField& { return ps.FieldByName(QString::fromLatin1(n)); };
            // Amounts are written as text with two decimals, so the comparison is between decimal
            // strings and not between floating-point JSON numbers.
            pax.push_back({{"NOME_EMISSAO", txt(f("NOME_EMISSAO").AsString())}, {"DOCUMENTO", txt(f("DOCUMENTO").AsString())},
                           {"CENTRO_CUSTO", txt(f("CENTRO_CUSTO").AsString())}, {"VALOR", txt(f("VALOR").AsCurrency().toString(2))},
                           {"TAXA1", txt(f("TAXA1").AsCurrency().toString(2))}, {"TAXA_DU", txt(f("TAXA_DU").AsCurrency().toString(2))},
                           {"FEE_AGENCIA", txt(f("FEE_AGENCIA").AsCurrency().toString(2))},
                           {"INTEGRACAO_PESSOA_ID", txt(f("INTEGRACAO_PESSOA_ID").AsString())}});
        });
        json trechos = json::array();
        TQueryDataSet& ts = *v.TrechoAereo()->cds;
        TDataSetHelper::ForEach(ts, [&] {
            const auto f = [&](const char* n) -> TField& { return ts.FieldByName(QString::fromLatin1(n)); };
            trechos.push_back({{"VOO_NUMERO", f("VOO_NUMERO").AsInteger()}, {"ORIGEM", txt(f("ORIGEM").AsString())},
                               {"DESTINO", txt(f("DESTINO").AsString())}, {"SAIDA", dataHora(f("SAIDA"))},
                               {"CHEGADA", dataHora(f("CHEGADA"))}, {"CODIGO_CIA_AEREA", txt(f("CODIGO_CIA_AEREA").AsString())},
                               {"CLASSE", txt(f("CLASSE").AsString())}});
        });
        // The word is chosen by elimination: a product that is neither hotel nor car rental is
        // written as "aereo", whatever its id. A case with a further kind of product needs its own
        // branch here, or the expected file will call it a flight.
        const QString produto = p("PRODUTO_ID").AsString();
        produtos.push_back({{"TIPO", produto == QLatin1String(ProdutoConsts::Hotel) ? "hotel"
                                     : produto == QLatin1String(ProdutoConsts::LocacaoVeiculo) ? "carro" : "aereo"},
                            {"DOCUMENTO", txt(p("DOCUMENTO").AsString())}, {"NUMERO_EXTERNO", txt(p("NUMERO_EXTERNO").AsString())},
                            {"DESCRICAO", txt(p("DESCRICAO").AsString())}, {"CODIGO_CIA_AEREA", txt(p("CODIGO_CIA_AEREA").AsString())},
                            {"DATA_EMISSAO", txt(p("DATA_EMISSAO").AsDate().toString(Qt::ISODate))},
                            {"DATA_INICIO", txt(p("DATA_INICIO").AsDate().toString(Qt::ISODate))},
                            {"DATA_FIM", txt(p("DATA_FIM").AsDate().toString(Qt::ISODate))}, {"DIARIAS", p("DIARIAS").AsInteger()},
                            {"TIPO_ACOMODACAO", txt(p("TIPO_ACOMODACAO").AsString())},
                            {"LOCAL_RETIRADA", txt(p("LOCAL_RETIRADA").AsString())},
                            {"LOCAL_DEVOLUCAO", txt(p("LOCAL_DEVOLUCAO").AsString())},
                            {"INTEGRACAO_PESSOA_REPRES_ID", txt(p("INTEGRACAO_PESSOA_REPRES_ID").AsString())},
                            {"FORNECEDOR", nomePessoa(p("FORNECEDOR_ID"))}, {"REPRESENTANTE", nomePessoa(p("REPRESENTANTE_ID"))},
                            {"trechos", trechos}, {"passageiros", pax}});
    });
    json pagamentos = json::array();
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    // The payment dataset may still be closed at this point. It is then not walked, and
    // "pagamentos" stays in the result as an empty array instead of being left out.
    if (pg.cds->Active())
        TDataSetHelper::ForEachSemFiltro(*pg.cds, [&] {
            pagamentos.push_back({{"VALOR", txt(pg.VALOR->AsCurrency().toString(2))}, {"PARCELAS", pg.PARCELAS->AsInteger()},
                                  {"AUTORIZACAO_CARTAO", txt(pg.cds->FieldByName(u"AUTORIZACAO_CARTAO"_s).AsString())}});
        });
    return {{"produtos", produtos}, {"pagamentos", pagamentos}};
}

// Fixture of the tests below. SetUpImportacao prepares the database and the settings of the
// service, modulo() builds an import module aimed at the peer, and the callbacks it installs read
// and fill the fields at the end. The module must therefore not outlive the fixture.
class LemontechImportacao : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        TWebServiceUtils::DefinirAutoridades(AutoridadeLemontech().pem);
        // The root is static state shared by the whole process, so it is set before a request is
        // built and cleared again in TearDown. ConsultaPorDiaOuPorNumero compares the namespace of
        // the request and depends on it.
        Lemontech::TNamespacesLemontech::DefinirRaiz(QString::fromLatin1(TParLemontech::Raiz));
        integracao = integracaoTeste();
        pagante = vendaSrvPessoa("Cliente corporativo");
        // This is the one client code the set-up links to the payer; an answer with another code
        // starts without a link made here.
        vinculoTeste(integracao, u"CLI-9"_s, pagante);
        // The supplies the user picks in the product form for hotels and cars.
        for (const char* produto : {ProdutoConsts::Hotel, ProdutoConsts::LocacaoVeiculo})
            fornecimentos[QString::fromLatin1(produto)] = FornecimentoOperadoraTeste(produto);
        // Air tickets use the initial supply of the integration helper, while hotels and cars use
        // an operator supply made for each product in the loop above.
        fornecimentos[QString::fromLatin1(ProdutoConsts::PassagemAerea)] = TIntegracaoTeste::FornecimentoInicial();
        // The hotel of the answers and the consolidator are the only persons of their codes.
        valorDemo("WITH u AS (UPDATE pessoa SET codigo = -codigo WHERE codigo IN (424242, 315) RETURNING 1) SELECT count(*) FROM u");
        // The update above must run first: it moves earlier holders of the code out of the way
        // without deleting them, 424242 becoming -424242. Its outer count gives valorDemo a value
        // to read, as RETURNING does in the two inserts.
        valorDemo("INSERT INTO pessoa (nome, tipo, codigo) VALUES ('Hotel do código 424242', 'J', 424242) RETURNING pessoa_id");
        valorDemo("INSERT INTO pessoa (nome, tipo, codigo) VALUES ('Consolidadora do código 315', 'J', 315) RETURNING pessoa_id");
    }
    // The namespace root is cleared before the base class tears down; left in place, it would
    // carry over to tests that run later in the same process.
    void TearDown() override
    {
        Lemontech::TNamespacesLemontech::DefinirRaiz(QString());
        TImportacaoServidorTeste::TearDown();
    }

    // Builds a module for the sale in t, with the peer's own address and credentials, and answers
    // in the user's place. SetUpImportacao must have run, since the integration, the payer and the
    // supplies are taken from the fixture.
    std::unique_ptr<TDmLemontechIntegracao> modulo(TVendaTeste& t)
    {
        std::unique_ptr<TDmLemontechIntegracao> dm = ModuloImportacaoTeste<TDmLemontechIntegracao>(t);
        dm->IntegracaoID = integracao;
        dm->URL = par.endereco();
        dm->Usuario = QString::fromStdString(par.Usuario);
        dm->Senha = QString::fromStdString(par.Senha);
        dm->DadosAdicionais = u"{\"api_key\":\"%1\"}"_s.arg(QString::fromStdString(par.Chave));
        // The callbacks hold the plain pointer because dm is moved out to the caller on return.
        // The object itself does not move, so the pointer stays good as long as the caller keeps
        // the module.
        TDmLemontechIntegracao* m = dm.get();
        RespostasImportacaoTeste(*m, pagante, u"Cliente corporativo"_s);
        // The user completes what the booking does not say, and confirms.
        m->OnEditarProduto = [m, this] {
            TQueryDataSet& linhas = *m->Venda->cdsVendasProdutos;
            // A row that is already being inserted or edited stays in that state; a row that is
            // merely being browsed has to enter edit mode before its fields can be set.
            if (linhas.State() == TDataSetState::dsBrowse)
                linhas.Edit();
            TField& fornecimento = linhas.FieldByName(u"FORNECIMENTO_ID"_s);
            // A supply the import has already set is kept. For a product id missing from the map,
            // value() gives an empty string, so a new kind of product in the case data also needs
            // an entry in SetUpImportacao.
            if (fornecimento.IsNull())
                fornecimento.setAsString(fornecimentos.value(linhas.FieldByName(u"PRODUTO_ID"_s).AsString()));
            // The fixed date fills a gap only. When 2026-04-01 turns up as DATA_INICIO in an
            // expected sale, it may come from here and not from the answer of the peer.
            if (linhas.FieldByName(u"DATA_INICIO"_s).IsNull())
                linhas.FieldByName(u"DATA_INICIO"_s).setAsDate(QDate(2026, 4, 1));
            // The row is posted before the callback returns true, which stands for the user's
            // confirmation, so that vendaImportada later reads the completed values.
            linhas.Post();
            return true;
        };
        m->OnAlerta = [this](const QString& s) { alertas << s; };
        return dm;
    }

    TParLemontech par{AutoridadeLemontech().ac};
    QString integracao, pagante;
    QHash<QString, QString> fornecimentos;
    QStringList alertas;
};

class LemontechImportacaoCasos : public LemontechImportacao, public testing::WithParamInterface<std::string>
{
};

TEST_P(LemontechImportacaoCasos, ListaImportaGravaERelê)
{
    const QString caso = u"lemontech-import/"_s + QString::fromStdString(GetParam());
    par.responder(LerDadoTeste(caso + u"/answer.xml"_s).toStdString());
    TVendaTeste t;
    // No payer is given here, unlike in the other tests, so "pagante_vinculado" shows whether the
    // import itself put the linked person into the sale.
    importacaoNovaVenda(t, QString(), QDate(2026, 3, 10));
    auto dm = modulo(t);
    const QDateTime dia(QDate(2026, 3, 14), QTime(15, 20));
    dm->ConsultarVendas(dia, dia);
    CompararOuGravarDado(caso + u"/expected-rows.json"_s, linhasListadas(*dm));
    // First and Importar work on a current row, so an empty listing ends the test here.
    ASSERT_FALSE(dm->cdsVendas->IsEmpty());
    dm->cdsVendas->First();
    dm->Importar();
    json venda = vendaImportada(t.v());
    venda["pagante_vinculado"] = t.v().PAGANTE_ID->AsString() == pagante;
    venda["alertas"] = alertas.size();
    // The payer's link to the request's client is recorded after the question.
    const QString cliente = dm->Resposta().solicitacao.value(0).codigoCliente.valor();
    // With no request, value(0) gives a default one and the code is empty. The key is then left
    // out, and the expected file must lack it too.
    if (!cliente.isEmpty())
        venda["vinculo_cliente"] = vinculoGravado(integracao, cliente) == t.v().PAGANTE_ID->AsString();
    CompararOuGravarDado(caso + u"/expected-sale.json"_s, venda);

    // Saved, every product's passengers and legs are read back from the server.
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    const QString vendaID = t.v().cdsVendas->FieldByName(u"ID"_s).AsString();
    for (const json& p : venda["produtos"]) {
        // The literal goes into the queries without further quotes, since FormatarTexto already
        // renders it as SQL text. The document also has to be unique within the sale: two products
        // sharing one would be counted together below.
        const QByteArray doc = TSQLUtils::FormatarTexto(QString::fromStdString(p["DOCUMENTO"].get<std::string>())).toUtf8();
        const QByteArray onde = "FROM vendas_produtos vp WHERE vp.vendas_id = '" + vendaID.toUtf8() + "' AND vp.documento = " + doc;
        SCOPED_TRACE(p["DOCUMENTO"].get<std::string>());
        Currency soma;
        // Only VALOR is added up, without taxes or fees. Passengers of 100.50 and 49.50 give
        // 150.00, which the query matches through its numeric(19,2) cast; with no passengers both
        // sides come to 0.00.
        for (const json& x : p["passageiros"])
            soma += *Currency::parse(QString::fromStdString(x["VALOR"].get<std::string>()));
        EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos_passageiros x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                            "WHERE vp.vendas_id = '" + vendaID.toUtf8() + "' AND vp.documento = " + doc),
                  QString::number(p["passageiros"].size()));
        EXPECT_EQ(valorDemo("SELECT coalesce(sum(x.valor), 0)::numeric(19,2)::text FROM vendas_produtos_passageiros x JOIN vendas_produtos vp "
                            "USING (vendas_produtos_id) WHERE vp.vendas_id = '" + vendaID.toUtf8() + "' AND vp.documento = " + doc),
                  soma.toString(2));
        EXPECT_EQ(valorDemo("SELECT count(*) FROM trecho_aereo x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                            "WHERE vp.vendas_id = '" + vendaID.toUtf8() + "' AND vp.documento = " + doc),
                  QString::number(p["trechos"].size()));
        EXPECT_EQ(valorDemo("SELECT coalesce(max(vp.numero_externo), '') " + onde),
                  QString::fromStdString(p["NUMERO_EXTERNO"].get<std::string>()));
    }
}

// The parameter list is built from the case folders when the tests are registered, so adding a
// folder adds a test without a change here.
INSTANTIATE_TEST_SUITE_P(Casos, LemontechImportacaoCasos, testing::ValuesIn(CasosDadoTeste(u"lemontech-import"_s)),
                         NomeCasoDadoTeste);

// By day: the day's bounds, the page and its size; by number: that number alone.
TEST_F(LemontechImportacao, ConsultaPorDiaOuPorNumero)
{
    par.responder(RespostaLemontechTeste("sem-solicitacao").toStdString());
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2026, 3, 10));
    auto dm = modulo(t);
    // The value is sent as registroInicial, so it is the position of the first record and not a
    // page number: with 50 records a page, 51 opens the second page.
    dm->Pagina = 51;
    const QDateTime dia(QDate(2026, 3, 14), QTime(15, 20));
    dm->ConsultarVendas(dia, dia);
    dm->NumeroSV = 1234;
    dm->ConsultarVendas(dia, dia);
    const auto pedidos = par.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    const std::string& porDia = pedidos[0].Corpo;
    EXPECT_NE(porDia.find("<dataInicial>2026-03-14T00:00:00.000"), std::string::npos) << porDia;
    // The closing tag is left out of the searched text, so what may follow the milliseconds is not
    // checked. The time 15:20 passed in must be gone, replaced by the bounds of the day.
    EXPECT_NE(porDia.find("<dataFinal>2026-03-14T23:59:59.999"), std::string::npos) << porDia;
    EXPECT_NE(porDia.find("<registroInicial>51</registroInicial><quantidadeRegistros>50</quantidadeRegistros>"), std::string::npos);
    EXPECT_EQ(porDia.find("idSolicitacaoRef"), std::string::npos);
    const std::string& porNumero = pedidos[1].Corpo;
    // The element is matched from its opening to its closing tag, which proves that neither the
    // dates nor the page go along, although both are still set on the module.
    EXPECT_NE(porNumero.find("<ns1:pesquisarSolicitacao xmlns:ns1=\"http://lemontech.teste/selfbooking/wsselfbooking/services\">"
                             "<idSolicitacaoRef>1234</idSolicitacaoRef></ns1:pesquisarSolicitacao>"),
              std::string::npos)
        << porNumero;
}

TEST_F(LemontechImportacao, FalhasDaConsultaEDoPedido)
{
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2026, 3, 10));
    auto dm = modulo(t);
    const QDateTime dia(QDate(2026, 3, 14), QTime(0, 0));
    // Success gives an empty string, so a query that unexpectedly passes fails the comparison of
    // the message as well.
    const auto mensagem = [&] {
        try {
            dm->ConsultarVendas(dia, dia);
        } catch (const Exception& e) {
            return e.message();
        }
        return QString();
    };
    par.responder(RespostaLemontechTeste("erro-com-mensagem").toStdString());
    EXPECT_EQ(mensagem(), u"Falha ao consultar vendas: Usuário sem permissão para pesquisar solicitações."_s);
    EXPECT_TRUE(dm->cdsVendas->IsEmpty());
    par.falha("Chave de cliente inválida");
    EXPECT_EQ(mensagem(), u"Erro na chamada ao web service: \r\n\r\nChave de cliente inválida"_s);
    // The program's time-out holds on the import's caller, whose node hands the answers on.
    TWebServiceUtils::DefinirTempoResposta(1000);
    // The peer waits 2500 ms against a limit of 1000 ms, so the call ends before the answer comes.
    // Only the start of the message is compared.
    par.atrasar(2500);
    EXPECT_TRUE(mensagem().startsWith(u"Erro na chamada ao web service: \r\n\r\n"_s));
    // The limit is shared by the process; left at one second, it would also hold for the queries
    // that follow.
    TWebServiceUtils::DefinirTempoResposta(0);
    // A wrong key reaches the service as it is and is refused inside a regular answer.
    dm->DadosAdicionais = u"{\"api_key\":\"outra\"}"_s;
    par.responder(RespostaLemontechTeste("sem-solicitacao").toStdString());
    EXPECT_EQ(mensagem(), u"Falha ao consultar vendas: Acesso negado"_s);

    // A request without bookings imports nothing.
    dm->DadosAdicionais = u"{\"api_key\":\"%1\"}"_s.arg(QString::fromStdString(par.Chave));
    par.responder(RespostaLemontechTeste("tres-com-cancelada").toStdString());
    dm->ConsultarVendas(dia, dia);
    ASSERT_EQ(dm->cdsVendas->RecordCount(), 2);
    dm->cdsVendas->First();
    try {
        dm->Importar();
        // Reached only when Importar returns normally. An exception of another type is not caught
        // here and fails the test too.
        ADD_FAILURE() << "importou";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Nenhum produto disponível para importação."_s);
    }
    EXPECT_TRUE(t.v().cdsVendasProdutos->IsEmpty());
}

} // namespace
