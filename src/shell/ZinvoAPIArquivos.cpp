/*
 * Moves files to and from a storage in two steps: the API first gives an address, then the bytes
 * travel directly between this program and that address. Both steps use the same REST client and
 * so the same error handler. FURLStorage is filled only while a storage transfer runs, and lets
 * TratarErroHTTP tell the storage's answers from the API's. The transfer methods then check those
 * answers themselves and raise EAccessDenied when access is refused.
 */
#include "shell/ZinvoAPIArquivos.h"

#include "data/Ajuda.h"
#include "data/FileUtils.h"
#include "data/JSONHelpers.h"
#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "platform/EsperaTransferencia.h"

#include <QFile>
#include <QFileInfo>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

const QByteArray CodigoAcessoNegado = QByteArrayLiteral("<Code>AccessDenied</Code>");

QString membroTexto(const json& j, const char* nome)
{
    // An answer that is no object, such as null, gives end() on both sides of the test and so an
    // empty text. A missing member or one that is not a string ends the same way, and callers test
    // for empty.
    const auto it = j.is_object() ? j.find(nome) : j.end();
    return it != j.end() && it->is_string() ? DeStringJSON(it->get<std::string>()) : QString();
}

[[noreturn]] void acessoNegado()
{
    throw EAccessDenied(u"Erro ao acessar o bucket."_s);
}

} // namespace

TZinvoAPIArquivos::TZinvoAPIArquivos(std::shared_ptr<TRestClientZinvo> RestClient) : TZinvoAPI(std::move(RestClient)) {}

QString TZinvoAPIArquivos::NomeCategoria(TCategoriaArquivo Categoria)
{
    return Categoria == TCategoriaArquivo::caIntegration ? u"integration"_s : u"attachment"_s;
}

void TZinvoAPIArquivos::TratarErroHTTP(TRestClientZinvo::TErroRequisicao& Erro)
{
    // Without this, a 403 from the storage would be taken for an expired token: the base class
    // would renew it and repeat the request with the API's Authorization header.
    if (!FURLStorage.isEmpty() && Erro.Resource.BaseURL() == FURLStorage) {
        // The storage is no part of the API: its answer goes back to the caller as it is.
        Erro.Ignorar = true;
        return;
    }
    TZinvoAPI::TratarErroHTTP(Erro);
}

void TZinvoAPIArquivos::VerificarAcessoNegado(const QByteArray& Corpo)
{
    if (Corpo.contains(CodigoAcessoNegado))
        acessoNegado();
}

TZinvoAPIArquivos::TSlot TZinvoAPIArquivos::PedirEnvio(const QString& Categoria, const QString& Extensao)
{
    // Each inner pair starts with a string, so the JSON library builds an object from the list,
    // not an array.
    const json resposta = Post({u"file"_s}, {{"category", Categoria.toStdString()}, {"extension", Extensao.toStdString()}});
    ValidarRespostaOK();
    TSlot slot{membroTexto(resposta, "file"), membroTexto(resposta, "url")};
    // Both are needed: the address receives the bytes, and the file text is what the caller gets
    // back to find the file later.
    if (slot.Arquivo.isEmpty() || slot.URL.isEmpty())
        throw EValidationError(u"Resposta inválida do Zinvo Web ao pedir o envio do arquivo."_s);
    return slot;
}

void TZinvoAPIArquivos::EnviarParaStorage(const QString& URL, const QByteArray& Conteudo)
{
    // The address is the storage's own: the API's token does not go there.
    TRestResource r(GetRestClient(), URL);
    r.ContentType = u"application/gzip"_s;
    r.Accept = u"application/json"_s;
    // Taken from the resource, not from URL, because the handler compares it with the BaseURL of
    // the failing resource.
    FURLStorage = r.BaseURL();
    TRestResponse resposta;
    try {
        const TEsperaTransferencia::TDescricao descricao(u"Enviando o arquivo..."_s);
        resposta = r.Put(Conteudo);
    } catch (...) {
        // Cleared on failure too, so that the mark does not outlast its transfer.
        FURLStorage.clear();
        throw;
    }
    FURLStorage.clear();
    // The body is searched whatever the status, so a refusal is recognised by its error code as
    // well as by a 403.
    VerificarAcessoNegado(resposta.Content);
    if (resposta.StatusCode == 403)
        acessoNegado();
}

