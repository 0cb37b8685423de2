#pragma once

// The bar codes a scanner reads on the pages of a printed PDF.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

// pdftotext, pdftoppm (poppler-utils) and zbarimg (zbar-tools) are all installed.
inline bool FerramentasLeituraPdf()
{
    for (const QString& f : {QStringLiteral("pdftotext"), QStringLiteral("pdftoppm"), QStringLiteral("zbarimg")})
        if (QStandardPaths::findExecutable(f).isEmpty())
            return false;
    return true;
}

// What zbarimg reads on each page of the PDF (pdftoppm at 300 dpi), one sorted list per page.
inline QList<QStringList> LerCodigosPdf(const QString& Pdf, const QTemporaryDir& Pasta)
{
    QProcess ppm;
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), Pdf,
                                           Pasta.filePath(QStringLiteral("pagina"))});
    if (!ppm.waitForFinished(60000) || ppm.exitCode() != 0)
        return {};
    QList<QStringList> r;
    const QStringList paginas =
        QDir(Pasta.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    for (const QString& pagina : paginas) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), Pasta.filePath(pagina)});
        zbar.waitForFinished(60000);
        QStringList lidos = QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        lidos.sort();
        r << lidos;
    }
    return r;
}
