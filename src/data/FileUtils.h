#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;

// A file's bytes are not valid in the expected encoding.
ZINVO_DECLARE_EXCEPTION(EEncodingError, Exception)
// A file could not be opened.
ZINVO_DECLARE_EXCEPTION(EFOpenError, Exception)

struct TFileUtils
{
    // Full names of the local files dropped on a window, in the order given.
    static QStringList ListarNomesArquivos(const QMimeData* dados);
    // MD5 of the file's bytes, 32 lower-case hex digits; a file that cannot be opened raises
    // EFOpenError.
    static QString MD5Hash(const QString& FilePath);
    // Reserves "<temp>/<Prefixo>XXXXXX.tmp" (that empty file stays), writes Conteudo as UTF-8 to
    // that name + "." + Extensao and returns the second file's full name.
    static QString SalvarArquivoTextoTemporario(const QString& Conteudo, const QString& Extensao,
                                                const QString& Prefixo);
    // Runs Proc; an EEncodingError deletes Arquivo and is swallowed, an EFOpenError is swallowed,
    // anything else propagates.
    static void TratarErroLeituraArquivo(const std::function<void()>& Proc, const QString& Arquivo);
    // Where file dialogs open: the user's documents folder, or the home folder when there is none
    // (the working folder is the program's).
    static QString PastaDocumentos();
};
