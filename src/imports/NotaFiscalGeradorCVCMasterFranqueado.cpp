/*
 * Generates invoices in memory from the statement lines. Gerar empties the invoice dataset, loads
 * the contracting parties in one query as a cache for it, then walks the lines by movement date,
 * creating an invoice for each and writing its id back into the line. The extract and invoice
 * modules are borrowed and must outlive this object, while the person module is owned here.
 */
#include "imports/NotaFiscalGeradorCVCMasterFranqueado.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/DmExtratoCVC.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/NotaFiscalValidacao.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

TNotaFiscalGeradorCVCMasterFranqueado::TNotaFiscalGeradorCVCMasterFranqueado(TDmExtratoCVC& Extrato, TDmNotaFiscal& NF)
    : FExtrato(Extrato), FNotaFiscal(NF)
{
}

TNotaFiscalGeradorCVCMasterFranqueado::~TNotaFiscalGeradorCVCMasterFranqueado()
{
    // The invoice module would otherwise keep a pointer to persons about to be freed. A cache set
    // by someone else since then is left alone.
    if (FPessoas && FNotaFiscal.CachePessoas() == FPessoas.get())
        FNotaFiscal.setCachePessoas(nullptr);
}

void TNotaFiscalGeradorCVCMasterFranqueado::prepararNotasFiscais()
{
    TQueryDataSet& nf = *FNotaFiscal.cdsNotaFiscal;
    nf.Close();
    nf.OpenEmpty();
    nf.FetchAllDetails(true);
    if (!FNotaFiscal.cdsNotaFiscalItem->Active())
        FNotaFiscal.cdsNotaFiscalItem->OpenEmpty();
    nf.setFilterDetails(true);
}

void TNotaFiscalGeradorCVCMasterFranqueado::carregarPessoas()
{
    FPessoas.reset(TCustomDM::Criar<TDmPessoaClient>());
    QStringList ids;
    QSet<QString> vistos;
    // Collects each id once, in order of first appearance, skipping blanks: 7, blank, 7, 9 gives
    // 7, 9.
    TDataSetHelper::ForEach(*FExtrato.cdsCVCExtrato, [&] {
        const QString id = FExtrato.CONTRATANTE_ID->AsString().trimmed();
        if (!id.isEmpty() && !vistos.contains(id)) {
            vistos.insert(id);
            ids << id;
        }
    });
    // Without ids there is nothing to query, and the cache is not set.
    if (ids.isEmpty())
        return;
    TQueryDataSet& pessoas = *FPessoas->cdsPessoa;
    pessoas.Close();
    pessoas.ClearConditions();
    pessoas.AddCondition(FPessoas->PESSOA_ID, ids);
    pessoas.Open();
    // Each invoice finds its taker by key: a binary search in this order.
    pessoas.setIndexFieldNames(FPessoas->PESSOA_ID->FieldName());
    FNotaFiscal.setCachePessoas(FPessoas.get());
}

QDate TNotaFiscalGeradorCVCMasterFranqueado::dataEmissao() const
{
    return FDataEmbarque ? FExtrato.DATA_EMBARQUE->AsDate() : FExtrato.DATA_MOVIMENTACAO->AsDate();
}

void TNotaFiscalGeradorCVCMasterFranqueado::gerarNotaFiscal()
{
    TDmNotaFiscal& nf = FNotaFiscal;
    TDmExtratoCVC& e = FExtrato;
    const QString recibo = e.NUMERO_RECIBO->AsString();
    nf.cdsNotaFiscal->Append();
    nf.PESSOA_ID->setAsString(e.CONTRATANTE_ID->AsString());
    nf.DATA_EMISSAO->setAsDate(dataEmissao());
    nf.DOCUMENTO->setAsString(recibo);

    nf.cdsNotaFiscalItem->Append();
    nf.ITEM_DESCRICAO->setAsString(TNotaFiscalUtils::DescricaoItem(e.PRODUTO->AsString(), recibo,
                                                                   e.NOME_PACOTE->AsString(), QString(), QString(),
                                                                   QString(), QString()));
    nf.ITEM_VALOR_TOTAL->setAsCurrency(e.SALDO->AsCurrency());
    nf.ITEM_VALOR_TOTAL_SERVICO->setAsCurrency(e.TOTAL_LANCAMENTOS->AsCurrency());
    // The item is posted while its invoice is still being inserted; the invoice's own Post
    // follows.
    nf.cdsNotaFiscalItem->Post();
    try {
        nf.cdsNotaFiscal->Post();
    } catch (const ECPFCNPJInvalido&) {
        // Replaces the document error with one naming the receipt, so the user can tell which line
        // to correct. Other exceptions pass through unchanged.
        throw EValidationError(MensagemCPFCNPJInvalido.arg(recibo));
    }
    if (!nf.IsValida())
        throw EValidationError(nf.ERROS->AsString());
}

void TNotaFiscalGeradorCVCMasterFranqueado::vincularNotaFiscal()
{
    TQueryDataSet& ds = *FExtrato.cdsCVCExtrato;
    ds.Edit();
    // Takes the id of the invoice that is current, so this must run right after gerarNotaFiscal
    // for the same line.
    FExtrato.NOTA_FISCAL_ID->setAsString(FNotaFiscal.NOTA_FISCAL_ID->AsString());
    ds.Post();
}

void TNotaFiscalGeradorCVCMasterFranqueado::Gerar()
{
    // Read once per run, so all its invoices take their date from the same field: boarding date
    // when set, movement date otherwise.
    FDataEmbarque = GetParamManager().ValorOuPadrao(u"EmitirNFsMasterDataEmbarque"_s, false).toBool();
    prepararNotasFiscais();
    carregarPessoas();
    TQueryDataSet& ds = *FExtrato.cdsCVCExtrato;
    // The caller's sort order is put back on success and on failure alike.
    const QString ordem = ds.IndexFieldNames();
    const auto restaurarOrdem = [&] { ds.setIndexFieldNames(ordem); };
    try {
        // Invoices are created in movement date order. The loop writes only the invoice id, which
        // is not part of this index, so posting a line does not move it during the walk.
        ds.setIndexFieldNames(FExtrato.DATA_MOVIMENTACAO->FieldName());
        try {
            for (ds.First(); !ds.Eof(); ds.Next()) {
                gerarNotaFiscal();
                vincularNotaFiscal();
            }
        } catch (...) {
            // Cancel ends an open edit, then CancelUpdates drops the unsaved changes of the whole
            // statement, including any made before this run. The invoices already generated stay
            // in their dataset until the next run empties it.
            ds.Cancel();
            ds.CancelUpdates();
            throw;
        }
    } catch (...) {
        restaurarOrdem();
        throw;
    }
    restaurarOrdem();
}
