/*
 * Tests one-off invoices from the API client through to the written entry, against a test web
 * server. A call posts the items to api/v1/invoices, then asks for the process by GET until it is
 * finished, and returns the new entry's id. The tests set failNext or setProcessPolls before the
 * call that should meet them, then check the request bodies and counts, the error text, or the
 * entry as the entry module and the database show it. The last two tests cover the window during
 * the polling and the same services taken from the registry.
 */
#include "MoedaTeste.h"
#include "support/QtPrinters.h"
#include "BillingWebTest.h"

#include "billing/ZinvoAPIFatura.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ZinvoLib.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ServicosFaturaIntf.h"
#include "shell/AsyncAPIRESTClient.h"
#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace billingdemo;

namespace {


class FaturaAvulsa : public TBillingWebTest
{
protected:
    // Gives the bodies of all invoice posts so far, in the order sent. The json type keeps the
    // order of the keys, so comparing dumps also checks that order.
    static QList<json> corpos()
    {
        QList<json> l;
        for (const QByteArray& b : web().requestBodies(u"POST"_s, u"api/v1/invoices"_s))
            l << json::parse(b.toStdString());
        return l;
    }
    // The invoice as the entry module reads it: "tipo|movimento|valor|vencimento|emissao|descricao|lines".
    static QString lancamento(const QString& id)
    {
        std::unique_ptr<TDmFinanceiro> f(TCustomDM::Criar<TDmFinanceiro>());
        f->AbrirComCategoriasEMovimentacoes(id);
        // It passes the entry's own checks: its lines carry its value.
        f->cdsFinanceiro->Edit();
        // The remark is changed only so that there is something to save: Post and ApplyUpdates
        // then run the entry's checks on what the invoice wrote. A refusal comes back as a word
        // that matches no expected text.
        f->OBSERVACOES->setAsString(u"Conferida"_s);
        f->cdsFinanceiro->Post();
        if (!f->ApplyUpdates())
            return u"recusada"_s;
        QStringList linhas;
        TQueryDataSet& c = *f->Categorias()->cds;
        for (c.First(); !c.Eof(); c.Next())
            linhas << f->Categorias()->VALOR->AsCurrency().toString(2) + u' ' + f->Categorias()->ORIGEM->AsString();
        const QDate hoje = QDate::currentDate();
        // Dates are given as days from today, negative for the past, so the expected texts hold on
        // any day the test runs.
        return QStringList{f->TIPO->AsString(), f->MOVIMENTO->AsString(), f->VALOR->AsCurrency().toString(2),
                           QString::number(hoje.daysTo(f->VENCIMENTO->AsDate())),
                           QString::number(hoje.daysTo(f->EMISSAO->AsDate())), f->DESCRICAO->AsString(),
                           linhas.join(u',')}
            .join(u'|');
    }
};

} // namespace

TEST_F(FaturaAvulsa, SoItensComIdEValorEChavesOpcionaisSoQuandoDadas)
{
    const QString a = NovoItem(Imobiliaria, "10"), b = NovoItem(Imobiliaria, "7");
    TZinvoAPIFatura api;
    const QDate vencimento = QDate::currentDate().addDays(9);
    // Of the three items only the first is sent: the second has the value 0 and the third no id.
    // The empty description and the null issue date leave their keys out of the body, and the
    // entry then gets the default description and today as its issue date.
    const QString id = api.GerarFaturaAvulsa({TIDValor::Create(a, false, moeda("10")), TIDValor::Create(b, false, moeda("0")),
                                              TIDValor::Create(QString(), false, moeda("5"))},
                                             QString(), QDate(), vencimento);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(corpos().size(), 1);
    EXPECT_EQ(corpos()[0].dump(), json({{"due_date", vencimento.toString(u"yyyy-MM-dd"_s).toStdString()},
                                        {"items", json::array({{{"id", a.toStdString()}, {"value", 10.0}}})}})
                                      .dump());
    EXPECT_EQ(lancamento(id), u"fatura_fornecedor|C|10.00|9|0|Fatura Fornecedor|10.00 fatura"_s);

    // A client item, with a description and an issue date, and a part of its value.
    const QString c = NovoItem(Marina, "-30", "C");
    // A negative client item gives an entry with movement D and a positive value, here 20.00. Only
    // -20 of the item's -30 is invoiced.
    const QString cliente = api.GerarFaturaAvulsa({TIDValor::Create(c, false, moeda("-20"))}, u"Pacote Natal"_s,
                                                  QDate::currentDate().addDays(-1), vencimento);
    const json corpo = corpos().last();
    EXPECT_EQ(corpo.value("description", ""), "Pacote Natal");
    EXPECT_EQ(corpo.value("issue_date", ""), QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd"_s).toStdString());
    EXPECT_EQ(lancamento(cliente), u"fatura_cliente|D|20.00|9|-1|Pacote Natal|20.00 fatura"_s);
    // The rest of the item stays open.
    EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_id IS NULL AND valor = -10 AND "
                        "cliente_fornecedor = 'C' AND pessoa_id = " + Marina.toUtf8() + " AND descricao = 'Item de teste'")
                  .value(0)
                  .toInt(),
              1);
}

