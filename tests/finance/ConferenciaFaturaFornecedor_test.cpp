/*
 * Drives the matching of a supplier invoice against a text file of document numbers, from the
 * upload to the report link, with a test web server and a database behind it. The fixture replaces
 * the wait between status polls with one that records each interval, so the tests can count polls
 * and read their lengths. Invoices are built straight in SQL, with one sold product per item,
 * because the matching compares the file's lines with the documents on those products. The last
 * test puts the normal wait back to check that a window still repaints while the call blocks.
 */
#include "BillingWebTest.h"
#include "support/QtPrinters.h"

#include "finance/ZinvoApiFaturaFornecedorConferencia.h"
#include "forms/ui/DialogoMensagem.h"
#include "FileStorage.h"
#include "shell/EsperaProcesso.h"
#include "EsperaGravada.h"
#include "shell/RestResource.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ConferenciaFaturaFornecedor : public TBillingWebTest
{
protected:
    void SetUp() override
    {
        // The base set-up may skip the test, and then the factory is left untouched.
        TBillingWebTest::SetUp();
        if (IsSkipped())
            return;
        // The lambda captures this fixture and hands its list to each wait it creates, so it must
        // not stay registered once the fixture is gone.
        TEsperaProcesso::SetFabrica([this](QObject*) { return std::make_unique<TEsperaGravada>(esperas); });
    }
    void TearDown() override
    {
        // Unregisters the factory while the fixture still exists and before the base class takes
        // its own state down.
        TEsperaProcesso::SetFabrica(nullptr);
        TBillingWebTest::TearDown();
    }
    // Writes the bytes unchanged, so line endings reach the upload as typed. The file name is
    // fixed: a second call in the same test overwrites the first file. The QFile closes when the
    // method returns, before a caller can open the path.
    QString Arquivo(const QByteArray& Conteudo)
    {
        const QString caminho = pasta.filePath(u"extrato.txt"_s);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Conteudo);
        return caminho;
    }
    // A supplier invoice of three items sold under those documents; the items' keys in Itens.
    QString FaturaComDocumentos(const QStringList& Documentos, QStringList& Itens)
    {
        const QString pessoa = NovaPessoa();
        QStringList valores;
        // Values grow with the index, 10, 20, 30, so sorting the items by value gives back the
        // order of Documentos.
        for (qsizetype i = 0; i < Documentos.size(); ++i)
            valores << QString::number(10 * (i + 1));
        const QString fatura = NovaFatura(pessoa, valores, &Itens);
        const QString venda = Consultar("INSERT INTO vendas (id, vendedor_id, pagante_id, numero, empresa_id) VALUES "
                                        "(gen_random_uuid()::text, " + pessoa.toUtf8() + ", " + pessoa.toUtf8() +
                                        ", nextval('vendas_numero_seq'), '" +
                                        financedemo::EmpresaCentral.toUtf8() + "') RETURNING id")
                                  .value(0);
        // Inserts the product line and points the item at it in a single statement, so Itens[i]
        // ends up carrying Documentos[i]. The two lists must have the same length.
        for (qsizetype i = 0; i < Documentos.size(); ++i)
            Consultar("WITH p AS (INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio, "
                      "documento) VALUES ('" + venda.toUtf8() + "', '39476d8f-d375-4daa-94ea-4136da2be63a', "
                      "md5('fornecimento-aereo-azul')::uuid::text, 'PA', current_date, '" + Documentos[i].toUtf8() +
                      "') RETURNING vendas_produtos_id) UPDATE financeiro_item SET vendas_produtos_id = "
                      "(SELECT vendas_produtos_id FROM p) WHERE financeiro_item_id = '" + Itens[i].toUtf8() +
                      "' RETURNING 1");
        return fatura;
    }
    static QString Aberta(const QString& Link)
    {
        return QString::fromUtf8(TRestResource(TZinvoAPI().GetRestClient(), Link).Get().Content);
    }

    QTemporaryDir pasta;
    // One entry per wait, holding the interval asked for. Tests clear it just before the call they
    // measure.
    QList<int> esperas;
};

} // namespace

