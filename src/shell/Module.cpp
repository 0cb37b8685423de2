/*
 * Holds the base behaviour of a module: its id, its captions, its permission entry and its
 * configuration pages. SetID must run before AfterConstruction, which looks up the permission
 * entry by the normalised id. AddPermission needs that entry, so pages that add a permission can
 * be registered only after the lookup has found one.
 */
#include "shell/Module.h"

#include "data/AppRegistry.h"
#include "data/RecursiveEnumerator.h"
#include "platform/TypeName.h"
#include "shell/ModulePermissionSetIntf.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ModulePermissionSetsIntf.h"

using namespace Qt::StringLiterals;

QString RemoverPrimeiroEComercial(const QString& texto)
{
    QString r = texto;
    // Only the first ampersand goes: "&Vendas && Caixa" becomes "Vendas && Caixa".
    const qsizetype i = r.indexOf(u'&');
    if (i >= 0)
        r.remove(i, 1);
    return r;
}

TConfigItem::TConfigItem(TConfigFrameClass ConfigFrameClass, const QString& TabCaption, const QString& AID,
                         TPermissionKind PermissionKind)
    : FID(AID), FPermissionKind(PermissionKind), FConfigFrameClass(std::move(ConfigFrameClass)),
      FTabCaption(TabCaption)
{
}

TModule::TModule() = default;
TModule::~TModule() = default;

void TModule::FalhaAssercao(const QString& mensagem)
{
    // With assertions enabled the program stops here; where they are compiled out, the exception
    // reports the failure instead.
    Q_ASSERT_X(false, "TModule", qPrintable(mensagem));
    throw EAssertionFailed(mensagem);
}

void TModule::SetID(const QString& Value)
{
    // FGUID keeps the text as given, while the permission lookup uses the normalised FID.
    FGUID = Value;
    FID = NormalizarGUID(Value);
}

QString TModule::Caption() const
{
    return RemoverPrimeiroEComercial(FMenuCaption);
}

QString TModule::Category() const
{
    return RemoverPrimeiroEComercial(FMenuCategory);
}

bool TModule::IsCategory(const QString& Category) const
{
    return this->Category() == RemoverPrimeiroEComercial(Category);
}

QString TModule::ClassName() const
{
    return DemangledTypeName(typeid(*this));
}

void TModule::AfterConstruction()
{
    LoadModulePermission();
    // A module that does not require permission may go on without an entry, but its later calls to
    // AddPermission would then fail.
    if (FRequirePermission && !FModulePermission)
        FalhaAssercao(u"%1 requer registro das permissões"_s.arg(ClassName()));
}

void TModule::LoadModulePermission()
{
    // A registered permission-set service replaces the manager entirely: when it finds nothing for
    // the id, the manager is not tried.
    const auto sets = TAppRegistry::Instance().TryGet<IModulePermissionSets>();
    FModulePermission = sets ? sets->GetModulePermissionID(FID) : ModulePermissionManager().GetModulePermissionID(FID);
}

void TModule::AddPermission(const QString& ID, const QString& Caption, const QString& Message)
{
    if (!FModulePermission)
        FalhaAssercao(u"Registre o ModulePermission e execute o RegisterConfigFrameClass no AfterConstruction"_s);
    FModulePermission->AddPermission(NormalizarGUID(ID), Caption, Message);
}

void TModule::RegisterConfigFrameClass(TConfigFrameClass ConfigFrameClass, const QString& TabCaption,
                                       const QString& AID, TPermissionKind PermissionKind)
{
    FConfigItems.push_back(std::make_unique<TConfigItem>(std::move(ConfigFrameClass), TabCaption, AID, PermissionKind));
    // Other kinds register the page without a permission of its own. With TabCaption "Geral" the
    // permission is captioned "Configurações - Geral".
    if (PermissionKind == TPermissionKind::pkRequirePermission)
        AddPermission(AID, u"Configurações - "_s + TabCaption, QString());
}

void TModule::RegisterConfigFrameClass(TConfigFrameClass ConfigFrameClass, const QString& AID,
                                       TPermissionKind PermissionKind)
{
    // The tab takes the menu caption as it stands at this moment, ampersand included, so
    // FMenuCaption must be set before the call.
    FConfigItems.push_back(std::make_unique<TConfigItem>(std::move(ConfigFrameClass), FMenuCaption, AID, PermissionKind));
    AddPermission(AID, u"Configurações"_s, QString());
}
