/*
 * Connects the invoice screens at start-up: two functions are handed to the person editor first,
 * then each screen or service registers itself.
 */
#include "invoices/ui/RegistrarTelasNotasFiscais.h"

#include "forms/ui/ConfiguradorColunaValido.h"
#include "invoices/NotaFiscalInfo.h"
#include "invoices/ui/GerarNotasFiscaisModule.h"
#include "invoices/ui/NotaFiscalModule.h"
#include "invoices/ui/NotasFiscaisProdutoVenda.h"
#include "invoices/ui/RegraNotaFiscalModule.h"
#include "invoices/ui/VendasPorProdutoModule.h"
#include "registers/ui/PessoaMan.h"

void RegistrarTelasNotasFiscais()
{
    // The setting is asked for at each call instead of being fixed here, so the editor gets the
    // answer valid at that moment.
    TFormPessoaMan::UsaImpostosPreCalculados = [] { return TNotaFiscalInfo::ImpostosPreCalculados(); };
    TFormPessoaMan::ConfigurarColunaValido = [](TGridColumn* Coluna) { TConfiguradorColunaValido::Configurar(Coluna); };
    TNotaFiscalModule::Registrar();
    TNotasFiscaisProdutoVenda::Registrar();
    TRegraNotaFiscalModule::Registrar();
    TVendasPorProdutoModule::Registrar();
    TGerarNotasFiscaisModule::Registrar();
}
