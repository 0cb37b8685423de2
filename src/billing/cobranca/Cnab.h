#pragma once

#include "billing/cobranca/ContaCorrente.h"
#include "billing/cobranca/DigitosBoleto.h"

#include <QByteArray>
#include <QDateTime>

// The bank files of the boleto engine: the remittance of an account's documents and the reading
// of the return file the bank sends back, in the fixed-width CNAB layouts ("CNAB240" for the
// five banks, "CNAB400" for 001 and 748). Upper-case ASCII without accents, CR LF line ends.
namespace TCnab {

bool LayoutDisponivel(const QString& Banco, const QString& Layout);

// "baixa", "alteracao_vencimento", "alteracao"; any other word is an entry.
TMovimentoRemessa MovimentoRemessa(const QString& Tipo);

struct TArquivoRemessa
{
    QString Nome;
    QByteArray Conteudo;
};

// The file of Conta.Documentos as Conta.LayoutRemessa asks; gives each document its bank number
// (NossoNumero). ECobranca naming the title and the field of the first one that does not fit.
TArquivoRemessa GerarRemessa(IContaCorrente& Conta, const QDateTime& Geracao);

struct TRetornoLido
{
    std::vector<TOcorrenciaCobranca> Itens;
    QStringList Avisos;
};

// The titles of a return file of Conta's bank and agreement. A malformed file raises ECobranca
// "Arquivo de retorno inválido: <file>, linha <n>: <what>."; records of an unknown type are
// skipped and listed in Avisos.
TRetornoLido LerRetorno(const IContaCorrente& Conta, const QString& Layout, const QByteArray& Conteudo,
                        const QString& NomeArquivo);

// Upper-case ASCII without accents, as the layouts take text.
QByteArray TextoCnab(const QString& Texto);

} // namespace TCnab
