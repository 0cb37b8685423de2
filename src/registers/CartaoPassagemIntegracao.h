#pragma once

#include "data/Singleton.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct QMetaObject;

// One air-ticket card export format. Its name is what a stored card keeps as its ticket-card code
// and what the export sends as the card type; the export attaches its exporter and data module.
class TCartaoPassagem
{
public:
    explicit TCartaoPassagem(const QString& Nome, const QMetaObject* ExportacaoClass = nullptr,
                             const QMetaObject* DataModuleClass = nullptr)
        : FNome(Nome), FExportacaoClass(ExportacaoClass), FDataModuleClass(DataModuleClass)
    {
    }

    const QString& Nome() const { return FNome; }
    const QMetaObject* ExportacaoClass() const { return FExportacaoClass; }
    const QMetaObject* DataModuleClass() const { return FDataModuleClass; }
    // The export's classes, for a format registered before the export's library was.
    void Vincular(const QMetaObject* ExportacaoClass, const QMetaObject* DataModuleClass)
    {
        FExportacaoClass = ExportacaoClass;
        FDataModuleClass = DataModuleClass;
    }

private:
    QString FNome;
    const QMetaObject* FExportacaoClass;
    const QMetaObject* FDataModuleClass;
};

// The registered card-ticket formats, in registration order (the order of every list of them).
// Main thread only.
class TCartaoPassagemIntegracao : public TSingleton<TCartaoPassagemIntegracao>
{
    friend class TSingleton<TCartaoPassagemIntegracao>;

public:
    // Takes ownership; "Classe já registrada: <name>" for a name already there (letter case counts).
    void Registrar(std::unique_ptr<TCartaoPassagem> CartaoPassagem);
    // "Cartão passagem não registrado <name>" when none has that name.
    TCartaoPassagem& Obter(const QString& Nome) const;
    bool Registrado(const QString& Nome) const;
    // Appends the names, in order, without clearing Lista.
    void PreencherLista(QStringList& Lista) const;

    // "CPB", "CTA", "EBTA" and "Cielo", each unless already there.
    static void RegistrarFormatosPadrao();

private:
    TCartaoPassagemIntegracao() = default;
    ~TCartaoPassagemIntegracao() = default;

    std::vector<std::unique_ptr<TCartaoPassagem>> FItens;
};
