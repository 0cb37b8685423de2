#pragma once

#include "shell/EntradaCatalogo.h"

#include <memory>
#include <vector>

class TModuleManager;
class TModulePermissionManager;
class TParamManager;

// The program's catalogue of menu modules and their permission sets, registered after login in
// this order: the permission sets first (a module finds its set when it is built), then the
// modules, whose registration order is the order of the menus' categories and of the tool bar.
// Six plain sets are registered earlier, at program start.
class TCatalogoModulos
{
public:
    TCatalogoModulos() = delete;

    // What decides which modules the list holds, read once after login for the user and
    // company of that moment.
    struct TCondicoes
    {
        bool AcessoTotal = false;
        // The persons permission in the current company.
        bool PermissaoPessoas = false;
        int TotalEmpresas = 0;
        // The supplier invoices' automatic mode and the franchise agency setting.
        bool FaturaFornecedorAutomatica = false;
        bool AgenciaCVC = false;
    };
    // From the permissions service, the registers' company count and the settings.
    static TCondicoes CondicoesAtuais();

    // "Notificações", "Análise de Operações", "Enviar e-mail", "&Configurações",
    // "Importação de Extratos" and "&Atualizar Câmbios": id and caption only. At program start.
    static void RegistrarConjuntosIniciais(TModulePermissionManager& Manager);
    // The permission list: every set of the permission catalogue, the supplier-invoice one by the
    // automatic mode (on: the automatic setting on and the agency no franchise agency).
    static void RegistrarPermissoes(TModulePermissionManager& Manager, const TCondicoes& Condicoes);
    // The settings "AutomaticVendorInvoice" and "CVC_Agencia"; false while not registered.
    static bool Habilitada(const TParamManager& Params, const QString& Nome);

    // The module list, in registration order, with the conditional entries of these conditions.
    static std::vector<TEntradaCatalogo> Entradas(const TCondicoes& Condicoes);
    // Every entry made and registered, in order. A duplicate id or a missing permission set goes
    // on to the caller.
    static void RegistrarModulos(TModuleManager& Manager, const TCondicoes& Condicoes);
    // The module of one entry: the class its library registered under the entry's class name,
    // else the shell's own class, else (a register) the entity-module factory, else a
    // TModuloCatalogo with the entry's values.
    static std::unique_ptr<TModule> CriarModulo(const TModuleManager& Manager, const TEntradaCatalogo& Entrada);
};
