// The import of Schultz Turismo's orders through its loopback SOAP 1.2 peer, on the local server:
// every folder data/schultz/<case>/ holds the order document the peer answers for the day
// (answer.xml), the rows listed (expected-rows.json) and what the first row becomes
// (expected-sale.json: the products of its plans with their passengers, the commission and
// supplier each had in the product form, the card payments; {"erro": message} for a query or import that fails;
// {"vazio": message} when nothing is listed); a sale imported without error is then saved and
// its products and passengers counted on the server. ZINVO_GRAVAR_ESPERADOS=1 writes the
// expected files of a new case, to be checked by eye.
#include "DadosLemontech.h"
#include "FormsTestSupport.h"
#include "CasosFornecedor.h"
#include "IntegracaoTeste.h"
#include "ParSchultz.h"

#include "data/ParamManager.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "imports/ui/FormBaseIntegracaoAereo.h"
#include "imports/IntegracaoManager.h"
#include "imports/ZinvoAPIIntegracoes.h"
#include "nfse/WebServiceUtils.h"
#include "platform/SiLogger.h"
#include "registers/ProdutoConsts.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "suppliers/DmSchultzTurismoIntegracao.h"
#include "suppliers/RegistrarSuppliers.h"
#include "suppliers/SchultzTurismoIntegracao.h"
#include "suppliers/SchultzWS.h"

#include <QLabel>
#include <QTest>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

std::string txtSchultz(const QString& s) { return s.toStdString(); }

// A valid CPF that the fixtures name: its person is registered once.
constexpr const char* kCpfSchultz = "52998224725";
// The id travels through the whole import: modulo() puts it in the module's settings, the request
// test expects it back as idWS, and the log test searches the log for it. It has to be a text that
// nothing else in the log would contain.
constexpr const char* kAgenciaSchultz = "AG-5521";

// Takes the rows in dataset order through the module's own field objects, which follow the current
// record, so the values belong to whichever row the loop stands on. Starting from json::array()
// makes an empty listing compare as [] and not as null.
json linhasSchultz(TDmSchultzTurismoIntegracao& dm)
{
    json r = json::array();
    TDataSetHelper::ForEach(*dm.cdsVendas, [&] {
        r.push_back({{"Documento", txtSchultz(dm.VendasDocumento->AsString())},
                     {"XmlIndex", dm.VendasXmlIndex->AsInteger()},
                     {"Passageiro", txtSchultz(dm.VendasPassageiro->AsString())},
                     {"Data", txtSchultz(dm.VendasData->AsDate().toString(Qt::ISODate))}});
    });
    return r;
}

