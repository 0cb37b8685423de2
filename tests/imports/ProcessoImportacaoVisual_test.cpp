// The interactive import of a server-defined integration against the local server and web API:
// the query screens the descriptor names list the importer's sales with their status, the chosen
// sale (or the one chosen among the previous sales) is kept, warnings are shown, and a web API
// that fails gives a readable message.
#include "IntegracaoTeste.h"
#include "WebApiTeste.h"
#include "support/QtPrinters.h"

#include "EsperaGravada.h"
#include "data/Analytics.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/ClassesIntegracao.h"
#include "imports/DmBaseIntegracaoConsultaVendas.h"
#include "imports/IntegracaoZinvo.h"
#include "imports/ui/FormBaseIntegracaoArquivoCon.h"
#include "imports/ui/FormBaseIntegracaoPeriodoLocalizadorCon.h"
#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"
#include "imports/ui/ProcessoImportacaoVisual.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"
#include "shell/EsperaProcesso.h"

#include "sales/PassageiroVendaDataClient.h"

#include <nlohmann/json.hpp>
#include <QRandomGenerator>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

// Drives the visual import without real dialogs: ExibirModal takes the place of the modal loop, so
// a test plays the user by calling the form's query callbacks, placing the cursor and returning
// true for OK or false for cancel. The listed sales are rows of venda_importada that the tests
// insert by SQL. Each process gets its list data sets connected through the fixture's sale before
// it queries. Alerts, waits and usage events are collected in fixture members and compared
// afterwards.
class TAnalyticsImportacaoVisual : public TAnalytics
{
public:
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override
    {
        // Flattens an event to name, description, amount and details with bars between, so one
        // string comparison checks all four. The first arg call fills %1 and %2 together; the next
        // two fill %3 and then %4.
        eventos << u"%1|%2|%3|%4"_s.arg(event, description).arg(amount).arg(details.toString());
    }
    QStringList eventos;
};

