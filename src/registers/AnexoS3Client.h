#pragma once

#include <QString>
#include <memory>

class TZinvoAPIArquivos;

// Moves one attachment to or from the file storage of the web API, as one gzip stream.
// Blocks the calling thread during the transfer.
class TAnexoS3Client
{
public:
    // Null: a files client of its own over the web API's authentication.
    explicit TAnexoS3Client(std::shared_ptr<TZinvoAPIArquivos> Arquivos = nullptr);
    ~TAnexoS3Client();

    // Compresses and uploads the file; returns the stored name (OBJETO_ID). A refusal of the
    // storage shows TZinvoAPIArquivos::ExibirMensagemAcessoNegado and raises EAbort; any other
    // failure raises EValidationError "Erro ao anexar arquivo: <message>".
    QString Salvar(const QString& CaminhoArquivo);
    // Downloads and inflates the stored file into SalvarEm. The file there is replaced only by
    // a whole, inflated download: on any failure it stays as it was. Failures as in Salvar,
    // with "Erro ao baixar anexo: <message>" ("Erro ao descompactar anexo." for data that is
    // no gzip stream).
    void Baixar(const QString& ObjetoID, const QString& SalvarEm);

    TZinvoAPIArquivos& Arquivos() { return *FArquivos; }

private:
    std::shared_ptr<TZinvoAPIArquivos> FArquivos;
    QString FSalvarEm;
};