// Turns the imported sale into the JSON kept in expected-sale.json. It reads the client datasets
// and not the server, apart from the CPF lookup, so it can run before the sale is saved.
json vendaSchultz(TDmBaseVendaClient& v)
{
    json produtos = json::array();
    TDataSetHelper::ForEachSemFiltro(*v.cdsVendasProdutos, [&] {
        // The field is looked up again at each call and read from the current product, so one
        // short lambda serves all the rows of the loop.
        const auto p = [&](const char* n) -> TField& { return v.cdsVendasProdutos->FieldByName(QString::fromLatin1(n)); };
        json pax = json::array();
        // The passenger dataset is walked inside the product loop because it holds the passengers
        // of the current product. Read after the loop it would give those of one product at most.
        TQueryDataSet& ps = *v.Produto()->FPassageiro->cds;
        TDataSetHelper::ForEach(ps, [&] {
            const auto f = [&](const char* n) -> TField& { return ps.FieldByName(QString::fromLatin1(n)); };
            json x = {{"NOME_EMISSAO", txtSchultz(f("NOME_EMISSAO").AsString())}, {"DOCUMENTO", txtSchultz(f("DOCUMENTO").AsString())},
                      {"INTEGRACAO_PESSOA_ID", txtSchultz(f("INTEGRACAO_PESSOA_ID").AsString())}};
            // Amounts are stored as text, which keeps the comparison exact and free of binary
            // rounding.
            for (const char* n : {"VALOR", "VALOR_MOEDA_ORIGEM", "TAXA1"})
                x[n] = txtSchultz(f(n).AsCurrency().toString(4));
            // The person found by the traveller's CPF, by its CPF: another run may have registered it.
            x["cpf_da_pessoa"] = f("PESSOA_ID").IsNull() ? std::string()
                                                         : txtSchultz(valorDemo("SELECT coalesce(cpf, '') FROM pessoa WHERE pessoa_id = '" +
                                                                                f("PESSOA_ID").AsString().toUtf8() + "'"));
            pax.push_back(x);
        });
        json produto = {{"PRODUTO_ID", txtSchultz(p("PRODUTO_ID").AsString())}};
        for (const char* n : {"DOCUMENTO", "DESCRICAO", "NOME_PACOTE", "MOEDA_ORIGEM"})
            produto[n] = txtSchultz(p(n).AsString());
        // A missing exchange rate becomes an empty text, so the expected file tells "no rate" from
        // a rate of zero.
        produto["CAMBIO_OPERADORA"] = p("CAMBIO_OPERADORA").IsNull() ? std::string() : txtSchultz(p("CAMBIO_OPERADORA").AsCurrency().toString(4));
        produto["TAXA_SERVICO"] = txtSchultz(p("TAXA_SERVICO").AsCurrency().toString(2));
        for (const char* n : {"DATA_EMISSAO", "DATA_INICIO", "DATA_FIM"})
            produto[n] = txtSchultz(p(n).AsDate().toString(Qt::ISODate));
        // ordered_json keeps keys in the order of insertion, so moving this line would also move
        // the key in the expected files that are written.
        produto["passageiros"] = pax;
        produtos.push_back(produto);
    });
    json pagamentos = json::array();
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    // The payment dataset may not have been opened by the import. A closed one is not walked, and
    // the sale then shows an empty payment list.
    if (pg.cds->Active())
        TDataSetHelper::ForEachSemFiltro(*pg.cds, [&] {
            pagamentos.push_back({{"VALOR", txtSchultz(pg.VALOR->AsCurrency().toString(2))}, {"PARCELAS", pg.PARCELAS->AsInteger()}});
        });
    return {{"produtos", produtos}, {"pagamentos", pagamentos}};
}

// Fixture of the Schultz tests: SetUpImportacao creates the people and supplies on the server, and
// modulo() joins a module to the peer and answers in place of the user. Google Test builds a new
// object for each test, so the peer's request list and the values noted in the product form start
// empty every time.
class SchultzImportacao : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        integracao = integracaoTeste();
        pagante = vendaSrvPessoa("Cliente Schultz");
        operadora = vendaSrvPessoa("Operadora Schultz", "J");
        // The person stays in the database between runs, so it is inserted only when absent. min()
        // reduces no match or several matches to one row, and coalesce turns no match into an
        // empty text, which is what isEmpty() tests.
        if (valorDemo("SELECT coalesce(min(pessoa_id), '') FROM pessoa WHERE cpf = '" + QByteArray(kCpfSchultz) + "'").isEmpty())
            valorDemo("INSERT INTO pessoa (nome, tipo, cpf) VALUES (" + TSQLUtils::FormatarTexto(nomeUnico("Viajante Schultz")).toUtf8() +
                                  ", 'F', '" + QByteArray(kCpfSchultz) + "') RETURNING pessoa_id");
        // One supply is prepared for each product listed here. A product outside this list would
        // get an empty supply from fornecimentos.value(), so a case with a new kind of product
        // needs its entry added.
        for (const char* produto : {ProdutoConsts::Hotel, ProdutoConsts::LocacaoVeiculo, ProdutoConsts::Outros, ProdutoConsts::Pacote})
            fornecimentos[QString::fromLatin1(produto)] = FornecimentoOperadoraTeste(produto);
    }
    // The default host is static and outlives the fixture. Without this reset, later tests would
    // keep the port of a peer that no longer exists.
    void TearDown() override
    {
        Schultz::TEnderecoSchultz::DefinirHostPadrao(QString());
        TImportacaoServidorTeste::TearDown();
    }

    // Builds a module configured for the peer and bound to the sale in t. Its callback captures
    // this fixture, so the module must not outlive the fixture or t; the tests declare t first,
    // and C++ destroys locals in reverse order.
    std::unique_ptr<TDmSchultzTurismoIntegracao> modulo(TVendaTeste& t)
    {
        std::unique_ptr<TDmSchultzTurismoIntegracao> dm = ModuloImportacaoTeste<TDmSchultzTurismoIntegracao>(t);
        dm->IntegracaoID = integracao;
        dm->NomeIntegracao = u"Schultz da agência"_s;
        dm->PessoaID = operadora;
        dm->URL = par.endereco();
        // The settings arrive as JSON text, here {"agency_id":"AG-5521"}. The key is the same one
        // the descriptor declares for its additional field.
        dm->DadosAdicionais = u"{\"agency_id\":\"%1\"}"_s.arg(QLatin1String(kAgenciaSchultz));
        // The callbacks capture a plain pointer because dm itself is moved out on return. The move
        // changes the owner and not the object's address, so m remains valid as long as the module
        // lives.
        TDmSchultzTurismoIntegracao* m = dm.get();
        RespostasImportacaoTeste(*m, pagante, u"Cliente Schultz"_s);
        // Plays the user in the product form: notes what the form received, fills in a supply if
        // there is none, posts the row and accepts it by returning true.
        m->OnEditarProduto = [m, this] {
            TQueryDataSet& linhas = *m->Venda->cdsVendasProdutos;
            // The row can arrive already being inserted or edited. Only one in browse state has to
            // be put into edit mode before a field is set.
            if (linhas.State() == TDataSetState::dsBrowse)
                linhas.Edit();
            // Supplier and commission are noted before the supply is set further down. Noted
            // afterwards, they would show the recomputed values and no longer what the import had
            // filled in.
            fornecedoresNaEdicao.push_back(linhas.FieldByName(u"FORNECEDOR_ID"_s).AsString() == operadora);
            comissoesNaEdicao.push_back(txtSchultz(linhas.FieldByName(u"VALOR_COMISSAO"_s).AsCurrency().toString(2)));
            TField& fornecimento = linhas.FieldByName(u"FORNECIMENTO_ID"_s);
            // A supply already chosen by the import is kept; the prepared one only fills a gap.
            if (fornecimento.IsNull())
                fornecimento.setAsString(fornecimentos.value(linhas.FieldByName(u"PRODUTO_ID"_s).AsString()));
            linhas.Post();
            return true;
        };
        // Warnings raised during the import are dropped, so they do not appear in the expected
        // files of this supplier.
        m->OnAlerta = [](const QString&) {};
        return dm;
    }

    TParSchultz par;
    QString integracao, pagante, operadora;
    // Maps the product id to the supply id given to a line that has none.
    QHash<QString, QString> fornecimentos;
    // As the product form receives each line: the supply chosen there recomputes both.
    json comissoesNaEdicao = json::array(), fornecedoresNaEdicao = json::array();
};

