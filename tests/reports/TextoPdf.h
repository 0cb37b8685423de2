#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The text of a PDF file in reading order (pdftotext -raw); empty when it cannot be read.
inline QString pdfParaTexto(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arquivo,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The report exported to that file of the folder and read back.
template<class TRelatorio, class TPasta>
QString textoDoRelatorio(TRelatorio& relatorio, const TPasta& pasta, const QString& nome)
{
    const QString arquivo = pasta.filePath(nome);
    relatorio.ExportarPDF(arquivo);
    return pdfParaTexto(arquivo);
}

// Every expected line appears in the text, each after the one before.
inline void esperarEmOrdem(const QString& texto, const QStringList& esperadas)
{
    const QStringList linhas = texto.split(u'\n');
    qsizetype i = 0;
    for (const QString& e : esperadas) {
        while (i < linhas.size() && !linhas.at(i).contains(e))
            ++i;
        ASSERT_LT(i, linhas.size()) << "missing, or out of order: " << e.toStdString() << "\n" << texto.toStdString();
        ++i;
    }
}
