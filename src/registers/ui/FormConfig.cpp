/*
 * Builds the settings dialog from the pages that the registered modules declare, and registers the
 * module that opens it. The constructor filters the pages by permission and adds one tab and one
 * FFrameList entry for each, so one index serves both. ValidarEntradas has to run before
 * AoConfirmar, because it is the step that finds out whether the company must be loaded again.
 * Pages the user may not see are never created, so they are neither checked nor saved.
 */
#include "registers/ui/FormConfig.h"

#include "data/AppRegistry.h"
#include "data/NotificationService.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "registers/ui/FrameConfigGeral.h"
#include "registers/ui/FrameConfigNotificacoes.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/BaseConfigFrame.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A kind outside the three cases falls through to the final false, so an unknown kind keeps its
// page hidden.
bool TFormConfig::PaginaVisivel(const TConfigItem& Item)
{
    switch (Item.PermissionKind()) {
    case TPermissionKind::pkDoesntRequirePermission:
        return true;
    case TPermissionKind::pkRequireFullAccess:
        return DmAutorizacao().FullAccess();
    case TPermissionKind::pkRequirePermission:
        // The page's id doubles as the id of its permission.
        return DmAutorizacao().HasPermission(Item.ID(), QString());
    }
    return false;
}

TFormConfig::TFormConfig(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Configurações"_s);
    resize(720, 520);
    QTabWidget* paginas = PageControl();
    paginas->setDocumentMode(false);
    paginas->setUsesScrollButtons(true);
    // The base dialog's tabs are taken out, always at index 0 because the rest shift down.
    // removeTab does not delete the page, so it is hidden as well. Starting from no tabs is what
    // makes tab indexes equal FFrameList indexes.
    while (paginas->count() > 0) {
        QWidget* w = paginas->widget(0);
        paginas->removeTab(0);
        w->hide();
    }
    paginas->tabBar()->show();
    paginas->tabBar()->setExpanding(false);

    const TModuleManager& modulos = ModuleManager();
    for (int i = 0; i < modulos.ModuleCount(); ++i) {
        for (const auto& item : modulos.GetModules(i)->ConfigFrames()) {
            if (!item->ConfigFrameClass() || !PaginaVisivel(*item))
                continue;
            auto* aba = new QWidget(paginas);
            auto* layout = new QVBoxLayout(aba);
            TFrameBaseConfig* frame = item->ConfigFrameClass()(nullptr);
            // A page class may give no frame; the holder is deleted before it becomes a tab, which
            // keeps tabs and FFrameList in step.
            if (!frame) {
                delete aba;
                continue;
            }
            frame->SetFormConfiguracao(this);
            frame->SetID(item->ID());
            layout->addWidget(frame);
            paginas->addTab(aba, item->TabCaption());
            FFrameList.push_back(frame);
        }
    }
}

TFormConfig::~TFormConfig() = default;

TFrameBaseConfig* TFormConfig::Frame(const QString& ID) const
{
    const QString id = NormalizarGUID(ID);
    for (TFrameBaseConfig* f : FFrameList)
        if (NormalizarGUID(f->ID()) == id)
            return f;
    return nullptr;
}

void TFormConfig::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored.
    // Reading the settings again at that point would overwrite what the user has typed.
    if (event->spontaneous())
        return;
    for (TFrameBaseConfig* f : FFrameList)
        f->LerParametros();
}

void TFormConfig::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    const int ativa = PageControl()->currentIndex();
    for (std::size_t i = 0; i < FFrameList.size(); ++i) {
        TFrameBaseConfig* f = FFrameList[i];
        try {
            f->Validar();
        } catch (EValidationError& e) {
            if (int(i) == ativa)
                throw;
            // An error on a page that is not in front gets that tab's caption before its text,
            // such as "Geral: message", so the user knows where to look. The component and field
            // name are copied so that the new exception still points to the same control.
            EValidationError prefixada(u"%1: %2"_s.arg(RemoverPrimeiroEComercial(PageControl()->tabText(int(i))),
                                                         e.message()),
                                       e.component());
            prefixada.setFieldName(e.fieldName());
            throw prefixada;
        }
        // Once one page asks for the reload the flag stays true and later pages are not asked.
        FDeveRecarregarEmpresa = FDeveRecarregarEmpresa || f->DeveRecarregarEmpresa();
    }
}

void TFormConfig::AoConfirmar()
{
    TFormBaseDialog::AoConfirmar();
    for (TFrameBaseConfig* f : FFrameList)
        f->GravarParametros();
    // The message goes out after every page is saved, so receivers can read the new values. The
    // flag is cleared first, so the next confirmation starts from false.
    if (FDeveRecarregarEmpresa) {
        FDeveRecarregarEmpresa = false;
        TNotificationService::Instance().SendMessage(this, MsgEmpresaAlterada);
    }
}

QString TFormConfig::AjudaURI() const
{
    // The dialog's own document id wins; otherwise the visible page gives its id. With no pages
    // the current index is -1 and the id stays empty.
    QString id = DocumentID();
    if (id.isEmpty()) {
        const int ativa = PageControl()->currentIndex();
        if (ativa >= 0 && ativa < int(FFrameList.size()))
            id = FFrameList[std::size_t(ativa)]->ID();
    }
    return NormalizarGUID(id) + u"-config"_s;
}

// --- module ------------------------------------------------------------------------------------

TConfigModule::TConfigModule()
{
    SetID(ModuleID);
    SetFormClass(FormClassOf<TFormConfig>());
    SetMenuCategory(u"F&erramentas"_s);
    SetMenuCaption(u"&Configurações"_s);
    SetImageIndex(15);
    // Opening the dialog needs no permission because each page is filtered by PaginaVisivel.
    SetRequirePermission(false);
    SetModal(true);
}

void TConfigModule::AfterConstruction()
{
    TVisualModule::AfterConstruction();
    RegisterConfigFrameClass(ConfigFrameClassOf<TFrameConfigGeral>(), u"Geral"_s, GeralID,
                             TPermissionKind::pkRequirePermission);
    // The page class is found by name. If that gives no class, or the class gives no frame, the
    // form's constructor leaves the tab out.
    RegisterConfigFrameClass(TModuloCatalogo::ConfigFrameClassPorNome(u"TFrameCVCConfig"_s), u"CVC"_s, CVCID,
                             TPermissionKind::pkRequireFullAccess);
}

// Runs after the base constructor, so this form class replaces the one set there.
TConfigModuleZinvo::TConfigModuleZinvo() { SetFormClass(FormClassOf<TFormConfigZinvo>()); }

void TConfigModule::Registrar()
{
    TModulePermissionManager& gerente = ModulePermissionManager();
    // The permission set and the classes below are added only when they are absent.
    if (!gerente.GetModulePermissionID(ModuleID))
        gerente.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(ModuleID, u"&Configurações"_s));
    ModuleManager().RegisterModuleClass<TConfigModuleZinvo>(u"TConfigModuleZinvo"_s);
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormConfigZinvo::staticMetaObject))
        registro.AddClass<TFormConfigZinvo>();
    if (!registro.FindClass(TFrameConfigGeral::staticMetaObject))
        registro.AddClass<TFrameConfigGeral>();
    if (!registro.FindClass(TFrameConfigNotificacoes::staticMetaObject))
        registro.AddClass<TFrameConfigNotificacoes>();
}
