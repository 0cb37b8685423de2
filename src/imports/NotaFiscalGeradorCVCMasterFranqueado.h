#pragma once

#include <QDate>
#include <QString>

#include <memory>

class TDmExtratoCVC;
class TDmNotaFiscal;
class TDmPessoaClient;

// One service invoice with one item per statement line the dataset shows (the master
// franchisee's pass-through lines), taker = the line's contracting party; the invoice id is
// written back into the line. Nothing is saved here: the caller sends both in one call.
class TNotaFiscalGeradorCVCMasterFranqueado
{
public:
    static inline const QString MensagemCPFCNPJInvalido =
        QStringLiteral("O CPF ou CNPJ do contratante vinculado ao recibo %1 é inválido. Corrija antes de gerar as notas "
                       "fiscais.");

    TNotaFiscalGeradorCVCMasterFranqueado(TDmExtratoCVC& Extrato, TDmNotaFiscal& NF);
    ~TNotaFiscalGeradorCVCMasterFranqueado();
    TNotaFiscalGeradorCVCMasterFranqueado(const TNotaFiscalGeradorCVCMasterFranqueado&) = delete;
    TNotaFiscalGeradorCVCMasterFranqueado& operator=(const TNotaFiscalGeradorCVCMasterFranqueado&) = delete;

    // A failure on any line cancels the ids already written into the statement and passes on.
    void Gerar();

private:
    void prepararNotasFiscais();
    void carregarPessoas();
    void gerarNotaFiscal();
    void vincularNotaFiscal();
    QDate dataEmissao() const;

    TDmExtratoCVC& FExtrato;
    TDmNotaFiscal& FNotaFiscal;
    std::unique_ptr<TDmPessoaClient> FPessoas;
    bool FDataEmbarque = false;
};