TEST_F(ConferenciaFaturaFornecedor, ItensDoArquivoConferidosEOLinkAbreORelatorio)
{
    QStringList itens;
    const QString fatura = FaturaComDocumentos({u"TKT-001"_s, u"TKT-002"_s, u"TKT-003"_s}, itens);
    // The start answers "processing", then two polls, then the end: three waits.
    esperas.clear();
    web().setProcessPolls(2);
    // The file mixes CRLF and LF, has a blank line, spaces around a number and a document that is
    // on no item. TKT-003 and TKT-001 must still be found; XYZ must do no harm.
    const QString link = TZinvoApiFaturaFornecedorConferencia::Conferir(fatura, Arquivo("TKT-003\r\n\r\n  TKT-001 \nXYZ\n"));
    EXPECT_EQ(esperas, (QList<int>{1, 1, 1}));
    // Sorted by value the rows are TKT-001, TKT-002 and TKT-003; the second is absent from the
    // file and stays unchecked.
    EXPECT_EQ(Consultar("SELECT conferido FROM financeiro_item WHERE financeiro_item_id IN " + Lista(itens) +
                        " ORDER BY valor"),
              (QStringList{u"t"_s, u"f"_s, u"t"_s}));
    ASSERT_TRUE(link.contains(u"/magic/"_s)) << link.toStdString();
    EXPECT_EQ(Aberta(link), u"Sessão iniciada em demo: /reports/invoice_matching/%1"_s.arg(fatura));
    // The file went up as an integration file, the matching named it.
    const QList<QByteArray> corpos = web().requestBodies(u"PATCH"_s, u"invoice_matching/"_s);
    ASSERT_EQ(corpos.size(), 1);
    EXPECT_TRUE(corpos[0].startsWith(R"({"file":"integration/)")) << corpos[0].constData();
}

TEST_F(ConferenciaFaturaFornecedor, IntervaloPedidoPeloServidorELimiteDeConsultas)
{
    QStringList itens;
    const QString fatura = FaturaComDocumentos({u"TKT-010"_s}, itens);
    const QString arquivo = Arquivo("TKT-010\n");
    esperas.clear();
    // The second argument is the interval the server asks for. It replaces the 1 seen when none is
    // given, and it applies to the first wait as well as to the later ones.
    web().setProcessPolls(2, 3000);
    EXPECT_FALSE(TZinvoApiFaturaFornecedorConferencia::Conferir(fatura, arquivo).isEmpty());
    EXPECT_EQ(esperas, (QList<int>{3000, 3000, 3000}));

    esperas.clear();
    // Two pending polls cost three waits above, so 500 would need 501. The client gives up after
    // 500, just before the end would arrive.
    web().setProcessPolls(500);
    EXPECT_EQ(mensagem([&] { TZinvoApiFaturaFornecedorConferencia::Conferir(fatura, arquivo); }),
              u"Erro ao processar requisição: Esgotado limite de tentativas."_s);
    EXPECT_EQ(esperas.size(), 500);
}

TEST_F(ConferenciaFaturaFornecedor, CaminhoCodificadoArquivoIlegivelEAcessoNegado)
{
    // The slash must become %2F, or the id would be split into two path segments.
    EXPECT_EQ(TZinvoApiFaturaFornecedorConferencia::Caminho(u"a/b c"_s), u"/invoice_matching/a%2Fb%20c"_s);
    const QString arquivo = Arquivo("TKT-1\n");
    // The whole id reaches the server, which knows no such invoice.
    EXPECT_EQ(mensagem([&] { TZinvoApiFaturaFornecedorConferencia::Conferir(u"a/b c"_s, arquivo); }),
              u"Fatura a/b c não encontrada."_s);
    // The server records the decoded path, so the id appears here with its slash and space.
    EXPECT_EQ(web().requests().filter(u"PATCH api/v1/invoice_matching/"_s), QStringList{u"PATCH api/v1/invoice_matching/a/b c"_s});

    const QString ausente = pasta.filePath(u"nenhum.txt"_s);
    EXPECT_EQ(mensagem([&] { TZinvoApiFaturaFornecedorConferencia::Conferir(u"1"_s, ausente); }),
              u"Não foi possível abrir o arquivo: \"%1\": No such file or directory"_s.arg(ausente));

    // The storage refuses: its message, no link and nothing raised.
    QStringList titulos;
    // Answers the dialog with OK and keeps its title. It has to be alive during the call below,
    // which would otherwise wait for a user.
    const TRespostaAutomaticaDialogo ok([&](TDialogoMensagem& d) -> TModalResult {
        titulos << d.LabelTitulo()->text();
        return mrOk;
    });
    web().failNext(403, 1, u"storage/"_s, TFileStorage::accessDeniedBody());
    // Starts non-empty so that the empty string below can only come from the call's result.
    QString link = u"antes"_s;
    EXPECT_NO_THROW(link = TZinvoApiFaturaFornecedorConferencia::Conferir(u"1"_s, arquivo));
    EXPECT_EQ(link, QString());
    EXPECT_EQ(titulos, QStringList{u"Erro ao processar o arquivo"_s});
    // The single PATCH is the one for the unknown invoice. The missing file and the refused upload
    // both stop before the matching is requested.
    EXPECT_EQ(web().requestCount(u"PATCH"_s, u"invoice_matching/"_s), 1);
}

TEST_F(ConferenciaFaturaFornecedor, JanelaPintaEnquantoAguarda)
{
    // Drops the recording wait, since this test depends on what the normal one lets happen while
    // time passes.
    TEsperaProcesso::SetFabrica(nullptr);
    QStringList itens;
    const QString fatura = FaturaComDocumentos({u"TKT-020"_s}, itens);
    const QString arquivo = Arquivo("TKT-020\n");
    QWidget janela;
    janela.resize(200, 80);
    int pinturas = 0;
    // Set only around the call, so the paints caused by showing the window are not counted.
    bool aguardando = false;
    struct TContaPinturas : QObject
    {
        std::function<void()> pintou;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                pintou();
            // False lets the event go on to the window; the filter only observes.
            return false;
        }
    } filtro;
    filtro.pintou = [&] { pinturas += aguardando ? 1 : 0; };
    janela.installEventFilter(&filtro);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QTimer repintar;
    QObject::connect(&repintar, &QTimer::timeout, &janela, [&] { janela.update(); });
    // update() merely schedules a paint. It is delivered only if events are processed, and so is
    // the timer's own tick, which makes both depend on the wait keeping the event loop alive.
    repintar.start(5);
    // Twenty polls at 10 ms give about 200 ms of waiting, room for many 5 ms ticks.
    web().setProcessPolls(20, 10);
    aguardando = true;
    const QString link = TZinvoApiFaturaFornecedorConferencia::Conferir(fatura, arquivo);
    aguardando = false;
    EXPECT_FALSE(link.isEmpty());
    EXPECT_GT(pinturas, 0);
}