class ProcessoVisualServidor : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        reiniciarWebApiTeste();
        // The factory is set for the whole class and its lambda holds this fixture, so TearDown
        // has to clear it before the fixture is destroyed.
        TEsperaProcesso::SetFabrica([this](QObject*) { return std::make_unique<TEsperaGravada>(esperas); });
        // The three query screens are registered before any process runs, since the tests then ask
        // for them by their meta-object.
        for (const QMetaObject* classe : {&TFormBaseIntegracaoPeriodoVendaCon::staticMetaObject,
                                          &TFormBaseIntegracaoPeriodoLocalizadorCon::staticMetaObject,
                                          &TFormBaseIntegracaoArquivoCon::staticMetaObject})
            TClassesIntegracao::Registrar(*classe);
        TProcessoImportacaoVisual::Registrar();
        config.ID = integracaoTeste();
        config.Nome = u"Agência Web"_s;
        // The links of the persons go under the supplier's id, which the schema keys to a row of
        // integracao.
        descritor.Fornecedor->setID(config.ID);
        descritor.Fornecedor->Descricao = u"Fornecedor Web"_s;
        descritor.Importacao.ImportadorClass = u"TZinvoAPIImportador"_s;
        descritor.Importacao.ConsultaVendas.Mensagem = u"Escolha a venda."_s;
        // A suffix taken from a unique name goes on every document built by doc(), so the same
        // literal used in two tests gives two different locators and neither sees the other's
        // rows.
        sufixo = nomeUnico("").right(8);
        venda = std::make_unique<TVendaTeste>();
        importacaoNovaVenda(*venda, vendaSrvPessoa("Pagante importado"), QDate(2026, 3, 10));
    }
    void TearDown() override
    {
        // Cleared first, because the installed lambda would otherwise go on pointing to the waits
        // list of a fixture that no longer exists.
        TEsperaProcesso::SetFabrica(nullptr);
        venda.reset();
        encerrarWebApiTeste();
        TImportacaoServidorTeste::TearDown();
    }
    static TWebApiService& web() { return LocalTestServer::instance().server().webApi(); }

    QString doc(const char* d) const { return QString::fromLatin1(d) + sufixo; }
    // Stores one row as the importer would list it. Without the last argument sale_id is NULL,
    // meaning not imported yet; with it the row counts as imported. The payload is an empty
    // object, enough for listing but not for a run that reads the sale. The parameter venda hides
    // the fixture member of that name.
    QString vendaImportada(const char* data, const QString& documento, const char* passageiro, const char* venda = nullptr)
    {
        return valorDemo("INSERT INTO venda_importada (integracao_id, data, documento, passageiro, payload, sale_id) VALUES ('" +
                         config.ID.toUtf8() + "', '" + data + "', " + TSQLUtils::FormatarTexto(documento).toUtf8() + ", '" +
                         passageiro + "', '{}'::jsonb, " + (venda ? "'" + QByteArray(venda) + "'" : QByteArray("NULL")) +
                         ") RETURNING venda_importada_id");
    }
    // A line of a sale of the agency with that document: the locator is known to the program.
    void linhaNoPrograma(const QString& documento)
    {
        // The line goes into a newly inserted sale, not the fixture's: the local name venda hides
        // the member. A locator known from another sale is just what the status check has to find.
        const auto [venda, numero] = vendaSrvInserir("A");
        Q_UNUSED(numero);
        valorDemo("INSERT INTO vendas_produtos (vendas_id, produto_id, data_inicio, fornecimento_id, tipo, documento, "
                  "data_emissao) VALUES ('" + venda.toUtf8() + "', '" + ProdutoConsts::Outros +
                  "', current_date, md5('fornecimento-outros-mar-aberto')::uuid::text, 'OU', " +
                  TSQLUtils::FormatarTexto(documento).toUtf8() + ", DATE '2026-01-05') RETURNING 1");
    }
    std::unique_ptr<TProcessoImportacaoVisual> processo()
    {
        auto p = std::make_unique<TProcessoImportacaoVisual>(venda->v(), config, descritor);
        p->OnAlerta = [this](const QString& Titulo, const QString& Mensagem) { alertas << Titulo + u'|' + Mensagem; };
        return p;
    }
    // Gives the list's data sets the connection of the fixture's sale. It has to run before the
    // first query and again for each screen shown, which is why the tests call it inside
    // ExibirModal: the previous-sales screen works on its own list.
    void conectar(TProcessoImportacaoVisual& p)
    {
        for (TQueryDataSet* ds : p.DataModuleGrid().QueryDataSets())
            ds->setClientConnection(venda->conexao.semPosse());
    }
    // Document → status of each listed row.
    static QMap<QString, int> statuses(TDmBaseIntegracaoConsultaVendas& dm)
    {
        // The map is keyed by document, so two rows with the same document would collapse into the
        // last one read. The tests list each document once.
        QMap<QString, int> r;
        TDataSetHelper::ForEach(*dm.cdsVendas, [&] { r[dm.VendasDocumento->AsString()] = dm.VendasStatus->AsInteger(); });
        return r;
    }

    static QString cnpjNovo() { return cnpjNovoTeste(); }

    static QString cpfNovo()
    {
        QString r = QString::number(QRandomGenerator::global()->bounded(100000000, 999999999));
        for (const int n : {9, 10}) {
            int soma = 0;
            for (int i = 0; i < n; ++i)
                soma += r.at(i).digitValue() * (n + 1 - i);
            const int resto = soma % 11;
            r += QString::number(resto < 2 ? 0 : 11 - resto);
        }
        return r;
    }

    // Three plain lines in reais, chosen on the period screen, its passengers all one person.
    std::unique_ptr<TProcessoImportacaoVisual> processoTresProdutos()
    {
        // Each line with a supplier of its own (a CNPJ no person has yet), as a sale the product
        // form accepts unchanged.
        nlohmann::ordered_json produtos = nlohmann::ordered_json::array();
        // One product type for each line, so the run converts three kinds of product and not the
        // same one three times.
        const char* const tipos[] = {"hotel", "insurance", "transfer"};
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            // The counter drives every value: i = 0 gives Id 1, a document ending in -1, 1 May and
            // a price of 100, while i = 2 gives Id 3, -3, 3 May and 300. The digit is put after a
            // fixed 0 in the dates, so this holds for up to nine lines. The outer braces of
            // Passageiros make an array with a single passenger object.
            produtos.push_back({{"Id", i + 1},
                                {"Tipo", tipos[i]},
                                {"Documento", QString(doc("TODOS") + u'-' + QString::fromStdString(n)).toStdString()},
                                {"MoedaOrigem", "BRL"},
                                {"Cambio", 1},
                                {"DataInicial", "2026-05-0" + n + "T10:00:00"},
                                {"DataFinal", "2026-05-0" + n + "T18:00:00"},
                                {"Destino", "national"},
                                {"Fornecedor", {{"Identificador", "FOR-" + n + sufixo.toStdString()},
                                                {"Nome", "Fornecedor Web " + n},
                                                {"CNPJ", cnpjNovo().toStdString()}}},
                                {"Passageiros", {{{"Identificador", "P1"}, {"Nome", "Marina Duarte"}, {"Valor", 100 * (i + 1)}}}}});
        }
        // The payer and the passengers carry the same name but different outside ids, CLI-77 and
        // P1, so they are matched separately.
        const std::string dados = nlohmann::ordered_json{{"Data", "2026-03-10"},
                                                         {"Pagante", {{"Identificador", "CLI-77"}, {"Nome", "Marina Duarte"}}},
                                                         {"Produtos", produtos}}
                                      .dump();
        // The JSON text is quoted as an SQL literal and then cast to jsonb, so a malformed payload
        // already fails at this insert. The row's date and document match what the screen callback
        // searches for below.
        const QString id = valorDemo(
            "INSERT INTO venda_importada (integracao_id, data, documento, passageiro, payload) VALUES ('" + config.ID.toUtf8() +
            "', '2026-03-10', " + TSQLUtils::FormatarTexto(doc("TODOS")).toUtf8() + ", 'Marina Duarte', " +
            TSQLUtils::FormatarTexto(QString::fromStdString(dados)).toUtf8() + "::jsonb) RETURNING venda_importada_id");
        auto p = processo();
        p->Analytics = &analytics;
        // The callback captures the plain pointer because the owning unique_ptr is returned to the
        // caller. The pointer stays valid, since the callback is stored in the very object it
        // points to.
        p->ExibirModal = [this, id, p = p.get()](TFormBaseIntegracaoVendaCon& Form) {
            conectar(*p);
            // The same day at both ends is a one-day search, and it is the date the row was stored
            // with.
            qobject_cast<TFormBaseIntegracaoPeriodoVendaCon*>(&Form)->OnConsultarDatas(QDateTime(QDate(2026, 3, 10), QTime()),
                                                                                      QDateTime(QDate(2026, 3, 10), QTime()));
            // Locate puts the cursor on the wanted sale, and its result doubles as the dialog's
            // answer: if the sale was not listed, the screen counts as cancelled and nothing is
            // imported.
            return p->DataModuleGrid().cdsVendas->Locate(u"ID"_s, id);
        };
        // Agrees to the product list as offered and keeps its size, so a test can tell how many
        // products were read from the payload apart from how many were written.
        p->OnConfirmarProdutos = [this](TVendaVO& vo) {
            produtosConfirmados = int(vo.Produtos.size());
            return true;
        };
        const QString passageiro = vendaSrvPessoa("Passageiro da venda web");
        // Accepts the payer the process proposes, as a user would who confirms without changing
        // it.
        p->EventosVincular.OnVincularPagante = [](const QString& Preset) { return TPessoaSelecao{Preset, {}, 0, true}; };
        // Gives every passenger row the same stored person. Each row needs its own Edit and Post,
        // as ForEach only moves the cursor through the data set.
        p->EventosVincular.OnVincularPassageiros = [passageiro](TDmPassageiroVenda& pax) {
            TDataSetHelper::ForEach(*pax.cds, [&] {
                pax.cds->Edit();
                pax.PESSOA_ID->setAsString(passageiro);
                pax.cds->Post();
            });
            return true;
        };
        return p;
    }

    // Created in SetUpImportacao and released in TearDown. The processes work on this sale and its
    // connection, so they must be gone by then; in the tests they are locals and end with the test
    // body.
    std::unique_ptr<TVendaTeste> venda;
    TAnalyticsImportacaoVisual analytics;
    int produtosConfirmados = 0;
    TDadosIntegracao config;
    TIntegracaoZinvo descritor;
    QString sufixo;
    QList<int> esperas;
    QStringList alertas;
};

} // namespace