TEST_F(FaturaAvulsa, LimiteDeConsultasDoProcesso)
{
    TZinvoAPIFatura api;
    const QDate vencimento = QDate::currentDate().addDays(3);
    // With 499 unfinished answers the 500th request gets the finished one, which is the last the
    // limit allows.
    web().setProcessPolls(499);
    const QString id = api.GerarFaturaAvulsa({TIDValor::Create(NovoItem(Imobiliaria, "3"), false, moeda("3"))}, QString(),
                                             QDate(), vencimento);
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(web().requestCount(u"GET"_s, u"processes/"_s), 500);
    // The interval the start answer asked for.
    EXPECT_EQ(api.AsyncAPIClient().IntervaloRequests(), 1);

    // One unfinished answer more and all 500 requests are used up before the process ends, so the
    // call fails with the limit's message.
    web().setProcessPolls(500);
    EXPECT_EQ(mensagem([&] {
                  api.GerarFaturaAvulsa({TIDValor::Create(NovoItem(Imobiliaria, "4"), false, moeda("4"))}, QString(),
                                        QDate(), vencimento);
              }),
              u"Erro ao processar requisição: Esgotado limite de tentativas."_s);
}

TEST_F(FaturaAvulsa, FalhasDoProcessoEDaRequisicao)
{
    TZinvoAPIFatura api;
    const QDate vencimento = QDate::currentDate().addDays(3);
    // Invoiced once here, so that the second case below finds the item already taken.
    const QString faturado = NovoItem(Imobiliaria, "8");
    ASSERT_FALSE(api.GerarFaturaAvulsa({TIDValor::Create(faturado, false, moeda("8"))}, {}, {}, vencimento).isEmpty());
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        QString item;
        QString esperado;
    };
    // The items are created while this array is built, but preparar runs just before each case's
    // own call, so a failure set up for one case cannot be used up by another. An empty expected
    // text stands for the unknown item, whose message contains its generated id.
    const Caso casos[] = {
        {"unknown item", [] {}, GerarGUID(), {}},
        {"item invoiced already", [] {}, faturado, u"O item %1 já pertence a uma fatura."_s.arg(faturado)},
        {"process not found",
         [] {
             // The HTTP status is 200 here, so the failure has to be recognised from
             // process_status, and pretty_error becomes the message as it is. An HTTP error
             // instead gets the general prefix with its code.
             web().failNext(200, 1, u"processes/"_s,
                            R"({"process_status":"not_found","error":"not_found","pretty_error":"Processo expirado."})");
         },
         NovoItem(Imobiliaria, "1"), u"Processo expirado."_s},
        {"HTTP error of the start",
         [] { web().failNext(500, 1, u"api/v1/invoices"_s, R"({"status":"500","error":"Banco indisponível"})"); },
         NovoItem(Imobiliaria, "1"), u"Erro ao processar requisição: 500 - Banco indisponível"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        QString esperado = c.esperado.isEmpty() ? u"Item %1 não encontrado."_s.arg(c.item) : c.esperado;
        EXPECT_EQ(mensagem([&] { api.GerarFaturaAvulsa({TIDValor::Create(c.item, false, moeda("1"))}, {}, {}, vencimento); }),
                  esperado);
    }
}

