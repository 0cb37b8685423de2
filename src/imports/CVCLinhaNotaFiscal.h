#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One line of the CVC service-invoice file ("nfe*.csv"): no header, 18 or more ";"-separated
// values by position, one invoice each. The texts come out as the invoice stores them.
struct TCVCLinhaNotaFiscal
{
    static constexpr int Colunas = 18;

    QDate DataEmissao;
    QString NomeRazaoSocial;
    QString Endereco;
    QString EnderecoNumero;
    QString Bairro;
    QString Complemento;
    QString Cidade;
    QString UF;
    QString CEP;
    QString Email;
    QString InscricaoEstadual;
    // 1 CPF, 2 CNPJ, 3 foreigner; other values are refused when the persons are registered.
    int TipoDocumento = 0;
    QString CPFCNPJ;
    QString InscricaoMunicipal;
    QString Produto;
    Currency ValorTotal;
    QString Recibo;

    bool Estrangeiro() const { return TipoDocumento == 3; }

    // A short line, a bad date, document type or total raises EValidationError naming the line
    // (1-based) and the file.
    static TCVCLinhaNotaFiscal Ler(const QString& Linha, int NumeroLinha, const QString& Arquivo);
};

// The whole invoice file as the import reads it before touching any invoice.
struct TCVCArquivoNotaFiscal
{
    // Set, with no lines, for a blank file: the caller shows it and imports nothing.
    QString Aviso;
    std::vector<TCVCLinhaNotaFiscal> Linhas;

    // `NomeArquivo` is the name without folder. An empty prefix, a name not starting with it
    // (letter case ignored) or a bad line raise EValidationError; blank lines are skipped.
    static TCVCArquivoNotaFiscal Ler(const QString& NomeArquivo, const QStringList& Linhas, const QString& Prefixo);
};