// A day's sales: one already imported, one whose locator the program knows, one new; the row the
// user stands on is the sale chosen, and OK is the only way on.
TEST_F(ProcessoVisualServidor, ListaPorDataMarcaStatusEEscolheAVenda)
{
    const QString nova = vendaImportada("2026-03-10", doc("NOVA"), "Ana Prado");
    vendaImportada("2026-03-10", doc("FEITA"), "Bruno Reis", "venda-ja-feita");
    vendaImportada("2026-03-10", doc("MANUAL"), "Carla Dias");
    linhaNoPrograma(doc("MANUAL"));
    // FEITA gets a line in the program as well as its sale_id, so both marks apply to it. The
    // status 1 expected below shows that an imported sale wins over a known locator, which alone
    // gives 4 as for MANUAL.
    linhaNoPrograma(doc("FEITA"));
    auto p = processo();
    QString titulo, mensagem;
    p->ExibirModal = [&](TFormBaseIntegracaoVendaCon& Form) {
        titulo = Form.windowTitle();
        mensagem = Form.MensagemPersonalizada();
        conectar(*p);
        auto* periodo = qobject_cast<TFormBaseIntegracaoPeriodoVendaCon*>(&Form);
        EXPECT_TRUE(periodo);
        // The ASSERT macros return without a value and so cannot be used in a lambda that returns
        // bool. The failure is recorded by EXPECT_TRUE and the screen is left by hand before the
        // null pointer is used.
        if (!periodo)
            return false;
        periodo->OnConsultarDatas(QDateTime(QDate(2026, 3, 10), QTime()), QDateTime(QDate(2026, 3, 10), QTime()));
        // Moving the cursor is the whole choice: the process takes the sale from the row the list
        // stands on when the screen closes with OK.
        EXPECT_TRUE(p->DataModuleGrid().cdsVendas->Locate(u"Documento"_s, doc("NOVA")));
        return true;
    };
    ASSERT_TRUE(p->ExibirFormConsulta(TFormBaseIntegracaoPeriodoVendaCon::staticMetaObject));
    EXPECT_EQ(titulo, u"Importação Agência Web"_s);
    EXPECT_EQ(mensagem, u"Escolha a venda."_s);
    const QMap<QString, int> esperado{{doc("NOVA"), 0}, {doc("FEITA"), 1}, {doc("MANUAL"), 4}};
    EXPECT_EQ(statuses(p->DataModuleGrid()), esperado);
    EXPECT_EQ(p->VendaSelecionada().ID, nova);
    EXPECT_EQ(p->VendaSelecionada().Localizador, doc("NOVA"));
    // An empty control document is matched by the locator.
    EXPECT_EQ(p->VendaSelecionada().DocumentoControle, doc("NOVA"));
    EXPECT_EQ(p->VendaSelecionada().Pax, u"Ana Prado"_s);

    // Cancelled: nothing more is chosen.
    auto q = processo();
    q->ExibirModal = [](TFormBaseIntegracaoVendaCon&) { return false; };
    EXPECT_FALSE(q->ExibirFormConsulta(TFormBaseIntegracaoPeriodoVendaCon::staticMetaObject));
    EXPECT_TRUE(q->VendaSelecionada().ID.isEmpty());
}

