/*
 * Runs attachments and e-mails through the real client classes against a local test server, then
 * checks both sides: what the caller gets back and what the server stored or received. Attachments
 * are compressed on the way up and restored on the way down, and a failed download must leave the
 * user's file as it was. A separate test without a server covers the rule that an owner needs a
 * company before attachments are added. The e-mail tests fix the request body, the accepted status
 * code and the restriction for internal use.
 */
#include "ZinvoAPIServidor.h"

#include "FileStorage.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/DialogoMensagem.h"
#include "platform/DataSetTypes.h"
#include "platform/ZipUtils.h"
#include "registers/AnexoS3Client.h"
#include "registers/DmAnexo.h"
#include "registers/ParametrosCadastro.h"
#include "registers/ZinvoAPIEmail.h"
#include "shell/AnalyticsConfig.h"
#include "shell/ZinvoAPIArquivos.h"

#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives the marker "<ausente>" and not an empty array, so a missing
// file is never mistaken for an empty one; the zero-byte round trip depends on that.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The destructor of QFile flushes and closes the file, so its content is on disk when the caller
// goes on. A failed ASSERT leaves only this helper, not the test.
void gravarArquivo(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

} // namespace

class Anexos : public ZinvoAPIServidor
{
protected:
    QTemporaryDir pasta;
    // Latin-1 decoding takes one byte per character, so pass plain ASCII names; an accented name
    // in UTF-8 would come out garbled.
    QString caminho(const char* nome) const { return pasta.filePath(QString::fromLatin1(nome)); }
};

TEST_F(Anexos, IdaEVoltaPeloArmazenamento)
{
    // 300 * 1024 is 307200 bytes, or 76800 numbers of four bytes, so the fill below leaves no byte
    // uninitialized. The size must stay a multiple of 4.
    QByteArray aleatorio(300 * 1024, Qt::Uninitialized);
    // The fixed seed repeats the same bytes on every run, and random bytes hardly compress, which
    // complements the short text and the empty file.
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(aleatorio.data()), aleatorio.size() / 4);
    for (const QByteArray& dados : {aleatorio, QByteArray("texto do contrato\n"), QByteArray()}) {
        gravarArquivo(caminho("origem.pdf"), dados);
        TAnexoS3Client cliente;
        const QString objeto = cliente.Salvar(caminho("origem.pdf"));
        EXPECT_TRUE(objeto.startsWith(u"attachment/"_s) && objeto.endsWith(u".gz"_s)) << objeto.toStdString();
        // What the storage keeps is one gzip stream of the file, a zero-byte file too.
        const QByteArray guardado = lerArquivo(QDir(server->server().settings().dataDir).filePath(u"storage/demo/"_s + objeto));
        QByteArray inflado;
        ASSERT_TRUE(TZipUtils::Descompactar(guardado, inflado));
        EXPECT_EQ(inflado, dados);
        cliente.Baixar(objeto, caminho("baixado.pdf"));
        EXPECT_EQ(lerArquivo(caminho("baixado.pdf")), dados);
    }
    const QList<QByteArray> pedidos = web().requestBodies(u"POST"_s, u"api/v1/file"_s);
    ASSERT_FALSE(pedidos.isEmpty());
    // The source is a ".pdf", yet the extension announced is "gz": the request describes the
    // compressed object, not the user's file.
    EXPECT_EQ(json::parse(pedidos.last().toStdString()), json::parse(R"({"category":"attachment","extension":"gz"})"));
}

TEST_F(Anexos, DadoQueNaoEGzipNaoTocaNoArquivoDoUsuario)
{
    TZinvoAPIArquivos arquivos;
    // EnviarAnexo is called directly with plain bytes, which skips the compression done by Salvar
    // and leaves an object that cannot be unpacked.
    const QString objeto = arquivos.EnviarAnexo(QByteArray("isto não é gzip"));
    gravarArquivo(caminho("meu.pdf"), "o que o usuário tinha");
    TAnexoS3Client cliente;
    EXPECT_EQ(erro([&] { cliente.Baixar(objeto, caminho("meu.pdf")); }), "Erro ao baixar anexo: Erro ao descompactar anexo.");
    EXPECT_EQ(lerArquivo(caminho("meu.pdf")), QByteArray("o que o usuário tinha"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{u"meu.pdf"_s}) << "no partial file left beside it";
}

// The refusal is tested in both directions: the user sees a dialog, the caller gets EAbort, and a
// download leaves the existing target untouched.
TEST_F(Anexos, AcessoNegadoMostraAMensagemEPreservaODestino)
{
    gravarArquivo(caminho("origem.txt"), "conteúdo");
    TAnexoS3Client cliente;
    const QString objeto = cliente.Salvar(caminho("origem.txt"));
    gravarArquivo(caminho("meu.txt"), "anterior");

    QString titulo, mensagem;
    // Answers the dialog in place of a user and copies its texts out. Label and window title are
    // joined, so the check holds whichever of them carries the title.
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        titulo = d.LabelTitulo()->text() + d.windowTitle();
        mensagem = d.LabelMensagem()->text();
        return mrOk;
    });
    // Only the next request whose path matches "storage/" is refused, so the failure strikes the
    // transfer itself and the fault has to be set again for the upload.
    web().failNext(403, 1, u"storage/"_s, TFileStorage::accessDeniedBody());
    EXPECT_THROW(cliente.Baixar(objeto, caminho("meu.txt")), EAbort);
    EXPECT_TRUE(titulo.contains(u"Erro ao processar o arquivo"_s)) << titulo.toStdString();
    EXPECT_TRUE(mensagem.contains(u"erro-processar-arquivo"_s)) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(u"Não foi possível enviar / abrir o arquivo."_s));
    EXPECT_EQ(lerArquivo(caminho("meu.txt")), QByteArray("anterior"));

    // Cleared so that the second check cannot pass on the title left by the download.
    titulo.clear();
    web().failNext(403, 1, u"storage/"_s, TFileStorage::accessDeniedBody());
    EXPECT_THROW(cliente.Salvar(caminho("origem.txt")), EAbort);
    EXPECT_TRUE(titulo.contains(u"Erro ao processar o arquivo"_s));
}

