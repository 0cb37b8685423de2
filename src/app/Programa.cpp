/*
 * Calls the registration functions of the libraries one after another, handing the parameter
 * manager to those that take it. The connection comes first, then the libraries, then their
 * screens, so a screen's registration can count on what the libraries have already contributed.
 * The program's main runs this once, before it starts the interface.
 */
#include "app/Programa.h"

#include "billing/RegistrarBilling.h"
#include "billing/ui/RegistrarTelasBilling.h"
#include "invoices/RegistrarInvoices.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/ui/FramesNFEConfig.h"
#include "invoices/ui/RegistrarTelasNotasFiscais.h"
#include "commissions/RegistrarCommissions.h"
#include "commissions/RegistrarComissoes.h"
#include "commissions/ui/RegistrarTelasComissoes.h"
#include "data/ParamManager.h"
#include "finance/RegistrarFinance.h"
#include "finance/ui/RegistrarTelasFinanceiro.h"
#include "forms/ui/RegistrarForms.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "suppliers/RegistrarSuppliers.h"
#include "suppliers/ui/RegistrarTelasSuppliers.h"
#include "payments/RegistrarPayments.h"
#include "payments/ui/RegistrarTelasPagamentos.h"
#include "registers/RegistrarRegisters.h"
#include "registers/ui/RegistrarTelasCadastro.h"
#include "reports/ui/RegistrarReports.h"
#include "sales/RegistrarSales.h"
#include "sales/ui/RegistrarTelasVendas.h"
#include "shell/ui/RegistrarShell.h"

// Nothing is caught here: an exception skips the registrations that remain, and main shows it and
// ends with exit code 1.
void RegistrarPrograma(TParamManager& Params)
{
    // Main mirrors this order at the end, releasing the connection after the registry is cleared.
    RegistrarConexao(Params);
    RegistrarForms(Params);
    RegistrarReports(Params);
    RegistrarShell(Params);
    RegistrarRegisters(Params);
    RegistrarFinance(Params);
    RegistrarSales(Params);
    RegistrarPayments(Params);
    RegistrarBilling(Params);
    RegistrarNFSe(Params);
    RegistrarInvoices(Params);
    // This and the next call are two different functions from two headers; neither replaces the
    // other.
    RegistrarCommissions();
    RegistrarComissoes(Params);
    RegistrarImports();
    RegistrarSuppliers(Params);
    RegistrarTelasCadastro();
    RegistrarTelasFinanceiro();
    RegistrarTelasVendas();
    RegistrarTelasPagamentos();
    RegistrarTelasBilling();
    RegistrarTelasNotasFiscais();
    RegistrarTelasImportacao();
    RegistrarTelasSuppliers();
    RegistrarFramesNFE();
    RegistrarTelasComissoes(Params);
}
