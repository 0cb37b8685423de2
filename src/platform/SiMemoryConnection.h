#pragma once

#include "SiConnection.h"

#include <QByteArray>
#include <deque>

// Keeps the newest entries as text, at most MaxBytes in all; the oldest go first.
class TSiMemoryConnection : public TSiConnection
{
public:
    explicit TSiMemoryConnection(qint64 maxBytes);

    void write(const TSiEntry& entry) override;

    QByteArray content() const;
    qsizetype entryCount() const { return qsizetype(m_entries.size()); }
    qint64 size() const { return m_size; }
    qint64 maxBytes() const { return m_maxBytes; }
    void clear();

private:
    qint64 m_maxBytes;
    qint64 m_size = 0;
    std::deque<QByteArray> m_entries;
};
