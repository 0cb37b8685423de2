#pragma once

#include "data/CustomDataModule.h"
#include "invoices/BaseOperacaoComProgresso.h"

#include <QStringList>
#include <memory>

class TDmNotaFiscal;
class TDmPessoaClient;
class TField;

// The invoices already imported for receipts of the current company (provider
// "dspCVCNFsImportadas").
class TDmCVCImportacaoArquivoNF : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCVCImportacaoArquivoNF(QObject* owner = nullptr);

    // The rows of those receipts (none for an empty list).
    void Abrir(const QStringList& Recibos);
    // Leaves the dataset on the receipt's row.
    bool Importado(const QString& Recibo);
    // An invoice imported before its sale takes the sale's product line, once.
    void VincularAoProdutoDaVenda(const QString& Recibo, const QString& VendasProdutosID);

    TQueryDataSet* cds = nullptr;
    TField *nota_fiscal_id = nullptr, *documento = nullptr, *vendas_produtos_id = nullptr;
};

// The sold product lines of the current company that carry a receipt number (provider
// "dspCVCVendasImportadas").
class TDmCVCImportacaoVendasImportadas : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCVCImportacaoVendasImportadas(QObject* owner = nullptr);

    void Abrir(const QStringList& Recibos);
    bool Importado(const QString& Recibo);

    TQueryDataSet* cds = nullptr;
    TField *vendas_produtos_id = nullptr, *documento = nullptr;
};

// Registers or completes the customers of the invoices held by the invoice module: only empty
// fields are filled, except a natural person's CPF, which the invoice always sets; a foreigner is
// always a new person.
class TCadastrarPessoaNotaFiscal : public TBaseOperacaoComProgresso
{
public:
    TCadastrarPessoaNotaFiscal(TDmPessoaClient& Pessoa, TDmNotaFiscal& NotaFiscal);

    void Cadastrar();

private:
    TDmPessoaClient& FPessoa;
    TDmNotaFiscal& FNotaFiscal;
};

// Reads a CVC service-invoice file into the invoice module, one invoice with one item per line,
// registers their customers and saves the invoices in one call.
class TCVCImportacaoArquivoNF : public TBaseOperacaoComProgresso
{
public:
    TCVCImportacaoArquivoNF(TDmNotaFiscal& NotaFiscal, QStringList& Log);
    ~TCVCImportacaoArquivoNF() override;

    // Empty, or the message of a blank file for the caller to show. The file is deleted (when
    // asked) only after the invoices were saved.
    QString Importar(const QString& CaminhoArquivo, bool ExcluirArquivo);

private:
    TDmNotaFiscal& FNotaFiscal;
    std::unique_ptr<TDmPessoaClient> FPessoa;
    std::unique_ptr<TCadastrarPessoaNotaFiscal> FCadastrarPessoa;
    std::unique_ptr<TDmCVCImportacaoArquivoNF> FNFsImportadas;
    std::unique_ptr<TDmCVCImportacaoVendasImportadas> FVendasImportadas;
    QStringList& FLog;
};
