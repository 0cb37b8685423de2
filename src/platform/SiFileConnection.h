#pragma once

#include "SiCipherStream.h"
#include "SiConnection.h"

#include <QFile>
#include <memory>

// Writes every entry to a file as it comes, flushed, so a crash loses at most the cipher's last
// block. A protected file cannot be continued, so it is always started anew.
class TSiFileConnection : public TSiConnection
{
public:
    // An empty Key writes plain text. A file that cannot be opened raises Exception.
    TSiFileConnection(const QString& fileName, bool append, const QString& key);
    ~TSiFileConnection() override;

    void write(const TSiEntry& entry) override;

    QString fileName() const { return m_file.fileName(); }
    bool encrypted() const { return m_cipher != nullptr; }

private:
    QFile m_file;
    std::unique_ptr<TSiCipherStream> m_cipher;
};
