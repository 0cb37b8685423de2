#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IModulePermissionSet;
class QWidget;
class TFrameBaseConfig;

// What a settings page needs for the user to see it.
enum class TPermissionKind { pkDoesntRequirePermission, pkRequirePermission, pkRequireFullAccess };

// Makes the settings frame of a page, owned by the given widget.
using TConfigFrameClass = std::function<TFrameBaseConfig*(QWidget* owner)>;

template <class F> TConfigFrameClass ConfigFrameClassOf()
{
    return [](QWidget* owner) -> TFrameBaseConfig* { return new F(owner); };
}

// One settings page of a module.
class TConfigItem
{
public:
    TConfigItem(TConfigFrameClass ConfigFrameClass, const QString& TabCaption, const QString& AID,
                TPermissionKind PermissionKind);

    QString ID() const { return FID; }
    void SetID(const QString& value) { FID = value; }
    TPermissionKind PermissionKind() const { return FPermissionKind; }
    bool RequirePermission() const { return FPermissionKind != TPermissionKind::pkDoesntRequirePermission; }
    bool RequireFullAccess() const { return FPermissionKind == TPermissionKind::pkRequireFullAccess; }
    const TConfigFrameClass& ConfigFrameClass() const { return FConfigFrameClass; }
    QString TabCaption() const { return FTabCaption; }

private:
    QString FID;
    TPermissionKind FPermissionKind;
    TConfigFrameClass FConfigFrameClass;
    QString FTabCaption;
};

// A feature the user reaches from the main window: identity, place in the menus and tool bar,
// whether it needs a permission, and its settings pages. Build modules with Criar, which finishes
// the construction (permission set, settings pages) once the descendant's constructor has set
// the fields; hand them to TModuleManager.
class TModule
{
public:
    TModule();
    virtual ~TModule();
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    template <class T, class... Args> static std::unique_ptr<T> Criar(Args&&... args)
    {
        auto module = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<TModule*>(module.get())->AfterConstruction();
        return module;
    }

    // The normalised id (36 lower-case characters of a GUID; other texts unchanged).
    QString ID() const { return FID; }
    void SetID(const QString& Value);
    // The id as it was given.
    QString GUID() const { return FGUID; }

    QString MenuCategory() const { return FMenuCategory; }
    void SetMenuCategory(const QString& value) { FMenuCategory = value; }
    QString MenuCaption() const { return FMenuCaption; }
    void SetMenuCaption(const QString& value) { FMenuCaption = value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }
    bool InMenu() const { return FInMenu; }
    void SetInMenu(bool value) { FInMenu = value; }
    bool InToolbar() const { return FInToolbar; }
    void SetInToolbar(bool value) { FInToolbar = value; }
    int ToolbarIndex() const { return FToolbarIndex; }
    void SetToolbarIndex(int value) { FToolbarIndex = value; }
    bool RequirePermission() const { return FRequirePermission; }
    void SetRequirePermission(bool value) { FRequirePermission = value; }

    // Caption and category with their first "&" removed.
    QString Caption() const;
    QString Category() const;
    // The category equals the given text, the first "&" of each left out (letter case counts).
    bool IsCategory(const QString& Category) const;

    const std::vector<std::unique_ptr<TConfigItem>>& ConfigFrames() const { return FConfigItems; }
    // The module's permission set, found at construction; null when it has none.
    IModulePermissionSet* ModulePermission() const { return FModulePermission; }

    // A page captioned TabCaption; for pkRequirePermission also its permission
    // "Configurações - <TabCaption>".
    void RegisterConfigFrameClass(TConfigFrameClass ConfigFrameClass, const QString& TabCaption, const QString& AID,
                                  TPermissionKind PermissionKind);
    // A page captioned with the menu caption (accelerator kept) and, whatever the kind, the
    // permission "Configurações".
    void RegisterConfigFrameClass(TConfigFrameClass ConfigFrameClass, const QString& AID,
                                  TPermissionKind PermissionKind);

    // Adds the module's dashboard widgets to the main window; none by default.
    virtual void CreateWidgets() {}

    // The readable class name of the module, as the messages name it.
    QString ClassName() const;

    // Reports a broken construction or registration contract: an assertion in debug builds,
    // EAssertionFailed in release builds.
    [[noreturn]] static void FalhaAssercao(const QString& mensagem);

protected:
    // Runs once after the descendant's constructor: finds the permission set and checks it.
    // A module with settings pages overrides it, calls this one first and then registers them.
    virtual void AfterConstruction();
    virtual void LoadModulePermission();
    void AddPermission(const QString& ID, const QString& Caption, const QString& Message);

    IModulePermissionSet* FModulePermission = nullptr;

private:
    QString FID;
    QString FGUID;
    QString FMenuCategory;
    int FImageIndex = -1;
    bool FInMenu = true;
    bool FInToolbar = false;
    int FToolbarIndex = 0;
    QString FMenuCaption;
    bool FRequirePermission = true;
    std::vector<std::unique_ptr<TConfigItem>> FConfigItems;
};

// The text without its first "&".
QString RemoverPrimeiroEComercial(const QString& texto);
