#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TDmBaseCartaoPassagem;
class TField;

// Base exporter of one air-ticket card format: validates every row (writing the row's errors and
// validity into it, on the client only), refuses to generate while a row is invalid and keeps the
// lines of the file until the next generation. The screen saves them. Main thread only.
class TBaseCartaoPassagemExportacao : public QObject
{
    Q_OBJECT

public:
    explicit TBaseCartaoPassagemExportacao(TDmBaseCartaoPassagem* DataModule);

    void ValidarDados();
    // Validates; EValidationError while a row is invalid (the lines of the last file stay).
    void GerarArquivo();
    virtual QString ObterExtensaoArquivo() const;

    bool Valido() const { return FValido; }
    const QStringList& Arquivo() const { return FArquivo; }
    // The lines in Windows-1252, CR LF after each; a character the code page lacks becomes "?",
    // so that every record keeps its width.
    virtual QByteArray ConteudoArquivo() const;
    // Told by whoever saved the lines, once the file is on disk: what a format counts per file
    // moves on only for a file that was written, once per generation that succeeded.
    void ArquivoGravado();

    // Bilhete without its first three characters when it is longer than TamanhoMinimo and starts
    // with CodigoIATA.
    static QString RemoverCodigoCiaAerea(int TamanhoMinimo, const QString& Bilhete, const QString& CodigoIATA);

    // The company name and the day of the header; unset, the current company and today.
    std::function<QString()> ObterNomeEmpresa;
    std::function<QDate()> ObterDataAtual;

protected:
    virtual bool CampoObrigatorio(const TField& Campo) const = 0;
    virtual void GerarRegistros() = 0;
    virtual void ObterErrosAdicionais(QString& Texto) const;
    virtual void AposGravarArquivo() {}

    void ValidarRegistro();
    QString ObterErrosRegistro() const;
    QString NomeEmpresa() const;
    QDate DataAtual() const;

    QStringList FArquivo;
    bool FValido = false;
    bool FGravacaoPendente = false;
    TDmBaseCartaoPassagem* FDM;
};
