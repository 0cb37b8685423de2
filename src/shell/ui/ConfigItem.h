#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "shell/Module.h"

#include <QString>

class TFrameBaseConfig;

// A single settings page in a small dialog ("Configuração"): the frame reads its settings when the
// dialog is shown; OK checks them and writes them back; Cancelar writes nothing.
class TFormConfigItem : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormConfigItem(QWidget* parent = nullptr);
    ~TFormConfigItem() override;

    // The page of a registered module: the current user must hold the permission AID in the
    // current company (its refusal is raised, nothing is shown); a page that no module registered
    // raises "Frame de configuração: %s não encontrado.". True when confirmed.
    static bool Executar(const QString& AID, QWidget* parent = nullptr);
    // Any frame, without a permission check.
    static bool Executar(const TConfigFrameClass& FrameClass, QWidget* parent = nullptr);
    // The record editors' settings button opens its frame here.
    static void InstalarNosEditores();

    QString ID() const { return FID; }
    // Finds the page among the modules' pages (ids compared normalised), captions the dialog
    // "Configurações - <tab caption>" and places its frame.
    void SetID(const QString& AID);
    // Places a frame made by FrameClass, sized to it (width + 20, height + 80).
    void ColocarFrame(const TConfigFrameClass& FrameClass);
    TFrameBaseConfig* Frame() const { return FFrame; }

    void ValidarEntradas() override;
    void AoConfirmar() override;

    // The page registered under AID, searched module by module; null when none.
    static const TConfigItem* ProcurarPagina(const QString& AID);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FID;
    TFrameBaseConfig* FFrame = nullptr;
};
