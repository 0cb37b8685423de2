// The web API's sale importer against the local server: the refresh process of the imported
// sales of one configuration, the sale downloaded and converted, and the link back.
#include "IntegracaoTeste.h"
#include "LogCaptura.h"
#include "WebApiTeste.h"
#include "support/PastasTeste.h"
#include "support/QtPrinters.h"

#include "FileStorage.h"
#include "forms/ui/DialogoMensagem.h"
#include "imports/ZinvoAPIImportador.h"
#include "shell/AsyncAPIRESTClient.h"
#include "shell/EsperaProcesso.h"
#include "EsperaGravada.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

// Runs the importer against a local web API whose answers can be replaced one at a time with
// failNext. A search posts a refresh, polls the process until it ends and reads its warnings;
// ImportarVenda then downloads one found sale, ConverterVenda turns it into a TVendaVO, and
// AtualizarVinculoVenda writes the saved sale's id back. Tests compare results with request counts
// and bodies kept by the server, and with the waits kept in esperas. These XML bytes are both
// uploaded and hashed, so the two uses must stay identical.
const QByteArray ConteudoXML = "<reservas><reserva localizador=\"LOC-XML\"/></reservas>\n";

class ZinvoAPIImportadorServidor : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        reiniciarWebApiTeste();
        // The factory makes waits that report to esperas, which is how tests can check the number
        // and length of the polling intervals.
        TEsperaProcesso::SetFabrica([this](QObject*) { return std::make_unique<TEsperaGravada>(esperas); });
        integracao = integracaoTeste();
    }
    void TearDown() override
    {
        // The factory captured this fixture, so it must be removed before the fixture is
        // destroyed; otherwise a later wait would write into a dead list.
        TEsperaProcesso::SetFabrica(nullptr);
        encerrarWebApiTeste();
        TImportacaoServidorTeste::TearDown();
    }
    static TWebApiService& web() { return LocalTestServer::instance().server().webApi(); }

    // A sale the web API gathered for the configuration; its id.
    QString vendaImportada(const char* data, const char* documento, const char* passageiro, const json& payload = json::object(),
                           const QByteArray& hashArquivo = {}, const char* venda = nullptr)
    {
        // An empty hash and a null venda become SQL NULL, not empty text. The payload is quoted by
        // FormatarTexto, while the other texts go between apostrophes as they stand, so callers
        // must pass them without apostrophes.
        return valorDemo("INSERT INTO venda_importada (integracao_id, data, documento, passageiro, payload, arquivo_sha256, "
                         "sale_id) VALUES ('" + integracao.toUtf8() + "', '" + data + "', '" + documento + "', '" +
                         passageiro + "', " + TSQLUtils::FormatarTexto(QString::fromStdString(payload.dump())).toUtf8() +
                         "::jsonb, " + (hashArquivo.isEmpty() ? QByteArray("NULL") : "'" + hashArquivo + "'") + ", " +
                         (venda ? "'" + QByteArray(venda) + "'" : QByteArray("NULL")) + ") RETURNING venda_importada_id");
    }
    QString arquivo(const QString& nome, const QByteArray& conteudo = ConteudoXML)
    {
        // The file is flushed and closed when f goes out of scope at the return, so the importer
        // reads complete content. The folder and its files go away with the fixture.
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // "document|pax|yyyy-MM-dd|sale" of each found sale.
    static QStringList lista(const std::vector<TDetalheVenda>& vendas)
    {
        QStringList r;
        // The date is written with hour and minute, and a sale without a VendaID ends in a bare
        // separator, as in "LOC-A|Ana Prado|2026-03-10 00:00|".
        for (const TDetalheVenda& v : vendas)
            r << QStringList{v.Localizador, v.Pax, v.Data.toString(u"yyyy-MM-dd HH:mm"_s), v.VendaID}.join(u'|');
        return r;
    }
    static json ultimoFiltro()
    {
        // Gives the body of the latest refresh. With no refresh so far it returns a null json,
        // which then fails the comparison instead of reading from an empty list.
        const QList<QByteArray> corpos = web().requestBodies(u"POST"_s, u"imported_sales/refresh"_s);
        return corpos.isEmpty() ? json() : json::parse(corpos.last().toStdString());
    }
    int refreshes() { return web().requestCount(u"POST"_s, u"imported_sales/refresh"_s); }

    QString integracao;
    QList<int> esperas;
    QTemporaryDir pasta;
};

} // namespace

