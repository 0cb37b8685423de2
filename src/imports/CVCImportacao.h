#pragma once

#include <QString>
#include <QStringList>

// The person files of the local download folder into the person register, salesperson files
// first (the import screen's order).
class TCVCImportacao
{
public:
    TCVCImportacao(QStringList* Log, const QString& PastaDownload) : FLog(Log), FPastaDownload(PastaDownload) {}

    // Pattern of file names inside the download folder, "Vendedor_*.txt" say.
    void ImportarVendedores(const QString& Padrao = QStringLiteral("Vendedor_*.txt"));
    void ImportarIntermediarios(const QString& Padrao = QStringLiteral("Intermediario_*.txt"));

private:
    template <typename TImportador> void importar(const QString& Padrao);

    QStringList* FLog;
    QString FPastaDownload;
};