// Parameterised by the name of the case folder. It is a class of its own so that the TEST_F tests
// on the base fixture run without a parameter.
class SchultzImportacaoCasos : public SchultzImportacao, public testing::WithParamInterface<std::string>
{
};

// Follows one case through query, listing, import and saving. It ends in one of three shapes of
// venda: an error from the query or the import, an empty listing, or a full sale, and only the
// last goes on to the server.
TEST_P(SchultzImportacaoCasos, ListaImportaGravaEConta)
{
    const QString caso = u"schultz/"_s + QString::fromStdString(GetParam());
    // The answer has to be in place before ConsultarVendas, which calls the peer.
    par.resultado(LerDadoTeste(caso + u"/answer.xml"_s).toStdString());
    TVendaTeste t;
    importacaoNovaVenda(t, QString(), QDate(2024, 3, 5));
    auto dm = modulo(t);
    const QDateTime dia(QDate(2024, 3, 5), QTime(9, 0));
    json venda;
    const QString erroConsulta = MensagemDeErroTeste([&] { dm->ConsultarVendas(dia, dia); });
    // The rows are compared even when the query failed, so each case folder needs its
    // expected-rows.json.
    CompararOuGravarDado(caso + u"/expected-rows.json"_s, linhasSchultz(*dm));
    if (!erroConsulta.isEmpty()) {
        venda = {{"erro", txtSchultz(erroConsulta)}};
    } else if (dm->cdsVendas->IsEmpty()) {
        venda = {{"vazio", true}};
    } else {
        // Puts the cursor on the first row whatever the listing loop left behind, since
        // expected-sale.json describes that row.
        dm->cdsVendas->First();
        const QString erro = MensagemDeErroTeste([&] { dm->Importar(); });
        if (!erro.isEmpty()) {
            venda = {{"erro", txtSchultz(erro)}};
        } else {
            venda = vendaSchultz(t.v());
            // These lists are filled by OnEditarProduto while Importar runs, one entry for each
            // time the form is called, so they can only be read after it.
            venda["comissoes_na_edicao"] = comissoesNaEdicao;
            venda["fornecedor_da_configuracao_na_edicao"] = fornecedoresNaEdicao;
        }
    }
    CompararOuGravarDado(caso + u"/expected-sale.json"_s, venda);
    // Only an imported sale has the key "produtos". The error and empty cases have nothing to save
    // and end here.
    if (!venda.contains("produtos"))
        return;
    // Asserted, because the counts below mean nothing if the sale was not saved.
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    const QByteArray vendaID = t.v().cdsVendas->FieldByName(u"ID"_s).AsString().toUtf8();
    // The totals come from the sale just read and not from the expected file, so the counts
    // compare client with server. Two products with 2 and 1 passengers must give 2 product rows
    // and 3 passenger rows.
    size_t passageiros = 0;
    for (const json& p : venda["produtos"])
        passageiros += p["passageiros"].size();
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE vendas_id = '" + vendaID + "'"),
              QString::number(venda["produtos"].size()));
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos_passageiros x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::number(passageiros));
}