TEST_F(FaturaAvulsa, FaturaLiquidadaRepeteOuEncerraEmSilencio)
{
    const QString item = NovoItem(Imobiliaria, "6");
    const QDate vencimento = QDate::currentDate().addDays(3);
    // The server refuses the process at its start: nothing is written.
    const auto recusar = [] {
        // The refusal is set for one request only, so a repeated request goes through.
        web().failNext(202, 1, u"api/v1/invoices"_s,
                       R"({"process_status":"error","error":"current_paid","pretty_error":"Fatura liquidada."})");
    };
    TZinvoAPIFatura api;
    int perguntas = 0;
    // The answer is false the first time, which ends the call with an empty id and no error, and
    // true from the second time on, which sends the request again.
    api.OnFaturaLiquidada = [&] { return ++perguntas > 1; };
    recusar();
    EXPECT_EQ(api.GerarFaturaAvulsa({TIDValor::Create(item, false, moeda("6"))}, {}, {}, vencimento), QString());
    EXPECT_EQ(perguntas, 1);
    // After the silent end the item is still open, so it can be invoiced in the next step.
    EXPECT_EQ(Consultar("SELECT financeiro_id IS NULL FROM financeiro_item WHERE financeiro_item_id = '" +
                        item.toUtf8() + "'"),
              QStringList{u"t"_s});
    recusar();
    EXPECT_FALSE(api.GerarFaturaAvulsa({TIDValor::Create(item, false, moeda("6"))}, {}, {}, vencimento).isEmpty());
    EXPECT_EQ(perguntas, 2);
    // Three posts: the refused first call, the refused second call and its repetition.
    EXPECT_EQ(web().requestCount(u"POST"_s, u"api/v1/invoices"_s), 3);
    // Without the callback the error stands.
    TZinvoAPIFatura semTratamento;
    recusar();
    EXPECT_EQ(mensagem([&] {
                  semTratamento.GerarFaturaAvulsa({TIDValor::Create(NovoItem(Imobiliaria, "2"), false, moeda("2"))}, {},
                                                  {}, vencimento);
              }),
              u"Fatura liquidada."_s);
}

TEST_F(FaturaAvulsa, ClienteAssincronoSemProcessoOuComRespostaRecusada)
{
    // Declared before the client that works with its REST client, so it is destroyed after it.
    TZinvoAPI api;
    TAsyncAPIRESTClient cliente(TZinvoWeb::URLAPIV1(), api.GetRestClient());
    // 200 instead of 202: no process to poll, and an interval of 0 keeps the default.
    web().failNext(200, 2, u"api/v1/invoices"_s, R"({"process_status":"processing","task_request_interval":0})");
    // Starts with an old value to show that an answer without a process clears it instead of
    // leaving it as it was.
    QString location = u"antigo"_s;
    const auto inicio = cliente.IniciarProcesso(u"/invoices"_s, json::object(), location);
    ASSERT_TRUE(inicio.has_value());
    EXPECT_EQ(location, QString());
    EXPECT_EQ(cliente.IntervaloRequests(), TAsyncAPIRESTClient::IntervaloPadrao);
    EXPECT_EQ(mensagem([&] { cliente.ExecutarProcesso(u"/invoices"_s, json::object(), {}); }),
              u"Erro ao processar requisição: O servidor não informou o processo (código 200)."_s);

    // A finished answer Processar does not take is asked again.
    const QString item = NovoItem(Imobiliaria, "5");
    const json corpo = TFaturaAvulsaInfo::Criar({TIDValor::Create(item, false, moeda("5"))}, {}, {},
                                                QDate::currentDate().addDays(1))
                           .ToJSON();
    int respostas = 0;
    // The callback refuses the first two finished answers and takes the third. Each refusal costs
    // one more GET, hence three requests for three answers.
    cliente.ExecutarProcesso(u"/invoices"_s, corpo, [&](const TAsyncProcessResponse& r, const QString& l) {
        EXPECT_EQ(r.process_status, u"finished"_s);
        EXPECT_TRUE(l.contains(u"/api/v1/processes/"_s));
        return ++respostas == 3;
    });
    EXPECT_EQ(respostas, 3);
    EXPECT_EQ(web().requestCount(u"GET"_s, u"processes/"_s), 3);

    // The token goes to no other server than the API's.
    EXPECT_EQ(mensagem([&] { cliente.AguardarProcesso(u"http://outro.exemplo.com/processes/1"_s, {}); }),
              u"Erro ao processar requisição: Endereço do processo fora do servidor: http://outro.exemplo.com/processes/1"_s);
}