TEST_F(ZinvoAPIImportadorServidor, AtualizaPorDataDocumentoArquivoOuSemFiltro)
{
    // The hash is stored with LOC-XML as lower-case hex, so uploading the same bytes lets the
    // server pick out that sale.
    const QByteArray hash = QCryptographicHash::hash(ConteudoXML, QCryptographicHash::Sha256).toHex();
    vendaImportada("2026-03-10", "LOC-A", "Ana Prado");
    vendaImportada("2026-03-11", "LOC-B", "Bruno Reis", json::object(), {}, "venda-ja-feita");
    vendaImportada("2026-03-12", "LOC-XML", "Carla Dias", json::object(), hash);
    TZinvoAPIImportador importador(integracao);
    const std::string id = integracao.toStdString();

    // By date: the start date alone is sent, as "yyyy-mm-dd", with the configuration.
    EXPECT_EQ(lista(importador.ListarVendas(QDate(2026, 3, 10), QDate(2026, 3, 31))),
              QStringList{u"LOC-A|Ana Prado|2026-03-10 00:00|"_s});
    // Comparing dumps of ordered_json checks the order of the fields as well as their values.
    // LOC-B and LOC-XML also lie within the requested range but aren't found, since the end date
    // isn't part of the filter.
    EXPECT_EQ(ultimoFiltro().dump(), json({{"integration_id", id}, {"date", "2026-03-10"}}).dump());
    EXPECT_EQ(importador.Avisos(), QStringList());

    // By document: the warnings come with the sales found.
    EXPECT_EQ(lista(importador.ListarVendas(u"LOC-B"_s)), QStringList{u"LOC-B|Bruno Reis|2026-03-11 00:00|venda-ja-feita"_s});
    EXPECT_EQ(ultimoFiltro().dump(), json({{"integration_id", id}, {"document", "LOC-B"}}).dump());
    EXPECT_EQ(importador.Avisos(), QStringList{u"A venda do documento LOC-B já foi importada."_s});

    // By file: uploaded as an integration file; the server finds the sales it brought by its hash.
    EXPECT_EQ(lista(importador.ListarVendasArquivo(arquivo(u"reservas.xml"_s))),
              QStringList{u"LOC-XML|Carla Dias|2026-03-12 00:00|"_s});
    const json porArquivo = ultimoFiltro();
    // Two fields in all, so neither a date nor a document from the earlier searches is carried
    // over into the file filter.
    EXPECT_EQ(porArquivo.size(), 2u);
    // Only the folder and the extension of the stored path are checked; the part between them is
    // left open. A missing field reads as empty text and fails here.
    EXPECT_TRUE(QString::fromStdString(porArquivo.value("file", "")).startsWith(u"integration/"_s)) << porArquivo.dump();
    EXPECT_TRUE(QString::fromStdString(porArquivo.value("file", "")).endsWith(u".xml"_s)) << porArquivo.dump();

    // Without filter: all of them, in order.
    EXPECT_EQ(importador.ListarVendasSemFiltro().size(), 3u);
    EXPECT_EQ(ultimoFiltro().dump(), json({{"integration_id", id}}).dump());

    // An empty answer of the process information tells no warning.
    web().failNext(200, 1, u"async_process_info/"_s);
    EXPECT_EQ(importador.ListarVendas(u"LOC-B"_s).size(), 1u);
    // The same search gave a warning earlier, so an empty list here shows that warnings are
    // replaced with each search and not accumulated.
    EXPECT_EQ(importador.Avisos(), QStringList());

    // Nothing found: an empty list at the first finished poll, and the server's warning.
    const int consultas = web().requestCount(u"GET"_s, u"async_process/"_s);
    EXPECT_TRUE(importador.ListarVendas(u"NENHUM"_s).empty());
    // The trailing slash keeps the polls apart from the requests to async_process_info/, which
    // would otherwise be counted too.
    EXPECT_EQ(web().requestCount(u"GET"_s, u"async_process/"_s), consultas + 1);
    EXPECT_EQ(importador.Avisos(), QStringList{u"Nenhuma venda encontrada."_s});

    // A zero start date asks nothing and leaves the list as it was.
    const int antes = refreshes();
    // The result is empty because the previous search found nothing and that list is handed back.
    EXPECT_TRUE(importador.ListarVendas(QDate(), QDate(2026, 3, 31)).empty());
    EXPECT_EQ(refreshes(), antes);
}

