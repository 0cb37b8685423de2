#pragma once

#include "shell/Module.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One settings page a module of the catalogue contributes: the frame's class name (registered
// by its library in the service registry's class list), the tab caption, the page's permission
// id and kind. TituloDoModulo: the short form, captioned with the module's menu caption and
// adding the permission "Configurações".
struct TPaginaCatalogo
{
    QString FrameClass;
    QString TabCaption;
    QString ID;
    TPermissionKind Kind = TPermissionKind::pkRequirePermission;
    bool TituloDoModulo = false;
};

// A module of the program's module list with the values its menus rely on. The modules of the
// other subsystems are named by class name; until their library registers the real module class
// (TModuleManager::RegisterModuleClass), or, for a register, the entity-module factory below, or,
// for a screen, its form class by name, the module keeps these values in the menus and tells the
// user it is not available yet.
struct TEntradaCatalogo
{
    enum TTipo {
        tcEntidade, // a register: list form and editor (TEntityModule)
        tcVisual,   // a form, in a tab or modal
        tcAcao,     // runs an action of its own
        tcLink,     // a page of the web application
        tcSimples,  // an id with a permission set or settings pages only
    };

    QString ClassName;
    TTipo Tipo = tcVisual;
    QString ID;
    QString Categoria;
    QString Caption;
    int Imagem = -1;
    int BarraFerramentas = -1; // position on the main tool bar; -1: not there
    bool NoMenu = true;
    bool RequerPermissao = true;
    // Offered in the menus to full-access users only (registered for everybody).
    bool MenuSomenteAcessoTotal = false;
    bool Modal = false;
    QString FormClass;       // the list or screen form
    QString DataModuleClass; // a register's data module
    QString ManFormClass;    // a register's editor, registered by name by its library (empty: generated)
    QString PaginaWeb;       // a link module's page
    std::vector<TPaginaCatalogo> Paginas;

    // Builds the register modules of the catalogue (the entity module installs it, once, before
    // login): the module made with TModule::Criar from the entry's values (form and data-module
    // classes by name), with its settings pages (TModuloCatalogo::RegistrarPaginas). Unset:
    // registers are not available yet.
    using TFabricaEntidade = std::function<std::unique_ptr<TModule>(const TEntradaCatalogo& Entrada)>;
    static void SetFabricaEntidade(TFabricaEntidade Fabrica);
    static TFabricaEntidade FabricaEntidade();
};
