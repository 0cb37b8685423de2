/*
 * Holds formatted entries in a queue beside a running byte total, so eviction needs no recount. A
 * limit below 1024 bytes is raised to 1024.
 */
#include "SiMemoryConnection.h"

TSiMemoryConnection::TSiMemoryConnection(qint64 maxBytes) : m_maxBytes(std::max<qint64>(maxBytes, 1024))
{
}

void TSiMemoryConnection::write(const TSiEntry& entry)
{
    QByteArray text = entry.toText();
    // A single entry larger than the whole ring keeps only its start.
    if (text.size() > m_maxBytes)
        text.truncate(m_maxBytes);
    m_size += text.size();
    m_entries.push_back(std::move(text));
    // Holding 1000 of 1024 bytes, a new 100-byte entry makes 1100, so the oldest entries go until
    // the total fits.
    while (m_size > m_maxBytes && !m_entries.empty()) {
        m_size -= m_entries.front().size();
        m_entries.pop_front();
    }
}

QByteArray TSiMemoryConnection::content() const
{
    QByteArray all;
    all.reserve(m_size);
    for (const QByteArray& e : m_entries)
        all += e;
    return all;
}

void TSiMemoryConnection::clear()
{
    m_entries.clear();
    m_size = 0;
}
