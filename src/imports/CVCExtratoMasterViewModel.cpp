/*
 * Builds the invoices in a temporary module, sends them together with the statement's changes and
 * then hands the module to OnNFsEmitidas. The statement is marked as importing throughout, and the
 * mark is cleared on success and on failure alike.
 */
#include "imports/CVCExtratoMasterViewModel.h"

#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/DmExtratoCVC.h"
#include "imports/NotaFiscalGeradorCVCMasterFranqueado.h"
#include "invoices/NotaFiscalDataClient.h"
#include "registers/DmLogClient.h"

#include <memory>

using namespace Qt::StringLiterals;

void TCVCExtratoMasterViewModel::GerarNFs()
{
    FExtrato.setImportando(true);
    std::unique_ptr<TDmNotaFiscal> nf;
    std::unique_ptr<TNotaFiscalGeradorCVCMasterFranqueado> gerador;
    // The generator goes before the invoice module whose person cache it holds.
    const auto terminar = [&] {
        FExtrato.setImportando(false);
        gerador.reset();
        nf.reset();
    };
    try {
        nf.reset(TCustomDM::Criar<TDmNotaFiscal>());
        gerador = std::make_unique<TNotaFiscalGeradorCVCMasterFranqueado>(FExtrato, *nf);
        gerador->Gerar();
        TQueryDataSet& extrato = *FExtrato.cdsCVCExtrato;
        // Invoices first: the lines point at them.
        QList<IApplyDataSet*> enviar{nf->cdsNotaFiscal->ApplyDataSet(), extrato.ApplyDataSet()};
        // The log joins the call only when it is open and has changes; the order of the tests
        // keeps a closed log from being asked for its count.
        if (TQueryDataSet& log = *nf->Log().cdsLog; log.Active() && log.ChangeCount() > 0)
            enviar << log.ApplyDataSet();
        // The server applied nothing: the lines lose the ids of invoices that do not exist.
        const auto desfazer = [&] {
            // Cancel ends a row still in edit, then CancelUpdates drops the pending changes
            // already posted.
            extrato.Cancel();
            extrato.CancelUpdates();
        };
        int erros = 0;
        try {
            erros = extrato.ClientConnection()->ApplyCDS(enviar, 0);
        } catch (...) {
            desfazer();
            throw;
        }
        if (erros != 0) {
            // The messages are read before the undo. The invoices' message wins, then the
            // statement's, then a general text.
            QString erro = nf->cdsNotaFiscal->ReconcileMessage();
            if (erro.isEmpty())
                erro = extrato.ReconcileMessage();
            desfazer();
            throw EValidationError(erro.isEmpty() ? u"Não foi possível gravar as notas fiscais."_s : erro);
        }
        // The save already stands here: an exception from the handler reaches the caller but
        // undoes nothing. The module is destroyed right afterwards, so the handler must not keep
        // the reference.
        if (OnNFsEmitidas)
            OnNFsEmitidas(*nf);
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
}
