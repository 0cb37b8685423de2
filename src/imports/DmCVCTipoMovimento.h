#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

class TField;

// The CVC movement types (provider "dspCVCTipoMovimento"): code and description. The whole table
// is the shared lookup of the statement screens.
class TDmCVCTipoMovimento : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCVCTipoMovimento(QObject* owner = nullptr);

    void OpenLookups() override;
    // Adds the codes of the movement-type file not yet stored; a stored code keeps its
    // description. A bad line raises EValidationError before anything is saved.
    void ImportarTipoMovimento(const QStringList& Arquivo, const QString& NomeArquivo = QString());

    TQueryDataSet* cdsCVCTipoMovimento = nullptr;
    TField *CVC_TIPO_MOVIMENTO_ID = nullptr, *DESCRICAO = nullptr;
};

// The statement files already imported (provider "dspCVCArquivo"), by name; the server's key
// refuses a name twice.
class TDmCVCArquivo : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr int TamanhoNome = 50;

    Q_INVOKABLE explicit TDmCVCArquivo(QObject* owner = nullptr);

    TQueryDataSet* cds = nullptr;
    TField* CVC_ARQUIVO = nullptr;
};
