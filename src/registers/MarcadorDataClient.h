#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

class TField;

// The tag register ("Marcadores", provider "dspMarcador"), shared through the lookup registry.
// Every refresh of its rows tells the tag combos (MsgMarcadoresAtualizados) to reload.
class TDmMarcador : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDMarcador = "{B33F1FFB-062E-45B0-93A5-ED95D9CDAB26}";

    Q_INVOKABLE explicit TDmMarcador(QObject* owner = nullptr);

    // What the tag list asks before removing a tag.
    static QString PerguntaExclusao()
    {
        return QStringLiteral("Este grupo será removido de todas as pessoas e esta ação não poderá ser desfeita.");
    }

    void OpenLookups() override;
    // The tag's name; empty for an unknown id.
    QString Nome(const QString& MarcadorID);
    // Every tag id, in name order. The dataset must have no index set.
    QStringList IDsOrdenadoPorNome();

    TQueryDataSet* cds = nullptr;
    TField *MARCADOR_ID, *NOME;
};
