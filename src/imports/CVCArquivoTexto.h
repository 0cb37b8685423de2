#pragma once

#include <QByteArrayView>
#include <QStringList>

// The text of a file of the CVC franchise FTP: the files state no encoding, so UTF-8 is taken
// when the bytes are valid UTF-8 (with or without BOM), else Windows-1252. Lines end in CR LF,
// LF or CR; a final line break gives no empty last line.
class TCVCArquivoTexto
{
public:
    TCVCArquivoTexto() = delete;

    static QString Decodificar(QByteArrayView Bytes);
    static QStringList Linhas(QByteArrayView Bytes);
    // Reads the file; an unreadable file raises EValidationError with the system's reason.
    static QStringList LerArquivo(const QString& Caminho);
};
