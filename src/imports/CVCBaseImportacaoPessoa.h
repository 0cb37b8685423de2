#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class TCVCPessoaImportacaoHelper;
struct TIndicePessoasCVC;
class TDmPessoaClient;

// Imports every local file that matches a pattern ("<folder>/Vendedor_*.txt"), in name order,
// the names compared without regard to case. A file is deleted once its import went through;
// one that fails stays for the next run and stops the files after it.
class TCVCBaseImportacaoArquivo
{
public:
    TCVCBaseImportacaoArquivo() = default;
    virtual ~TCVCBaseImportacaoArquivo() = default;
    TCVCBaseImportacaoArquivo(const TCVCBaseImportacaoArquivo&) = delete;
    TCVCBaseImportacaoArquivo& operator=(const TCVCBaseImportacaoArquivo&) = delete;

    // The pattern before Importar, then the path of the file being imported.
    const QString& Caminho() const { return FCaminho; }
    void SetCaminho(const QString& Valor) { FCaminho = Valor; }
    // The caller's log; none is kept when null.
    void SetLog(QStringList* Log) { FLog = Log; }

    void Importar();

protected:
    // The lines of one file with at least one line.
    virtual void ImportarArquivo(const QStringList& Linhas) = 0;
    void AdicionarLog(const QString& Texto);
    QString NomeArquivoAtual() const;

private:
    QStringList* FLog = nullptr;
    QStringList FArquivoAtual;
    QString FCaminho;
};

// The person files: each line's person is found among the registered ones by CVC code, CPF or
// CNPJ, created when missing, filled when DeveAtualizar says so, and given its CVC code. A file
// is saved in one batch or not at all.
class TCVCBaseImportacaoPessoa : public TCVCBaseImportacaoArquivo
{
public:
    TCVCBaseImportacaoPessoa();
    ~TCVCBaseImportacaoPessoa() override;

    TDmPessoaClient& Pessoa() const { return *FPessoa; }

protected:
    void ImportarArquivo(const QStringList& Linhas) override;
    // Whether the registered person under the cursor, found by a line, takes the line's data.
    virtual bool DeveAtualizar() const = 0;
    const TCVCPessoaImportacaoHelper& LinhaAtual() const { return *FLinhaAtual; }

private:
    void carregarPessoas();
    void processarLinha(int NumeroLinha);
    bool cpfPessoaJaCadastrado(const QString& CPF);
    bool localizarPorCodigo(int Codigo);
    void preencherFisica();
    void preencherJuridica();
    void preencherComuns();
    void gravar();

    std::unique_ptr<TDmPessoaClient> FPessoa;
    // Keys of every file this importer has read so far.
    QStringList FPessoasFisicas, FPessoasJuridicas, FCodigosCVC;
    const QStringList* FArquivo = nullptr;
    std::unique_ptr<TCVCPessoaImportacaoHelper> FLinhaAtual;
    // Where the fetched and new persons lie by code, CPF and CNPJ, for the current file.
    std::unique_ptr<TIndicePessoasCVC> FIndice;
    // When the current file began: the birth dates' limit, read once a file.
    QDateTime FAgora;
};

// Salesperson files: only the placeholders the statement import left (named by their code) are
// filled; a registered person keeps its data and only gets the code.
class TCVCImportacaoVendedor : public TCVCBaseImportacaoPessoa
{
protected:
    bool DeveAtualizar() const override;
};

// Intermediary files: every person found is overwritten with the file's data.
class TCVCImportacaoIntermediario : public TCVCBaseImportacaoPessoa
{
protected:
    bool DeveAtualizar() const override { return true; }
};
