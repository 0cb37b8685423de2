#pragma once

#include "nfse/NFEBaseComunicacaoWebservice.h"

#include <QDate>
#include <QStringList>

class TListaNotasFiscais;
class TNFELote;
class TNFEParametroConfig;

// Delivers one batch of an operation.
class TNFEBaseExportacao : public TNFEBaseComunicacaoWebservice
{
public:
    std::function<QString()> OnSolicitarDiretorioExportacao;
    TNFEParametroConfig* Parametros = nullptr; // the provider's, not owned
    QDate DataInicio, DataFim;

    virtual void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs);
    // For senders whose answer is the issued NFS-e of the whole batch.
    void GravarXMLNFs(const QString& XMLNFs, TListaNotasFiscais& NFs);
};

enum class TCodificacaoArquivo {
    USASCII,     // code page 20127: accents dropped, any other character outside ASCII "?"
    UTF8,        // with its byte-order mark
    Windows1252, // characters the code page lacks "?"
};

// Writes one batch file into a folder the user picks, for cities whose RPS files are uploaded on
// their site: "RPS <start> a <end> - Lote <number>", never over an existing file.
class TNFEBaseExportacaoArquivo : public TNFEBaseExportacao
{
public:
    void Exportar(TNFELote& Lote, TListaNotasFiscais& NFs) override;
    const QString& CaminhoCompletoArquivo() const { return FCaminhoCompletoArquivo; }

    // The file's bytes as the encoding writes them (its byte-order mark first).
    static QByteArray Codificar(const QString& Texto, TCodificacaoArquivo Codificacao);
    // The lines joined with CR LF, a last one after them when QuebraFinal says so.
    static QByteArray Codificar(const QStringList& Linhas, TCodificacaoArquivo Codificacao, bool QuebraFinal);

protected:
    virtual TCodificacaoArquivo Codificacao() const { return TCodificacaoArquivo::USASCII; }
    virtual bool RemoverQuebraLinhaFinal() const { return true; }
    virtual QString Extensao() const = 0;

    QStringList FLoteAtual;
    QString FDiretorio, FNumeroLote, FCaminhoCompletoArquivo;
};

class TNFEExportacaoArquivoTXT : public TNFEBaseExportacaoArquivo
{
protected:
    QString Extensao() const override { return QStringLiteral(".txt"); }
};

class TNFEExportacaoArquivoXML : public TNFEBaseExportacaoArquivo
{
protected:
    QString Extensao() const override { return QStringLiteral(".xml"); }
    TCodificacaoArquivo Codificacao() const override { return TCodificacaoArquivo::UTF8; }
};
