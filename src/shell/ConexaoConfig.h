#pragma once

#include <QString>
#include <memory>

class TIniFile;

// "ClientConnection.ini" beside the program, section "Config": "URL" (host[:port], optionally
// with "https://" or "http://"), "Schema" (used only when "URL" is blank), "Issuer" (the name
// the application server writes into its session tokens), "LimitePacoteMB" (the largest data
// packet the client takes from the server; 1024 when absent) and "ChaveParametros" (the
// deployment's key of the enciphered settings, a braced GUID text).
class TConexaoConfig
{
public:
    // Opens the file; it need not exist. Without a name: the program's folder's file.
    explicit TConexaoConfig(const QString& fileName = QString());
    ~TConexaoConfig();

    static bool ConfiguracaoExiste();
    // GetEndereco lower-cased.
    static QString EnderecoConfigurado();

    // "URL"; when blank, the address made from "Schema" by the deployment's pattern, which is
    // then written back as "URL".
    QString GetEndereco();
    // Raises EValidationError "Erro ao salvar configuração: \r\n\r\n<reason>" when the file cannot
    // be written.
    void SetEndereco(const QString& value);
    QString GetEmissor() const;
    QString GetChaveParametros() const;
    // In bytes; the default when absent or not a positive number.
    qint64 GetLimitePacote() const;

    // The environment variable naming the connection file of this run: a local server keeps its
    // own with its data folder, and the client it starts reads that one.
    static constexpr const char* VariavelArquivo = "ZINVO_CLIENT_CONNECTION";

    // The file the class operations read: the one set here, else the one the environment
    // variable names, else "ClientConnection.ini" in the program's folder.
    static QString ArquivoPadrao();
    static void SetArquivoPadrao(const QString& fileName);
    // A host name in which "%s" stands for the schema; a deployment value, empty by default.
    static QString PadraoEndereco();
    static void SetPadraoEndereco(const QString& pattern);

private:
    std::unique_ptr<TIniFile> FIni;
};
