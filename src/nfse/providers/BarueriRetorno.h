#pragma once

#include "nfse/NFEBaseRetorno.h"

#include <QList>
#include <QString>
#include <QStringList>

// The kind of the city's answer file: the batch echoed with error codes, or the NFS-e issued.
enum TTipoDeRetorno { trErro, trSucesso };

namespace NFEBarueri {

// One note of the answer file.
struct TNFE
{
    qint32 NumeroNFE = 0;
    qint32 NumeroNF = 0;
    QString Protocolo;
    QString Erros; // raw codes of the line
};

struct TRetorno
{
    TTipoDeRetorno TipoRetorno = trSucesso;
    qint32 InscricaoMunicipal = 0;
    qint32 NumeroLote = 0;
    QString Erros; // raw codes not tied to a note
    const QList<TNFE>* NFEs = nullptr; // owned by the reader
};

} // namespace NFEBarueri

// Reads the answer file's lines; unreadable header or note fields raise.
class TNFELeitorRetornoBarueri
{
public:
    void Ler(const QStringList& Linhas, NFEBarueri::TRetorno& Retorno);
    // The file's lines; a CR, an LF or both end a line.
    static QStringList Linhas(const QByteArray& Arquivo);

private:
    QStringList FLinhas;
    QList<NFEBarueri::TNFE> FNFEs;
    NFEBarueri::TRetorno FRetorno;
};

// The city's three-digit error codes.
class TListaCodigoErrosBarueri
{
public:
    TListaCodigoErrosBarueri() = delete;
    // Looked up as it comes; empty, blank or unknown codes give an empty text.
    static QString ObterMenssagemDoErro(const QString& Codigo);
};

// The answer step: the user picks the file the portal gave, its numbers or errors reach the notes.
class TNFEBarueriRetorno : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
    void Processar(TListaNotasFiscais& NFs) override;

    // The lines of the file, which must open.
    static QStringList CarregarLinhas(const QString& Arquivo);

private:
    void validar(const NFEBarueri::TRetorno& Retorno) const;
    void aplicarSucesso(const NFEBarueri::TRetorno& Retorno);
    void aplicarErros(const NFEBarueri::TRetorno& Retorno);
    TNFELeitorRetornoBarueri FLeitor;
};