TEST_F(ZinvoAPIImportadorServidor, ArquivoQueNaoEXMLOuRecusadoPeloArmazenamento)
{
    TZinvoAPIImportador importador(integracao);
    // The extension is compared with its case, so .XML and .Xml are refused as well, and a file
    // named just "xml" has no extension. Each file is really written, so the refusal can't come
    // from a missing file.
    for (const QString& nome : {u"RESERVAS.XML"_s, u"reservas.Xml"_s, u"reservas.txt"_s, u"xml"_s})
        EXPECT_EQ(mensagemFinanceira([&] { importador.ListarVendasArquivo(arquivo(nome)); }),
                  u"O arquivo informado deve estar no formato XML."_s)
            << nome.toStdString();
    // The name is checked before anything is uploaded.
    EXPECT_EQ(web().requestCount(u"POST"_s, u"file"_s), 0);

    // The storage refuses: its message, the list as it stood and no refresh.
    vendaImportada("2026-03-10", "LOC-A", "Ana Prado");
    // Fills the importer's list first, so that the failed upload below has something to leave
    // untouched.
    ASSERT_EQ(importador.ListarVendasSemFiltro().size(), 1u);
    QStringList titulos;
    // While this object is in scope it answers the message dialogs with mrOk, so the test doesn't
    // stop at one, and it notes each title.
    const TRespostaAutomaticaDialogo ok([&](TDialogoMensagem& d) -> TModalResult {
        titulos << d.LabelTitulo()->text();
        return mrOk;
    });
    web().failNext(403, 1, u"storage/"_s, TFileStorage::accessDeniedBody());
    const int antes = refreshes();
    // A storage refusal is shown in a dialog and not raised: the call returns normally, with LOC-A
    // still in the list.
    EXPECT_EQ(lista(importador.ListarVendasArquivo(arquivo(u"reservas.xml"_s))), QStringList{u"LOC-A|Ana Prado|2026-03-10 00:00|"_s});
    EXPECT_EQ(titulos, QStringList{u"Erro ao processar o arquivo"_s});
    EXPECT_EQ(refreshes(), antes);
}