TEST_F(Anexos, ArmazenamentoSoAceitaEnderecosAssinados)
{
    TZinvoAPIArquivos arquivos;
    const QString objeto = arquivos.EnviarAnexo(TZipUtils::Compactar("x"));
    const json r = arquivos.Get({u"file"_s}, {{u"category"_s, u"attachment"_s}, {u"file"_s, objeto}});
    const QUrl url(QString::fromStdString(r["url"].get<std::string>()));
    // This bare client sends no login, so the query string of the address is all that grants
    // access.
    httplib::Client c("127.0.0.1", server->server().port());
    const std::string caminho = url.path(QUrl::FullyEncoded).toStdString();
    // Path and query are taken fully encoded, because a decoded character would change the signed
    // address.
    const std::string consulta = url.query(QUrl::FullyEncoded).toStdString();
    // The untouched address must work first; otherwise the 403 answers below could come from a
    // badly built address.
    EXPECT_EQ(c.Get(caminho + "?" + consulta)->status, 200);
    // Three variations are refused: no query at all, a query whose last two characters became
    // "xx", and a valid query moved to another folder.
    for (const std::string& ruim : {caminho, caminho + "?" + consulta.substr(0, consulta.size() - 2) + "xx",
                                    "/web/storage/outra/" + objeto.toStdString() + "?" + consulta}) {
        const auto a = c.Get(ruim);
        EXPECT_EQ(a->status, 403) << ruim;
        EXPECT_NE(a->body.find("<Code>AccessDenied</Code>"), std::string::npos);
    }
    // A download address does not take an upload.
    EXPECT_EQ(c.Put(caminho + "?" + consulta, "outro", "application/gzip")->status, 403);
    // A name that climbs out of the folder gets the plain "not found" answer, with no address
    // returned.
    EXPECT_EQ(erro([&] { arquivos.Get({u"file"_s}, {{u"category"_s, u"attachment"_s}, {u"file"_s, u"../../segredo"_s}}); }),
              "Arquivo não encontrado.");
}

// Unlike an attachment, this file is stored byte for byte without compression, and "XML" keeps its
// upper case in both the request and the object name.
TEST_F(Anexos, ArquivoDeIntegracaoComAExtensaoComoEscrita)
{
    gravarArquivo(caminho("NOTA.XML"), "<nota/>");
    TZinvoAPIArquivos arquivos;
    const QString objeto = arquivos.EnviarArquivo(TCategoriaArquivo::caIntegration, caminho("NOTA.XML"));
    EXPECT_TRUE(objeto.startsWith(u"integration/"_s) && objeto.endsWith(u".XML"_s)) << objeto.toStdString();
    EXPECT_EQ(json::parse(web().requestBodies(u"POST"_s, u"api/v1/file"_s).last().toStdString()),
              json::parse(R"({"category":"integration","extension":"XML"})"));
    EXPECT_EQ(lerArquivo(QDir(server->server().settings().dataDir).filePath(u"storage/demo/"_s + objeto)), QByteArray("<nota/>"));
}