// The folders are listed when the tests are registered, so a new folder under data/schultz becomes
// a test with no change here.
INSTANTIATE_TEST_SUITE_P(Casos, SchultzImportacaoCasos, testing::ValuesIn(CasosDadoTeste(u"schultz"_s)),
                         NomeCasoDadoTeste);

// The request of one day: SOAP 1.2 with the operation's action, idSite 4, the agency and the day
// twice as dd/mm/yyyy (the peer refuses anything else).
TEST_F(SchultzImportacao, PedidoDeUmDiaComAcaoEArgumentos)
{
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    // The time of 15:30 must leave no trace: the request carries dates only.
    const QDateTime dia(QDate(2024, 3, 5), QTime(15, 30));
    EXPECT_EQ(MensagemDeErroTeste([&] { dm->ConsultarVendas(dia, dia); }), QString());
    // No answer was set, so this also fixes what the peer gives by default: a valid list without
    // orders.
    EXPECT_TRUE(dm->cdsVendas->IsEmpty());
    const auto pedidos = par.pedidos();
    // Asserted, since pedidos[0] is read in the next lines.
    ASSERT_EQ(pedidos.size(), 1u);
    // rfind with position 0 can only match at the start of the text, so this is a "begins with"
    // test and leaves room for further parameters after the charset.
    EXPECT_EQ(pedidos[0].TipoConteudo.rfind("application/soap+xml; charset=utf-8", 0), 0u) << pedidos[0].TipoConteudo;
    EXPECT_EQ(pedidos[0].SOAPAction, std::string(TParSchultz::Namespace) + "ConsultaPedidosPeriodo");
    // A vector of pairs compares the order and number of the arguments as well as their values. 5
    // March shows the day coming first: swapped, it would read 03/05/2024.
    const std::vector<std::pair<std::string, std::string>> esperados = {
        {"idSite", "4"}, {"idWS", kAgenciaSchultz}, {"DataInicio", "05/03/2024"}, {"DataFim", "05/03/2024"}};
    EXPECT_EQ(TParSchultz::argumentos(pedidos[0].Corpo), esperados);
}

// Only a result holding exactly one element is a document; anything else fails the call.
TEST_F(SchultzImportacao, ResultadoComUmSoElemento)
{
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    const QDateTime dia(QDate(2024, 3, 5), QTime(0, 0));
    // Failures of the call itself carry this prefix. A document that arrives and then turns out to
    // be something else is reported without it, as with "erro" below.
    const QString prefixo = u"Erro na chamada ao web service: \r\n\r\n"_s;
    // All queries go through the same module, so anything left over from one would show in the
    // next.
    const auto consultar = [&] { return MensagemDeErroTeste([&] { dm->ConsultarVendas(dia, dia); }); };
    const std::string pedido = "<Pedido><Voucher>77</Voucher><Status>Pedido</Status><Plano><DataEmissao>04/03/2024</DataEmissao>"
                               "<Viajante><Viajante>Ana Souza</Viajante></Viajante></Plano></Pedido>";
    // Line breaks and blanks around the single element do not count as content.
    par.resultado("\n  <PedidosAgencia>\n    " + pedido + "\n  </PedidosAgencia>\n");
    EXPECT_EQ(consultar(), QString());
    ASSERT_EQ(dm->cdsVendas->RecordCount(), 1);
    EXPECT_EQ(dm->VendasDocumento->AsString(), u"77"_s);
    // In turn: two elements, blanks only, text before the element, and an empty result. The good
    // query above left one row, so the IsEmpty check also proves that a failed query clears the
    // old listing.
    for (const std::string& outro : {"<PedidosAgencia>" + pedido + "</PedidosAgencia><Extra/>", std::string("  "),
                                     std::string("texto<PedidosAgencia/>"), std::string()}) {
        par.resultado(outro);
        EXPECT_EQ(consultar(), prefixo + u"O web service não retornou a lista de pedidos."_s) << outro;
        EXPECT_TRUE(dm->cdsVendas->IsEmpty());
    }
    par.semResultado();
    EXPECT_EQ(consultar(), prefixo + u"O web service não retornou a lista de pedidos."_s);
    // One element, so it passes the check on the result and is refused afterwards for its root
    // name.
    par.resultado("<erro/>");
    EXPECT_EQ(consultar(), u"O documento não é uma lista de pedidos: o elemento raiz é \"erro\"."_s);
    par.falha("Site inexistente");
    EXPECT_EQ(consultar(), prefixo + u"Site inexistente"_s);
    // Only the prefix is compared, leaving the rest of the message open.
    par.erro500("fora do ar");
    EXPECT_TRUE(consultar().startsWith(prefixo)) << consultar().toStdString();
}

