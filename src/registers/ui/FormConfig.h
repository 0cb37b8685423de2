#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "shell/VisualModule.h"

#include <QString>
#include <vector>

class TConfigItem;
class TFrameBaseConfig;

// "Configurações": one tab per settings page of every registered module that the user may see,
// in module-registration order. Every page reads its settings when shown; OK checks every page
// before any is saved, saves them all and, when one asks, tells the program once that the
// company's data must be loaded again.
class TFormConfig : public TFormBaseDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormConfig(QWidget* parent = nullptr);
    ~TFormConfig() override;

    // The pages, in tab order.
    const std::vector<TFrameBaseConfig*>& Frames() const { return FFrameList; }
    // The page with that id (normalised compare); null when it is not shown.
    TFrameBaseConfig* Frame(const QString& ID) const;
    // "<id of the document or of the visible page>-config", the id lower case without braces.
    QString AjudaURI() const override;

    void ValidarEntradas() override;
    void AoConfirmar() override;

    // Whether the user sees the page in the current company.
    static bool PaginaVisivel(const TConfigItem& Item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<TFrameBaseConfig*> FFrameList;
    bool FDeveRecarregarEmpresa = false;
};

// The program's settings dialog.
class TFormConfigZinvo : public TFormConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormConfigZinvo(QWidget* parent = nullptr) : TFormConfig(parent) {}
};

// "&Configurações" of "F&erramentas": the settings dialog, modal, for every user; its own pages
// are "Geral" and the franchise's "CVC" (registered by name by that library).
class TConfigModule : public TVisualModule
{
public:
    static inline const QString ModuleID = QStringLiteral("{D24DD0FE-EA79-42D8-89E5-83955A4A109C}");
    static inline const QString GeralID = QStringLiteral("{35A554C4-9F82-455B-922D-8C058A0E2F14}");
    static inline const QString CVCID = QStringLiteral("{F94B8354-B49C-4CF1-B388-B37D8E4E319F}");

    TConfigModule();

    // Its permission set, the module class and the page frames by name; once at start-up.
    static void Registrar();

protected:
    void AfterConstruction() override;
};

class TConfigModuleZinvo : public TConfigModule
{
public:
    TConfigModuleZinvo();
};