TEST(DmAnexo, EmpresaDoDonoObrigatoriaSalvoPermissao)
{
    TQueryDataSet dono;
    dono.FieldDefs().Add(u"PESSOA_ID"_s, TFieldType::ftString, 36);
    dono.FieldDefs().Add(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    dono.CreateDataSet();
    dono.Append();
    dono.FieldByName(u"PESSOA_ID"_s).setAsString(u"p1"_s);
    dono.Post();
    std::unique_ptr<TDmAnexo> anexos(TCustomDM::Criar<TDmAnexo>());
    // The master is set before opening, since Append consults the owner's current record.
    anexos->cds->setMaster(&dono);
    anexos->cds->OpenEmpty();
    EXPECT_NO_THROW(anexos->cds->Append()) << "an owner without a company field never refuses";
    EXPECT_FALSE(anexos->EXCLUIDO->AsBoolean());
    // Checked apart from the value, because reading a null as a boolean may also give false; the
    // field must hold a real false.
    EXPECT_FALSE(anexos->EXCLUIDO->IsNull());
    anexos->cds->Cancel();

    // The owner now has a company field, but its value is still null, so the same Append is
    // refused.
    dono.setEmpresaField(&dono.FieldByName(u"EMPRESA_ID"_s));
    try {
        anexos->cds->Append();
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Informe a empresa para editar os anexos."_s);
    }
    anexos->PermiteAnexarSemEmpresaVinculada = true;
    EXPECT_NO_THROW(anexos->cds->Append());
    anexos->cds->Cancel();
    // The permission is withdrawn before the company is filled in, so the last Append can succeed
    // only because of the company.
    anexos->PermiteAnexarSemEmpresaVinculada = false;
    dono.Edit();
    dono.FieldByName(u"EMPRESA_ID"_s).setAsString(u"e1"_s);
    dono.Post();
    EXPECT_NO_THROW(anexos->cds->Append());
}

class EmailAPI : public ZinvoAPIServidor
{
protected:
    // Fills in everything but the recipient's address, the one part that decides delivery under
    // internal use.
    static TDadosEmail mensagem(const QString& para)
    {
        TDadosEmail d;
        d.NomeRemetente = u"Agência Sol"_s;
        d.EnderecoRemetente = u"contato@sol.tur.br"_s;
        d.NomeDestinatario = u"Ana Souza"_s;
        d.EnderecoDestinatario = para;
        d.Assunto = u"Tarefa: ligar para o cliente"_s;
        d.Mensagem = u"<p>Olá, Ana</p>"_s;
        d.HTML = true;
        return d;
    }
    // Internal use on or off for the next sends.
    static void usoInterno(bool ligado)
    {
        // The parameter is registered on first use only, since the manager outlives a single test;
        // later calls just change the value.
        TParamManager& p = GetParamManager();
        if (!p.HasParam(TAnalyticsConfig::ParamUsoInterno()))
            p.RegisterParam(TAnalyticsConfig::ParamUsoInterno(), false, TParamSystemScope::ssGlobal,
                            TParamPersistenceScope::psSession);
        p.SetParamValue(TAnalyticsConfig::ParamUsoInterno(), ligado);
    }
    void TearDown() override
    {
        // Switched off before the base TearDown, so a test that turned it on does not block the
        // e-mails of later tests.
        usoInterno(false);
        ZinvoAPIServidor::TearDown();
    }
};

TEST_F(EmailAPI, OCorpoEExatamenteOMail)
{
    usoInterno(false);
    TZinvoAPIEmail::Enviar(mensagem(u"ana@cliente.com.br"_s));
    const QList<json> enviados = web().sentEmails(u"demo"_s);
    ASSERT_EQ(enviados.size(), 1);
    // ordered_json keeps the keys as written, so comparing the dumps checks their order too, while
    // the line breaks of the literal drop out.
    EXPECT_EQ(enviados[0].dump(), json::parse(R"({"mail":{"reply_to_name":"Agência Sol","reply_to_email":"contato@sol.tur.br",
        "to_name":"Ana Souza","to_email":"ana@cliente.com.br","subject":"Tarefa: ligar para o cliente",
        "message":"<p>Olá, Ana</p>","HTML":true}})").dump());
}

TEST_F(EmailAPI, SoODuzentosEEnviado)
{
    usoInterno(false);
    // 201 and 204 also belong to the success range, but both must raise the same error as 500.
    for (int codigo : {201, 204, 500}) {
        web().failNext(codigo, 1, u"send_email"_s, QByteArrayLiteral(R"({"error":"x"})"));
        EXPECT_EQ(erro([&] { TZinvoAPIEmail::Enviar(mensagem(u"ana@cliente.com.br"_s)); }),
                  "Código de resposta inválido: " + std::to_string(codigo));
    }
}

TEST_F(EmailAPI, UsoInternoSoEnviaParaODominioInterno)
{
    usoInterno(true);
    const QString dominio = TParametrosCadastro::DominioEmailInterno();
    TZinvoAPIEmail::Enviar(mensagem(u"ana@cliente.com.br"_s));
    // The upper-cased domain does not match, so this second message is held back like the
    // customer's.
    TZinvoAPIEmail::Enviar(mensagem(u"suporte"_s + dominio.toUpper()));
    EXPECT_TRUE(web().sentEmails(u"demo"_s).isEmpty()) << "letter case of the domain counts";
    // Zero requests shows that the messages were stopped in the client and not turned away by the
    // server.
    EXPECT_EQ(web().requestCount(u"POST"_s, u"send_email"_s), 0);
    EXPECT_TRUE(TLogCaptura::instance().linhas().join(u'\n').contains(u"E-mail para ana@cliente.com.br não enviado. Uso interno ativo."_s));
    TZinvoAPIEmail::Enviar(mensagem(u"suporte"_s + dominio));
    ASSERT_EQ(web().sentEmails(u"demo"_s).size(), 1);
}