// Without an agency id nothing is sent.
TEST_F(SchultzImportacao, SemIDDaAgenciaNadaEEnviado)
{
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    const QDateTime dia(QDate(2024, 3, 5), QTime(0, 0));
    // Three ways of having no id: the key is absent, its value is empty, or there are no settings
    // at all. All give the same message, which ends with the integration name set in modulo().
    for (const QString& dados : {u"{}"_s, u"{\"agency_id\":\"\"}"_s, QString()}) {
        dm->DadosAdicionais = dados;
        EXPECT_EQ(MensagemDeErroTeste([&] { dm->ConsultarVendas(dia, dia); }),
                  u"ID da agência não definido. Por favor, informe o ID da agência nas configurações da integração Schultz da agência."_s);
    }
    EXPECT_TRUE(par.pedidos().empty());
}

// An empty address reaches the service's default one, plain HTTP, with a warning in the log; the
// answer is logged, the agency's id is not.
TEST_F(SchultzImportacao, EnderecoVazioChegaAoPadrao)
{
    // Must come before the addresses are read and the query is made. TearDown undoes it.
    Schultz::TEnderecoSchultz::DefinirHostPadrao(u"127.0.0.1:%1"_s.arg(par.porta()));
    EXPECT_EQ(GetWSSoap()->HTTPRIO().Endereco(), par.endereco());
    EXPECT_EQ(GetWSSoap(true)->HTTPRIO().Endereco(), par.endereco());
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    dm->URL.clear();
    // The log goes to memory from here on, after the module is set up, so that the text can be
    // examined after the query.
    TSiLogger::instance().loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=512)"_s);
    const QDateTime dia(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(MensagemDeErroTeste([&] { dm->ConsultarVendas(dia, dia); }), QString());
    // The content is copied out before the next line takes the logger's connections away. The
    // logger is shared by the whole process, so it is switched off again for the tests that
    // follow.
    const QString registrado = QString::fromUtf8(TSiLogger::instance().memoryContent());
    TSiLogger::instance().setConnections(QString());
    TSiLogger::instance().setEnabled(false);
    EXPECT_EQ(par.pedidos().size(), 1u);
    EXPECT_TRUE(registrado.contains(u"Web service chamado sem TLS"_s)) << registrado.toStdString();
    EXPECT_TRUE(registrado.contains(u"Retorno WebService Schultz da agência: "_s)) << registrado.toStdString();
    EXPECT_TRUE(registrado.contains(u"<PedidosAgencia/>"_s));
    // The agency's id, its one credential, stays out of the log.
    EXPECT_TRUE(registrado.contains(u"<idWS>********</idWS>"_s)) << registrado.toStdString();
    EXPECT_FALSE(registrado.contains(QLatin1String(kAgenciaSchultz))) << registrado.toStdString();
}