TEST_F(ZinvoAPIImportadorServidor, VendaBaixadaConvertidaEVinculada)
{
    QFile f(PastaDadosTeste() + u"/vendas-importadas/todos-os-tipos/input.json"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const json venda = json::parse(f.readAll().toStdString());
    // The sample file wraps the sale in an envelope, and only its "data" part is stored as the
    // payload. Indexing a const json needs that key to exist.
    const QString id = vendaImportada("2024-04-20", "LOC123", "Marina Duarte", venda["data"]);
    const QString vazia = vendaImportada("2024-04-21", "LOC124", "Marina Duarte", json{{"Data", "2024-04-21"}});

    TZinvoAPIImportador importador(integracao);
    const std::vector<TDetalheVenda> encontradas = importador.ListarVendasSemFiltro();
    // Stops the test here if the count is wrong, since both elements are indexed below.
    ASSERT_EQ(encontradas.size(), 2u);
    EXPECT_EQ(encontradas[0].ID, id);
    // The order matters: ConverterVenda takes only the target object, so it works on the sale that
    // ImportarVenda downloaded last.
    importador.ImportarVenda(encontradas[0]);
    TVendaVO vo;
    ASSERT_TRUE(importador.ConverterVenda(vo));
    // The imported sale's id travels inside the converted sale, and it is the value
    // AtualizarVinculoVenda needs once the sale is saved.
    EXPECT_EQ(vo.ZinvoAPIVendaID, id);
    EXPECT_EQ(vo.Data, QDate(2024, 4, 20));
    EXPECT_EQ(vo.Produtos.size(), 9u);
    EXPECT_EQ(vo.Pagante.Nome, u"Marina Duarte"_s);

    // A sale without products converts into nothing.
    importador.ImportarVenda(encontradas[1]);
    // Same importer, new target: if the second download hadn't replaced the first, this conversion
    // would still find products and succeed.
    TVendaVO semProdutos;
    EXPECT_FALSE(importador.ConverterVenda(semProdutos));

    // The link back: the imported sale knows the sale it became.
    EXPECT_TRUE(TZinvoAPIImportador::AtualizarVinculoVenda(integracao, u"venda-salva-1"_s, id));
    EXPECT_EQ(valorDemo("SELECT sale_id FROM venda_importada WHERE venda_importada_id = '" + id.toUtf8() + "'"),
              u"venda-salva-1"_s);
    // The whole body is compared, so the PATCH may carry the sale id and nothing else that could
    // overwrite the imported sale.
    EXPECT_EQ(web().requestBodies(u"PATCH"_s, u"imported_sales/"_s).last(), R"({"imported_sale":{"sale_id":"venda-salva-1"}})");

    // A refused link is told, and the imported sale keeps what it had.
    QStringList mensagens;
    const TRespostaAutomaticaDialogo ok([&](TDialogoMensagem& d) -> TModalResult {
        // Title and text are joined, and trimmed so that an empty title leaves no leading space.
        mensagens << QString(d.LabelTitulo()->text() + u' ' + d.LabelMensagem()->text()).trimmed();
        return mrOk;
    });
    // Clears what was logged before, so the count further down concerns only the two refused
    // links.
    TLogCaptura::instance().limpar();
    web().failNext(500, 1, u"imported_sales/"_s);
    EXPECT_FALSE(TZinvoAPIImportador::AtualizarVinculoVenda(integracao, u"venda-salva-2"_s, id));
    // The prepared 500 was used up by the call before, so this refusal is the server's own 404 for
    // an unknown id. Both calls return false without raising, because the sale itself is already
    // saved.
    EXPECT_FALSE(TZinvoAPIImportador::AtualizarVinculoVenda(integracao, u"venda-salva-2"_s, u"nao-existe"_s));
    EXPECT_EQ(mensagens, (QStringList{u"A venda foi salva, mas não foi possível vinculá-la à venda importada (500)."_s,
                                      u"A venda foi salva, mas não foi possível vinculá-la à venda importada (404)."_s}));
    EXPECT_EQ(valorDemo("SELECT sale_id FROM venda_importada WHERE venda_importada_id = '" + id.toUtf8() + "'"),
              u"venda-salva-1"_s);
    // Exactly one line: the 404 may be logged too, but it doesn't carry the text "HTTP 500".
    EXPECT_EQ(TLogCaptura::instance().linhas().filter(u"Vínculo da venda importada"_s).filter(u"HTTP 500"_s).size(), 1);

    // An unknown sale to download: the server's status and text.
    TDetalheVenda desconhecida;
    // The id is the only field needed to download a sale.
    desconhecida.ID = u"nao-existe"_s;
    EXPECT_EQ(mensagemFinanceira([&] { importador.ImportarVenda(desconhecida); }),
              u"Erro ao processar requisição: 404 - Venda importada nao-existe não encontrada."_s);
}

TEST_F(ZinvoAPIImportadorServidor, TokenRenovadoUmaVezPorRequisicao)
{
    vendaImportada("2026-03-10", "LOC-A", "Ana Prado");
    TZinvoAPIImportador importador(integracao);
    // The first search makes sure a token has been obtained, so the count taken next measures
    // renewals only.
    ASSERT_EQ(importador.ListarVendasSemFiltro().size(), 1u);
    const int tokens = web().requestCount(u"POST"_s, u"auth/auth_token"_s);

    web().failNext(401, 1, u"imported_sales/refresh"_s);
    // One 401 stays invisible to the caller: the token is renewed and the same request repeated.
    EXPECT_EQ(importador.ListarVendasSemFiltro().size(), 1u);
    EXPECT_EQ(web().requestCount(u"POST"_s, u"auth/auth_token"_s), tokens + 1);

    // Two refusals in a row also defeat the repeated request. The importer renews once, then gives
    // up with the server's text; with the renewal above that makes tokens + 2.
    web().failNext(401, 2, u"imported_sales/refresh"_s, R"({"error":"Token inválido ou expirado."})");
    EXPECT_EQ(mensagemFinanceira([&] { importador.ListarVendasSemFiltro(); }),
              u"Erro ao processar requisição: 401 - Token inválido ou expirado."_s);
    EXPECT_EQ(web().requestCount(u"POST"_s, u"auth/auth_token"_s), tokens + 2);
}

TEST_F(ZinvoAPIImportadorServidor, ProcessoDaAtualizacao)
{
    vendaImportada("2026-03-10", "LOC-A", "Ana Prado");
    TZinvoAPIImportador importador(integracao);

    // The interval the start answer asks for holds for every poll.
    web().setProcessPolls(2, 3000);
    EXPECT_EQ(importador.ListarVendasSemFiltro().size(), 1u);
    // Two polls find the process still running and a third finds it finished, so there are three
    // waits. The first poll is therefore preceded by a wait as well.
    EXPECT_EQ(esperas, (QList<int>{3000, 3000, 3000}));

    // Still processing at the 500th poll: the client gives up.
    esperas.clear();
    web().setProcessPolls(500, 1);
    EXPECT_EQ(mensagemFinanceira([&] { importador.ListarVendasSemFiltro(); }),
              u"Erro ao processar requisição: Esgotado limite de tentativas."_s);
    // One wait for each of the 500 polls, and none after the client has given up.
    EXPECT_EQ(esperas.size(), 500);
    // From here on the process is finished at the first poll, so the cases below don't inherit the
    // long run.
    web().setProcessPolls(0, 1);

    // Failed ends: raised at the first poll, the sales never read.
    const int informacoes = web().requestCount(u"GET"_s, u"async_process_info/"_s);
    struct Fim
    {
        json resposta;
        QString mensagem;
    };
    // The message for the user is pretty_error when the answer has it. The second case has only
    // error, so its code is shown as it stands.
    for (const Fim& fim : {Fim{{{"process_status", "not_found"}, {"error", "not_found"}, {"pretty_error", "Processo expirado."}},
                               u"Processo expirado."_s},
                           Fim{{{"process_status", "error"}, {"error", "integration_down"}}, u"integration_down"_s}}) {
        web().setNextProcessEnd(fim.resposta);
        EXPECT_EQ(mensagemFinanceira([&] { importador.ListarVendasSemFiltro(); }), fim.mensagem);
    }
    // The information request follows only a successful end, so its count hasn't moved after the
    // two failures.
    EXPECT_EQ(web().requestCount(u"GET"_s, u"async_process_info/"_s), informacoes);

    // Answers that cannot be read end the refresh or the download with a message.
    ASSERT_EQ(importador.ListarVendasSemFiltro().size(), 1u);
    // One unreadable answer: the path whose next answer is replaced, the body sent in its place
    // and the message expected from it.
    struct Ruim
    {
        const char* caminho;
        QByteArray corpo;
        QString mensagem;
    };
    // The cases are a date in another format, an object where a list is expected, text that isn't
    // JSON, and warnings given as text. Only the date gets a message of its own, naming the
    // document and the value; the others share the general one.
    for (const Ruim& r : {Ruim{"async_process/", R"({"process_status":"finished","imported_sales":[{"id":"1","date":"20/03/2026","document":"LOC-9"}]})",
                               u"Data inválida na venda importada LOC-9: \"20/03/2026\"."_s},
                          Ruim{"async_process/", R"({"process_status":"finished","imported_sales":{"id":"1"}})",
                               u"Erro ao processar requisição: Marshalling error"_s},
                          Ruim{"async_process/", "{nao é json", u"Erro ao processar requisição: Marshalling error"_s},
                          Ruim{"async_process_info/", R"({"warnings":"texto"})", u"Erro ao processar requisição: Marshalling error"_s}}) {
        // Status 200 matters here: the request itself succeeds, so the error can only come from
        // reading the body. The replacement serves one request, so each case starts from normal
        // answers.
        web().failNext(200, 1, QString::fromLatin1(r.caminho), r.corpo);
        EXPECT_EQ(mensagemFinanceira([&] { importador.ListarVendasSemFiltro(); }), r.mensagem) << r.corpo.constData();
    }
    TDetalheVenda qualquer;
    qualquer.ID = u"1"_s;
    // A text in place of the product's number must stop the download itself, before any conversion
    // is tried.
    web().failNext(200, 1, u"imported_sales/1"_s, R"({"id":"1","data":{"Produtos":[{"Id":"um"}]}})");
    EXPECT_EQ(mensagemFinanceira([&] { importador.ImportarVenda(qualquer); }), u"Erro ao processar requisição: Marshalling error"_s);

    // 200 instead of 202: no process to follow.
    web().failNext(200, 1, u"imported_sales/refresh"_s, R"({"process_status":"processing"})");
    // The status code decides, even though the body claims a process is running.
    EXPECT_EQ(mensagemFinanceira([&] { importador.ListarVendasSemFiltro(); }),
              u"Erro ao processar requisição: O servidor não informou o processo (código 200)."_s);

    // An unknown configuration ends the process with the server's text.
    TZinvoAPIImportador outro(u"00000000-0000-4000-8000-000000000000"_s);
    EXPECT_EQ(mensagemFinanceira([&] { outro.ListarVendasSemFiltro(); }), u"Integração não encontrada."_s);
}

// The importer the import makes by the class name of its descriptor, and the bad-credentials rule.
TEST(ImportadorPorNome, CriadoPeloNomeDaClasseETrataLoginInvalido)
{
    // Criar finds the class through this registry by its name, so it must be registered first. The
    // registry is shared by the whole process, and the entry is taken out again below.
    TAppRegistry::Instance().AddClass<TZinvoAPIImportador>();
    TDadosIntegracao c;
    c.ID = u"cfg-1"_s;
    const auto importador = TBaseImportador::Criar(u"TZinvoAPIImportador"_s, c);
    ASSERT_TRUE(importador);
    EXPECT_EQ(importador->Configuracao.ID, u"cfg-1"_s);
    // The importer is held as a TBaseImportador; file search and warnings are separate interfaces
    // that a caller discovers by dynamic_cast.
    EXPECT_NE(dynamic_cast<IConsultaArquivo*>(importador.get()), nullptr);
    EXPECT_NE(dynamic_cast<IProcessarAvisos*>(importador.get()), nullptr);
    // Removing the class affects only later creations: the next Criar throws, while the importer
    // made before is still used afterwards.
    TAppRegistry::Instance().RemoveClass(TZinvoAPIImportador::staticMetaObject);
    EXPECT_THROW(TBaseImportador::Criar(u"TZinvoAPIImportador"_s, c), Exception);

    // The base knows no word for bad credentials: nothing is raised.
    EXPECT_NO_THROW(importador->TratarErroRequisicao(Exception(u"Login failed"_s)));
    // A minimal importer that differs from the base only in the phrase it reports for failed
    // authentication, so the outcome below depends on that phrase alone.
    class TComFalha : public TBaseImportador
    {
    public:
        using TBaseImportador::TBaseImportador;
        QString MensagemFalhaAutenticacao() override { return u"Login failed"_s; }
    } comFalha(c);
    // The phrase only has to occur somewhere in the error: "SOAP: Login failed for user" contains
    // "Login failed", and the technical text is replaced by one for the user.
    EXPECT_EQ(mensagemFinanceira([&] { comFalha.TratarErroRequisicao(Exception(u"SOAP: Login failed for user"_s)); }),
              u"Usuário ou senha inválidos."_s);
    // An error without the phrase returns quietly, which leaves its handling to the caller.
    EXPECT_NO_THROW(comFalha.TratarErroRequisicao(Exception(u"Timeout"_s)));
}