TEST_F(FaturaAvulsa, JanelaPintaEAcaoNaoRodaDuasVezesDuranteAsConsultas)
{
    QWidget janela;
    janela.resize(300, 120);
    QPushButton botao(u"Gerar fatura"_s, &janela);
    int pinturas = 0, execucoes = 0, cliquesDuranteConsulta = 0;
    bool consultando = false, desabilitadoDuranteConsulta = true;
    // Counts the window's paint events only while the invoice call is running, and returns false
    // so that the events still reach the window.
    struct TContaPinturas : QObject
    {
        int* contador;
        bool* ativo;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && *ativo)
                ++*contador;
            return false;
        }
    } filtro;
    filtro.contador = &pinturas;
    filtro.ativo = &consultando;
    janela.installEventFilter(&filtro);
    janela.show();
    // Waiting until the window is on screen matters because a window that is not exposed may get
    // no paint events, and the count would stay 0.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    TZinvoAPIFatura api;
    api.setAcaoIniciadora(&botao);
    QString id;
    const QString item = NovoItem(Imobiliaria, "9");
    // The handler runs inside the click and returns only when the invoice is done, so the flag is
    // true for the whole of the polling.
    QObject::connect(&botao, &QPushButton::clicked, [&] {
        ++execucoes;
        consultando = true;
        id = api.GerarFaturaAvulsa({TIDValor::Create(item, false, moeda("9"))}, {}, {}, QDate::currentDate().addDays(2));
        consultando = false;
    });
    // The timer can fire during the call only if the client lets events through while it waits.
    // Each tick then tries what a user could do: a second click and a repaint.
    QTimer durante;
    QObject::connect(&durante, &QTimer::timeout, [&] {
        if (!consultando)
            return;
        // Once the button has been seen enabled the result stays false, whatever later ticks find.
        desabilitadoDuranteConsulta = desabilitadoDuranteConsulta && !botao.isEnabled();
        ++cliquesDuranteConsulta;
        QTest::mouseClick(&botao, Qt::LeftButton);
        janela.update();
    });
    durante.start(5);
    // Enough unfinished answers for the 5 ms timer to fire between them.
    web().setProcessPolls(150);
    QTest::mouseClick(&botao, Qt::LeftButton);
    durante.stop();

    EXPECT_FALSE(id.isEmpty());
    // Without this check the test could pass with no tick at all, since the disabled flag starts
    // as true.
    EXPECT_GT(cliquesDuranteConsulta, 0);
    EXPECT_TRUE(desabilitadoDuranteConsulta);
    // A second run would mean that a click during the polling got through.
    EXPECT_EQ(execucoes, 1);
    EXPECT_GT(pinturas, 0);
    EXPECT_TRUE(botao.isEnabled());
}

TEST_F(FaturaAvulsa, ServicosResolvidosDoRegistro)
{
    const auto servicos = TAppRegistry::Instance().Get<IServicosFatura>();
    ASSERT_TRUE(servicos);

    // Category lines of an entry of the sale.
    std::unique_ptr<TDmFinanceiro> f(TCustomDM::Criar<TDmFinanceiro>());
    f->cdsFinanceiro->OpenEmpty();
    f->cdsFinanceiro->Append();
    f->MOVIMENTO->setAsString(u"C"_s);
    f->cdsFinanceiro->FetchDetails({f->Categorias()->cds});
    using N = IServicosFatura::TNatureza;
    // The result is 100 - 30 = 70: the card fee of 5 is left out of it but still gets a line. The
    // negative amount becomes a positive line in the expense category, and the fee goes to a
    // category of its own.
    EXPECT_EQ(servicos->AdicionarCategorias(*f->Categorias(), IServicosFatura::TLado::Cliente,
                                            {{N::Normal, moeda("100")}, {N::Normal, moeda("-30")}, {N::TaxaCartao, moeda("5")}},
                                            coFatura),
              moeda("70"));
    QStringList linhas;
    TQueryDataSet& c = *f->Categorias()->cds;
    for (c.First(); !c.Eof(); c.Next())
        linhas << f->Categorias()->CATEGORIA_FINANCEIRO_ID->AsString() + u'=' +
                      f->Categorias()->VALOR->AsCurrency().toString(2);
    EXPECT_EQ(linhas, (QStringList{Receita + u"=100.00"_s, Despesa + u"=30.00"_s,
                                   u"126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2=5.00"_s}));

    // A manual supplier invoice of given items, and a one-off one.
    const QStringList geradas =
        servicos->GerarFaturaFornecedor({NovoItem(Imobiliaria, "11"), NovoItem(Imobiliaria, "4")}, u"Manual"_s, {});
    ASSERT_EQ(geradas.size(), 1);
    EXPECT_EQ(Consultar("SELECT valor::numeric(19,2), descricao, tipo FROM financeiro WHERE financeiro_id = '" +
                        geradas[0].toUtf8() + "'"),
              QStringList{u"15.00|Manual|fatura_fornecedor"_s});
    const QString avulsa = servicos->GerarFaturaAvulsa({TIDValor::Create(NovoItem(Marina, "12", "C"), false, moeda("12"))},
                                                       {}, {}, QDate::currentDate().addDays(1));
    // A positive client item gives movement C, the opposite of the negative one in the first test.
    // The description and the issue date take their defaults.
    EXPECT_EQ(lancamento(avulsa), u"fatura_cliente|C|12.00|1|0|Fatura Cliente|12.00 fatura"_s);
}
