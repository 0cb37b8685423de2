#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

// Writes a grid layout file in the format TcxIniFileReader reads: the objects are gathered in
// memory and the file is replaced at once (atomically), so a failed write leaves the old one.
// A file that cannot be written raises EFileStreamError.
class TcxIniFileWriter
{
public:
    explicit TcxIniFileWriter(const QString& FileName);

    void WriteObject(const QString& AObjectName, const QString& AClassName,
                     const QList<QPair<QString, QString>>& AProperties);
    void Gravar();

private:
    struct TObjeto
    {
        QString nome, classe;
        QList<QPair<QString, QString>> propriedades;
    };
    QString m_arquivo;
    std::vector<TObjeto> m_objetos;
};
