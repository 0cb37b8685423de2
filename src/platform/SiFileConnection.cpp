/*
 * Turns each entry into text and sends it straight to the file or through a cipher stream built on
 * that file. Whether the cipher object exists, settled in the constructor, picks the path for
 * every later write.
 */
#include "SiFileConnection.h"

#include "Exception.h"

using namespace Qt::StringLiterals;

TSiFileConnection::TSiFileConnection(const QString& fileName, bool append, const QString& key)
    : m_file(fileName)
{
    const bool protect = !key.isEmpty();
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    mode |= (append && !protect) ? QIODevice::Append : QIODevice::Truncate;
    if (!m_file.open(mode))
        throw Exception(u"Não foi possível abrir o arquivo de log %1: %2"_s.arg(fileName, m_file.errorString()));
    if (protect)
        m_cipher = std::make_unique<TSiCipherStream>(m_file, key);
}

TSiFileConnection::~TSiFileConnection()
{
    // The cipher was built on m_file, so it is destroyed while that file is still open.
    m_cipher.reset();
    m_file.close();
}

void TSiFileConnection::write(const TSiEntry& entry)
{
    const QByteArray text = entry.toText();
    if (m_cipher) {
        m_cipher->write(text);
    } else if (m_file.write(text) != text.size()) {
        throw Exception(u"Erro ao gravar o arquivo de log %1: %2"_s.arg(m_file.fileName(), m_file.errorString()));
    }
    // QFile buffers writes, so an error such as a full disk may surface only here.
    if (!m_file.flush())
        throw Exception(u"Erro ao gravar o arquivo de log %1: %2"_s.arg(m_file.fileName(), m_file.errorString()));
}
