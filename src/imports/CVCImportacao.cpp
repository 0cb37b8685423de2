/*
 * Each import builds a new importer of the requested type and gives it the log and the pattern's
 * path in the download folder, both set before Importar runs.
 */
#include "imports/CVCImportacao.h"

#include "imports/CVCBaseImportacaoPessoa.h"

#include <QDir>

#include <memory>

template <typename TImportador> void TCVCImportacao::importar(const QString& Padrao)
{
    auto importador = std::make_unique<TImportador>();
    importador->SetLog(FLog);
    importador->SetCaminho(QDir(FPastaDownload).filePath(Padrao));
    importador->Importar();
}

void TCVCImportacao::ImportarVendedores(const QString& Padrao) { importar<TCVCImportacaoVendedor>(Padrao); }

void TCVCImportacao::ImportarIntermediarios(const QString& Padrao) { importar<TCVCImportacaoIntermediario>(Padrao); }