// "Vendas anteriores" of the file screen: the sale chosen there wins over the file list's row;
// the file list and the descriptor's message come back afterwards.
TEST_F(ProcessoVisualServidor, VendaEscolhidaEmVendasAnterioresPrevalece)
{
    vendaImportada("2026-03-10", doc("ARQ"), "Ana Prado");
    const QString antiga = vendaImportada("2026-02-01", doc("ANTIGA"), "Davi Lima");
    descritor.Importacao.ConsultaVendas.DescricaoCampos.Localizador = u"Reserva"_s;
    auto p = processo();
    int telas = 0;
    QString mensagemAnteriores;
    TDmBaseIntegracaoConsultaVendas* listaArquivo = nullptr;
    // One callback serves both screens and is entered twice, one call inside the other. The file
    // screen comes first; its call to FOnConsultarVendasAnteriores opens the period and locator
    // screen, which lands here again. That nesting gives the two screens counted in telas.
    p->ExibirModal = [&](TFormBaseIntegracaoVendaCon& Form) {
        ++telas;
        conectar(*p);
        if (auto* ambos = qobject_cast<TFormBaseIntegracaoPeriodoLocalizadorCon*>(&Form)) {
            mensagemAnteriores = Form.MensagemPersonalizada();
            ambos->FOnConsultarLocalizador(doc("ANTIGA"));
            // The query for one locator leaves the cursor on the row found, so a list that is not
            // empty is enough to answer OK.
            return !p->DataModuleGrid().cdsVendas->IsEmpty();
        }
        auto* arquivo = qobject_cast<TFormBaseIntegracaoArquivoCon*>(&Form);
        EXPECT_TRUE(arquivo);
        if (!arquivo)
            return false;
        EXPECT_FALSE(arquivo->ButtonVendasAnteriores()->isHidden());
        // Kept before the second screen opens, to prove at the end that the process went back to
        // this same list and not to a new one.
        listaArquivo = &p->DataModuleGrid();
        arquivo->FOnConsultarVendasSemFiltro();
        // The file list deliberately stands on another sale. If the selection were read from it
        // after the second screen closed, the test would get ARQ instead of ANTIGA.
        EXPECT_TRUE(p->DataModuleGrid().cdsVendas->Locate(u"Documento"_s, doc("ARQ")));
        // The answer of the previous-sales screen becomes the answer of the file screen, so a sale
        // chosen there ends both.
        return arquivo->FOnConsultarVendasAnteriores();
    };
    ASSERT_TRUE(p->ExibirFormConsulta(TFormBaseIntegracaoArquivoCon::staticMetaObject));
    EXPECT_EQ(telas, 2);
    EXPECT_EQ(mensagemAnteriores, u"Utilize os filtros abaixo para localizar vendas anteriores."_s);
    EXPECT_EQ(p->VendaSelecionada().ID, antiga);
    // The same list object is current again and its cursor is still on ARQ, so the search for
    // earlier sales did not disturb it.
    EXPECT_EQ(&p->DataModuleGrid(), listaArquivo);
    EXPECT_EQ(p->DataModuleGrid().VendasDocumento->AsString(), doc("ARQ"));
    EXPECT_EQ(descritor.Importacao.ConsultaVendas.Mensagem, u"Escolha a venda."_s);
}

