/*
 * Small file helpers: names from dropped or pasted data, a file's MD5, temporary text files,
 * tolerant loading and the documents folder. Failures to open or write raise EFOpenError, which
 * TratarErroLeituraArquivo swallows when raised by the procedure it runs.
 */
#include "data/FileUtils.h"

#include "data/ZinvoLib.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

QStringList TFileUtils::ListarNomesArquivos(const QMimeData* dados)
{
    QStringList names;
    if (!dados)
        return names;
    for (const QUrl& url : dados->urls()) {
        // URLs that are not local files, such as web links, are skipped.
        if (url.isLocalFile())
            names.append(url.toLocalFile());
    }
    return names;
}

QString TFileUtils::MD5Hash(const QString& FilePath)
{
    QFile file(FilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(u"Não foi possível abrir o arquivo \"%1\": %2"_s.arg(FilePath, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Reads the device through to its end, so the caller need not load the file into memory.
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QString TFileUtils::SalvarArquivoTextoTemporario(const QString& Conteudo, const QString& Extensao,
                                                 const QString& Prefixo)
{
    // Extensao comes without its dot, which is added here.
    const QString name = CriarArquivoTemporario(Prefixo) + u'.' + Extensao;
    // QSaveFile puts the content under the final name only at commit, so a failed write leaves no
    // partial file there.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Conteudo.toUtf8()) < 0 || !file.commit())
        throw EFOpenError(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(name, file.errorString()));
    return name;
}

void TFileUtils::TratarErroLeituraArquivo(const std::function<void()>& Proc, const QString& Arquivo)
{
    // After EFOpenError the file is kept; exceptions of unrelated types reach the caller.
    try {
        Proc();
    } catch (const EEncodingError&) {
        // A damaged file would fail the same way at every start: drop it.
        QFile::remove(Arquivo);
    } catch (const EFOpenError&) {
    }
}

QString TFileUtils::PastaDocumentos()
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a folder that does not exist, so it is checked before use; otherwise the
    // home folder serves.
    return !documentos.isEmpty() && QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
}
