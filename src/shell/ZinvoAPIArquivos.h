#pragma once

#include "shell/ZinvoAPI.h"

#include <QByteArray>
#include <functional>

enum class TCategoriaArquivo { caIntegration, caAttachment };

// The files resource of the web API ("api/v1/file"): the API hands out an address of its
// storage, and the bytes go to or come from there directly, without the API's token. The
// storage's refusal raises EAccessDenied "Erro ao acessar o bucket.".
class TZinvoAPIArquivos : public TZinvoAPI
{
public:
    explicit TZinvoAPIArquivos(std::shared_ptr<TRestClientZinvo> RestClient = nullptr);

    // "integration", "attachment".
    static QString NomeCategoria(TCategoriaArquivo Categoria);

    // Uploads a local file under its extension (dots removed, letter case kept); returns the
    // stored name. EFOpenError ("<path>": reason) when the file cannot be read.
    QString EnviarArquivo(TCategoriaArquivo Categoria, const QString& CaminhoArquivo);
    // Uploads an attachment already gzip-compressed; returns the stored name. Anything but 200
    // from the storage raises "Código de resposta inválido: %d".
    QString EnviarAnexo(const QByteArray& Arquivo);
    // Downloads a stored attachment and hands its content, as stored (still compressed), to
    // ResponseHandler; only a complete 200 answer reaches it.
    void BaixarAnexo(const QString& Path, const std::function<void(const QByteArray& Conteudo)>& ResponseHandler);

    // The message box "Erro ao processar o arquivo" with the link to the help article.
    static void ExibirMensagemAcessoNegado();
    // Its text, the help article's address filled in.
    static QString MensagemAcessoNegado();

protected:
    // Answers of the storage are judged here, not as errors of the API.
    void TratarErroHTTP(TRestClientZinvo::TErroRequisicao& Erro) override;

private:
    struct TSlot
    {
        QString Arquivo;
        QString URL;
    };
    TSlot PedirEnvio(const QString& Categoria, const QString& Extensao);
    void EnviarParaStorage(const QString& URL, const QByteArray& Conteudo);
    static void VerificarAcessoNegado(const QByteArray& Corpo);

    QString FURLStorage; // the storage request in progress
};