// The importer's warnings come as one alert with the fixed text; PossuiAvisos tells the screens.
TEST_F(ProcessoVisualServidor, AvisosDoImportadorNumAlerta)
{
    vendaImportada("2026-03-11", doc("FEITA"), "Bruno Reis", "venda-ja-feita");
    auto p = processo();
    // No screen is shown in this test, so the connection is made here, before the direct query.
    conectar(*p);
    p->ConsultarLocalizador(doc("FEITA"));
    EXPECT_TRUE(p->PossuiAvisos());
    // Each alert is kept as title, bar and message. Comparing the whole list also proves that just
    // one alert was raised.
    EXPECT_EQ(alertas, QStringList{u"Alguns produtos precisam de atenção|Os produtos abaixo podem não ser importados ou "
                                   "ser importados sem todas as informações e com valores incorretos.\r\n\r\n"
                                   "A venda do documento %1 já foi importada."_s.arg(doc("FEITA"))});
}

// A web API that fails or answers garbage: a Portuguese validation message, nothing listed.
TEST_F(ProcessoVisualServidor, WebApiComFalhaDaMensagemClara)
{
    vendaImportada("2026-03-10", doc("NOVA"), "Ana Prado");
    // Two ways to fail: an empty body is sent with status 500, and the HTML body with status 200.
    // The second shows that a successful status is not enough and that an answer which cannot be
    // parsed must end in the same kind of message.
    for (const QByteArray& corpo : {QByteArray(), QByteArray("<html>não é json")}) {
        SCOPED_TRACE(corpo.toStdString());
        auto p = processo();
        conectar(*p);
        // Set anew in each pass and only for the refresh request, so the error comes from the step
        // that asks for the sales.
        web().failNext(corpo.isEmpty() ? 500 : 200, 1, u"imported_sales/refresh"_s, corpo);
        try {
            p->ConsultarVendasPorData(QDate(2026, 3, 10), QDate(2026, 3, 10));
            // Reached only when the query returned normally. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const EValidation& e) {
            EXPECT_TRUE(e.message().startsWith(u"Erro ao processar requisição"_s)) << e.message().toStdString();
            // The general text for unexpected errors must not appear, so the failure has to be
            // recognised as one of the request and not merely wrapped.
            EXPECT_FALSE(e.message().contains(u"Ocorreu um erro inesperado"_s)) << e.message().toStdString();
        }
        EXPECT_TRUE(p->DataModuleGrid().cdsVendas->IsEmpty());
    }
}