// The descriptor's query screen over the module: a day without confirmed orders, and a
// configuration without the agency's id, each shown to the user.
TEST_F(SchultzImportacao, TelaDoDiaAvisaSemPedidosESemAgencia)
{
    QStringList alertas;
    // Answers each dialog with OK and keeps its title, or its message when the title is missing or
    // empty. Without an answer, a modal dialog would hold up the test.
    TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        const QString titulo = d.LabelTitulo() && !d.LabelTitulo()->text().isEmpty() ? d.LabelTitulo()->text()
                               : d.LabelMensagem()                                   ? d.LabelMensagem()->text()
                                                                                     : QString();
        alertas << titulo;
        return mrOk;
    });
    par.resultado(LerDadoTeste(u"schultz/status-nao-pedido/answer.xml"_s).toStdString());
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    // The descriptor names its form by text, so this ties that name to the class created below.
    ASSERT_EQ(TSchultzTurismoIntegracao().FormClass, u"TFormBaseIntegracaoAereo"_s);
    std::unique_ptr<TFormBaseIntegracaoAereo> form(TFormBaseCore::Criar<TFormBaseIntegracaoAereo>());
    // The module is handed over before show(), because opening the form is what starts the first
    // query.
    form->SetDataModule(dm.get());
    form->show();
    // Runs the event loop until a dialog was answered, for at most 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alertas.isEmpty(); }, 5000));
    EXPECT_EQ(alertas, QStringList{u"Nenhuma venda pendente de importação."_s});
    EXPECT_EQ(par.pedidos().size(), 1u);
    // Emptied so that the second wait does not end at once on the first message.
    alertas.clear();
    dm->DadosAdicionais = u"{}"_s;
    // A new day queries again.
    form->EditData()->setData(QDate(2024, 3, 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alertas.isEmpty(); }, 5000));
    ASSERT_EQ(alertas.size(), 1) << alertas.join(u" / "_s).toStdString();
    EXPECT_TRUE(alertas[0].startsWith(u"ID da agência não definido."_s)) << alertas[0].toStdString();
    // Still the one request of the first day: the query without an agency stopped before reaching
    // the peer.
    EXPECT_EQ(par.pedidos().size(), 1u);
    form.reset();
}

TEST(SchultzTurismoIntegracao, DescritorRegistradoEmQuartoSemLoginPorUsuario)
{
    TSchultzTurismoIntegracao d;
    EXPECT_EQ(d.FornecedorID(), u"d342cd95-9273-4ea6-b45c-f128bd89967e"_s);
    EXPECT_EQ(d.Nome(), u"Schultz Turismo"_s);
    EXPECT_EQ(d.DmIntegracaoClass, u"TDmSchultzTurismoIntegracao"_s);
    // Asserted, because both entries are then read by index.
    ASSERT_EQ(d.TelaCadastroIntegracao.CamposAdicionais.size(), 2u);
    const TCampoAdicional& url = d.TelaCadastroIntegracao.CamposAdicionais[0];
    EXPECT_EQ(url.Nome, u"url_ws"_s);
    EXPECT_EQ(url.Descricao, u"URL Webservice"_s);
    EXPECT_EQ(url.ValorPadrao, Schultz::TEnderecoSchultz::EnderecoPadrao());
    EXPECT_TRUE(url.ValorPadrao.startsWith(u"http://"_s));
    EXPECT_TRUE(url.ValorPadrao.endsWith(u"/webservice/ws.asmx"_s));
    const TCampoAdicional& agencia = d.TelaCadastroIntegracao.CamposAdicionais[1];
    EXPECT_EQ(agencia.Nome, u"agency_id"_s);
    EXPECT_EQ(agencia.Descricao, u"ID Agência"_s);
    EXPECT_EQ(agencia.ValorPadrao, QString());
    EXPECT_EQ(d.TelaCadastroIntegracao.URIAjuda, u"460-integracao-schultz-turismo"_s);
    // Position 3 counts from zero, so the descriptor is fourth in the list.
    EXPECT_EQ(TIntegracoesNativas::Nomes().indexOf(u"TSchultzTurismoIntegracao"_s), 3);

    TParamManager params;
    RegistrarSuppliers(params);
    TIntegracaoManager& m = TIntegracaoManager::Instance();
    // dynamic_cast gives null both for an id that is not registered and for a descriptor of
    // another class, so one check covers the two.
    ASSERT_NE(dynamic_cast<TSchultzTurismoIntegracao*>(m.Item(u"d342cd95-9273-4ea6-b45c-f128bd89967e"_s)), nullptr);
    EXPECT_FALSE(m.FornecedoresComAutenticacaoPorUsuario().contains(u"d342cd95-9273-4ea6-b45c-f128bd89967e"_s));
    ASSERT_TRUE(TIntegracoesNativas::Fabrica(u"TSchultzTurismoIntegracao"_s));
}

} // namespace
