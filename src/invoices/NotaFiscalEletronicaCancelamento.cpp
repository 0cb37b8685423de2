/*
 * Checks the issue permission first, then runs the engine's cancellation and shows its result.
 */
#include "invoices/NotaFiscalEletronicaCancelamento.h"

void TNotaFiscalEletronicaCancelamento::Cancelar()
{
    VerificarPermissaoEmitir(FNotaFiscal);
    ExecutarComAcessoTotal(FNotaFiscal, [this] {
        ConfigurarEventosNFE();
        FNFE->CancelarNF();
        ExibirResultadoOperacao();
    });
}