// The whole run: the chosen sale is read, converted, its persons matched and written product by
// product; cancelling the second product's form stops there, the first stays on the server.
TEST_F(ProcessoVisualServidor, ExecutarGravaAteOProdutoCancelado)
{
    auto p = processoTresProdutos();
    int formularios = 0;
    // Takes the place of the product form. The first call posts the line and accepts it; the
    // second returns false before Post, so that line is never saved by the form.
    p->OnEditarProduto = [&] {
        if (++formularios == 2)
            return false;
        venda->v().cdsVendasProdutos->Post();
        return true;
    };
    p->Executar();
    // All three products were offered for confirmation, yet only two forms opened: the refusal of
    // the second keeps the third from being shown.
    EXPECT_EQ(produtosConfirmados, 3);
    EXPECT_EQ(formularios, 2);
    // Stopped by the user: not recorded as an imported sale.
    EXPECT_TRUE(analytics.eventos.isEmpty()) << analytics.eventos.join(u'\n').toStdString();
    EXPECT_EQ(valorDemo("SELECT count(*)::text FROM vendas_produtos WHERE vendas_id = '" + venda->v().ID->AsString().toUtf8() +
                        "'"),
              u"1"_s);
    // The line kept is the first, its supplier the person linked to the supplier's own id.
    EXPECT_EQ(valorDemo("SELECT vp.documento || '|' || (pi.integracao_pessoa_id IS NOT NULL)::text FROM vendas_produtos vp "
                        "LEFT JOIN pessoa_integracao pi ON pi.pessoa_id = vp.fornecedor_id AND pi.integracao_pessoa_id = " +
                        TSQLUtils::FormatarTexto(u"FOR-1"_s + sufixo).toUtf8() + " WHERE vp.vendas_id = '" +
                        venda->v().ID->AsString().toUtf8() + "'"),
              doc("TODOS") + u"-1|true"_s);
}

// With every form accepted, all three lines reach the server and one usage event is recorded. Its
// amount is 1 because it counts the sale and not the products; its description is the supplier's
// and its details are the configuration's URL.
TEST_F(ProcessoVisualServidor, ImportacaoCompletaRegistraOEventoDeUso)
{
    auto p = processoTresProdutos();
    // Posts and accepts every line, in contrast to the cancelled run, so the only difference
    // between the two tests is the user's answer.
    p->OnEditarProduto = [this] {
        venda->v().cdsVendasProdutos->Post();
        return true;
    };
    p->Executar();
    EXPECT_EQ(valorDemo("SELECT count(*)::text FROM vendas_produtos WHERE vendas_id = '" + venda->v().ID->AsString().toUtf8() +
                        "'"),
              u"3"_s);
    EXPECT_EQ(analytics.eventos, QStringList{u"Venda Importada|Fornecedor Web|1|"_s + config.URL});
}
