/*
 * Reads the client's connection settings from an ini file and can write the server address back to
 * it. The file name and the address pattern are process-wide values behind one mutex, while each
 * object holds its own open ini file. The static queries build a temporary object on the default
 * file, so they read the settings anew at each call.
 */
#include "shell/ConexaoConfig.h"

#include "data/ValidationError.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

const QString kSecao = u"Config"_s;

struct TPadroes
{
    std::mutex mutex;
    QString arquivo;
    QString padraoEndereco;
};

TPadroes& padroes()
{
    static TPadroes p;
    return p;
}

} // namespace

TConexaoConfig::TConexaoConfig(const QString& fileName)
    : FIni(std::make_unique<TIniFile>(fileName.isEmpty() ? ArquivoPadrao() : fileName))
{
}

// Defined here because the header only forward-declares TIniFile, and unique_ptr needs the
// complete type to delete it.
TConexaoConfig::~TConexaoConfig() = default;

QString TConexaoConfig::ArquivoPadrao()
{
    std::lock_guard lock(padroes().mutex);
    if (!padroes().arquivo.isEmpty())
        return padroes().arquivo;
    const QString doAmbiente = qEnvironmentVariable(VariavelArquivo).trimmed();
    // A relative path is resolved against the current directory of the process, not the program's
    // folder.
    if (!doAmbiente.isEmpty())
        return QFileInfo(doAmbiente).absoluteFilePath();
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"ClientConnection.ini"_s);
}

void TConexaoConfig::SetArquivoPadrao(const QString& fileName)
{
    std::lock_guard lock(padroes().mutex);
    padroes().arquivo = fileName;
}

QString TConexaoConfig::PadraoEndereco()
{
    std::lock_guard lock(padroes().mutex);
    return padroes().padraoEndereco;
}

void TConexaoConfig::SetPadraoEndereco(const QString& pattern)
{
    std::lock_guard lock(padroes().mutex);
    padroes().padraoEndereco = pattern;
}

bool TConexaoConfig::ConfiguracaoExiste()
{
    // Testing for the file first keeps an absent file from being opened. The address test below
    // goes through GetEndereco, so this query can itself write "URL" to the file.
    if (!QFileInfo::exists(ArquivoPadrao()))
        return false;
    TConexaoConfig config;
    return !config.GetEndereco().trimmed().isEmpty();
}

QString TConexaoConfig::EnderecoConfigurado()
{
    TConexaoConfig config;
    return QLocale().toLower(config.GetEndereco());
}

QString TConexaoConfig::GetEndereco()
{
    const QString url = FIni->ReadString(kSecao, u"URL"_s);
    if (!url.trimmed().isEmpty())
        return url;
    const QString schema = FIni->ReadString(kSecao, u"Schema"_s).trimmed().toLower();
    const QString padrao = PadraoEndereco();
    // Without both a schema and a pattern no address can be built, so the blank "URL" is returned
    // as it was read.
    if (schema.isEmpty() || padrao.isEmpty())
        return url;
    QString endereco = padrao;
    // With the pattern "app-%s", a schema of " Loja1 " gives "app-loja1". Saving it means later
    // reads return at the first test, even if the schema or the pattern changes. A failed save
    // raises from here, and no address is returned.
    endereco.replace(u"%s"_s, schema);
    SetEndereco(endereco);
    return endereco;
}

void TConexaoConfig::SetEndereco(const QString& value)
{
    try {
        FIni->WriteString(kSecao, u"URL"_s, value);
        FIni->UpdateFile();
    } catch (const Exception& e) {
        throw EValidationError(u"Erro ao salvar configuração: \r\n\r\n"_s + e.message());
    }
}

QString TConexaoConfig::GetEmissor() const
{
    return FIni->ReadString(kSecao, u"Issuer"_s).trimmed();
}

QString TConexaoConfig::GetChaveParametros() const
{
    return FIni->ReadString(kSecao, u"ChaveParametros"_s).trimmed();
}

qint64 TConexaoConfig::GetLimitePacote() const
{
    constexpr qint64 MiB = 1024 * 1024;
    bool ok = false;
    const qint64 mb = FIni->ReadString(kSecao, u"LimitePacoteMB"_s).trimmed().toLongLong(&ok);
    // "50" gives 52428800 bytes. Blank, "abc", "0", "-5" and 1048577 all fall back to 1024 MiB,
    // which is 1073741824 bytes. The upper bound also keeps the multiplication far from
    // overflowing qint64.
    return ok && mb > 0 && mb <= 1024 * 1024 ? mb * MiB : 1024 * MiB;
}