QString TZinvoAPIArquivos::EnviarArquivo(TCategoriaArquivo Categoria, const QString& CaminhoArquivo)
{
    // Opened before the API is asked, so an unreadable file fails without requesting an address.
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EFOpenError(u"\"%1\": %2"_s.arg(CaminhoArquivo, arquivo.errorString()));
    // Only the text after the last dot counts: "dados.tar.gz" gives "gz", and a name without a dot
    // gives an empty extension.
    QString extensao = QFileInfo(CaminhoArquivo).suffix();
    extensao.remove(u'.');
    const TSlot slot = PedirEnvio(NomeCategoria(Categoria), extensao);
    EnviarParaStorage(slot.URL, arquivo.readAll());
    return slot.Arquivo;
}

QString TZinvoAPIArquivos::EnviarAnexo(const QByteArray& Arquivo)
{
    // The bytes go out unchanged under the extension "gz"; nothing here compresses them, so the
    // caller passes gzip data.
    const TSlot slot = PedirEnvio(NomeCategoria(TCategoriaArquivo::caAttachment), u"gz"_s);
    EnviarParaStorage(slot.URL, Arquivo);
    // The latest answer is now the storage's, so this checks the upload; PedirEnvio has already
    // checked the API's answer.
    ValidarRespostaOK();
    return slot.Arquivo;
}

void TZinvoAPIArquivos::BaixarAnexo(const QString& Path, const std::function<void(const QByteArray&)>& ResponseHandler)
{
    const json resposta = Get({u"file"_s}, {{u"category"_s, NomeCategoria(TCategoriaArquivo::caAttachment)}, {u"file"_s, Path}});
    ValidarRespostaOK();
    const QString url = membroTexto(resposta, "url");
    if (url.isEmpty())
        throw EValidationError(u"Resposta inválida do Zinvo Web ao pedir o arquivo."_s);

    TRestResource r(GetRestClient(), url);
    // A download has no body whose type could be stated.
    r.ContentType.clear();
    r.Accept = u"application/gzip"_s;
    FURLStorage = r.BaseURL();
    TRestResponse arquivo;
    try {
        const TEsperaTransferencia::TDescricao descricao(u"Baixando o arquivo..."_s);
        arquivo = r.Get();
    } catch (...) {
        FURLStorage.clear();
        throw;
    }
    FURLStorage.clear();
    VerificarAcessoNegado(arquivo.Content);
    if (arquivo.StatusCode == 403)
        acessoNegado();
    // An error page is not the file: the handler sees only a whole answer.
    ValidarRespostaOK();
    // Without a handler the download is still made and checked, and its content is dropped.
    if (ResponseHandler)
        ResponseHandler(arquivo.Content);
}

QString TZinvoAPIArquivos::MensagemAcessoNegado()
{
    return u"Não foi possível enviar / abrir o arquivo. Para resolver este problema verifique "
           u"<A href=\"%1\">o artigo em nossa central de ajuda.</A>"_s.arg(TAjuda::GerarURL(u"erro-processar-arquivo"_s));
}

void TZinvoAPIArquivos::ExibirMensagemAcessoNegado()
{
    TInfoTela info;
    info.Titulo = u"Erro ao processar o arquivo"_s;
    info.Mensagem = MensagemAcessoNegado();
    info.Icone = tdiError;
    // Set because the message contains an HTML link to the help article.
    info.UtilizaHiperLinkNaMensagem = true;
    TMensagem::Exibir(info);
}
