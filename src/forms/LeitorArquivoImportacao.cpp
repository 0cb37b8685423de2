/*
 * Picks the reader by the first eight bytes, not by the extension. They are peeked, not read, so
 * the CSV branch still gets the whole file, while the workbook readers open it again by path.
 */
#include "forms/LeitorArquivoImportacao.h"

#include "forms/LeitorCSV.h"
#include "forms/LeitorXLS.h"
#include "forms/LeitorXLSX.h"

#include <QFile>

using namespace Qt::StringLiterals;

TTabelaImportacao TLeitorArquivoImportacao::Ler(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        TTabelaImportacao::Recusar(u"Não foi possível abrir o arquivo \"%1\": %2."_s.arg(arquivo, f.errorString()));
    const QByteArray inicio = f.peek(8);
    if (inicio.startsWith("PK"))
        return TLeitorXLSX::Ler(arquivo);
    if (inicio.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return TLeitorXLS::Ler(arquivo);
    return TLeitorCSV::LerDados(f.readAll());
}
