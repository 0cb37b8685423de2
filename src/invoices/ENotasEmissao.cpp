/*
 * Prepares the open invoices for issue through the gateway in two stages. Emitir loads the items,
 * refuses the whole batch if one invoice has the wrong status, then refreshes rates and taker
 * data. marcarNotasValidas changes the status of the valid invoices, saves them and registers how
 * many there were. Invalid invoices do not hold back the others: they are reported by an exception
 * at the end.
 */
#include "invoices/ENotasEmissao.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalPessoa.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/OperacaoNotaFiscalEletronica.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/PessoaDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Gives empty text when the company has no person record.
QString cidadeDaEmpresaENotas(const QString& EmpresaID)
{
    TDmPessoaClient* pessoa = TDmEmpresaLookupClient::Pessoa(EmpresaID);
    return pessoa ? pessoa->CIDADE_NOME->AsString() : QString();
}

} // namespace

void TENotasEmissao::Emitir()
{
    TOperacaoNotaFiscalEletronica::VerificarPermissaoEmitir(FNotaFiscal);
    TNotaFiscalUtils::ValidarENotasConfigurada();
    TQueryDataSet& ds = *FNotaFiscal.cdsNotaFiscal;
    const auto fecharItens = [&ds] {
        ds.CloseDetails();
        ds.setFilterDetails(false);
    };
    try {
        ds.FetchAllDetails(true);
        // The statuses are checked in a pass of their own, before errors are cleared or data
        // refreshed, so a refused batch is left unchanged.
        TDataSetHelper::ForEach(ds, [this] {
            if (FNotaFiscal.SITUACAO->AsString() != QLatin1String(SituacaoNF::NaoEmitida))
                throw EValidationError(u"Não é possível emitir notas fiscais com a situação \"%1\"."_s.arg(
                    TNotaFiscalUtils::DescricaoSituacao(FNotaFiscal.SITUACAO->AsString())));
        });
        FNotaFiscal.LimparErros();
        FNotaFiscal.AtualizarAliquotaISS();
        TNotaFiscalPessoa::AtualizarDadosPessoaTodasNFs(FNotaFiscal);
        marcarNotasValidas();
    } catch (...) {
        fecharItens();
        throw;
    }
    fecharItens();
    // By now the valid invoices are saved; this exception reports the rest and undoes nothing.
    if (FNotaFiscal.NotasInvalidas())
        throw EValidationError(u"Operação concluída, mas algumas notas não foram processadas."_s);
    if (OnExibirMensagem)
        OnExibirMensagem(u"O Lote foi exportado com sucesso\r\nAguarde o término do processamento."_s);
}

// Narrows the dataset to valid rows for the status change and puts the caller's filter text and
// state back, whether or not the save succeeds.
void TENotasEmissao::marcarNotasValidas()
{
    TQueryDataSet& ds = *FNotaFiscal.cdsNotaFiscal;
    const QString filtro = ds.Filter();
    const bool filtrado = ds.Filtered();
    const auto restaurar = [&] {
        ds.setFilter(filtro);
        ds.setFiltered(filtrado);
    };
    try {
        ds.SetFilter(FNotaFiscal.VALIDA, fcEqual, true);
        TOperacaoNotaFiscalEletronica::ExecutarComAcessoTotal(FNotaFiscal, [this, &ds] {
            // The posts may take a row out of the filter: the keys are taken first.
            QStringList chaves;
            TDataSetHelper::ForEach(ds, [&] { chaves << FNotaFiscal.NOTA_FISCAL_ID->AsString(); });
            for (const QString& chave : chaves) {
                // A key that can no longer be located is passed over and the remaining ones still
                // go on.
                if (!ds.LocateRecordByPk(chave))
                    continue;
                ds.Edit();
                FNotaFiscal.SITUACAO->setAsString(QString::fromLatin1(SituacaoNF::AguardandoEmissao));
                ds.Post();
            }
            // Runs even when no key was collected, so changes still pending from the checks are
            // sent as well.
            if (!FNotaFiscal.ApplyUpdates())
                throw EValidationError(ds.ReconcileMessage().isEmpty() ? u"As notas fiscais não foram gravadas."_s
                                                                        : ds.ReconcileMessage());
            // With no valid invoice there is no issue to register.
            if (chaves.isEmpty())
                return;
            const QString empresa = FNotaFiscal.EMPRESA_ID->AsString();
            TOperacaoNotaFiscalEletronica::RegistrarNotasEmitidas(cidadeDaEmpresaENotas(empresa), u"ENotas"_s,
                                                                  int(chaves.size()), empresa);
        });
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}
