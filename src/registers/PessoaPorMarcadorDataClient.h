#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

class TField;

// The tags of persons (provider "dspPessoaPorMarcador"): one row per person and tag. Held as
// the detail of one person, or alone to tag many persons at once; its class operation turns a
// choice of tags into search conditions on persons.
class TDmPessoaPorMarcador : public TCustomDM
{
    Q_OBJECT

public:
    // The item for the persons without any tag; no row of the register.
    static constexpr const char* CodigoSemMarcador = "{F29E92CF-05A6-4DDF-87AA-13775BB0059B}";
    static QString TextoSemMarcador() { return QStringLiteral("[ Sem Marcador ]"); }

    Q_INVOKABLE explicit TDmPessoaPorMarcador(QObject* owner = nullptr);

    // The tag once: nothing when the open dataset already holds that id. The caller saves.
    void Adicionar(const QString& MarcadorID, const QString& Marcador);
    // Every listed person gets every listed tag it lacks, saved in one call; empty lists send
    // nothing.
    void Adicionar(const QStringList& MarcadoresIDs, const QStringList& PessoasIDs);

    // The condition that the person (PessoaKey, the target's expression of its id) has one of
    // the tags; with the without-tag code, persons without any tag match too. Ids must be
    // GUIDs (EValidationError otherwise): they reach the text only as literals.
    static void AdicionarCondicoes(const QString& PessoaKey, TQueryDataSet* Target, const QStringList& MarcadoresIDs);

    TQueryDataSet* cds = nullptr;
    TField *MARCADOR_ID, *PESSOA_ID, *MARCADOR;
};
