/*
 * Prepares the open finance entries for a remittance file and hands them to one of two back-ends.
 * Gerar checks the entries, saves the billing account on them, clears old error marks, loads the
 * persons and the account, and then calls the handler that fits the account. The order matters:
 * checks come before anything is saved, and the back-ends rely on the loaded modules and on the
 * cursor being at the first entry. The base class leaves both handlers empty; the derived class
 * fills them in.
 */
#include "billing/GerarRemessa.h"

#include "billing/CobrancaRemessaCobreBem.h"
#include "billing/CobrancaRemessaZinvoBancos.h"
#include "data/QueryDataSet.h"
#include "data/ReleituraServidor.h"
#include "data/ValidationError.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"

#include <QDate>
#include <QDir>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TBaseGerarRemessa::TBaseGerarRemessa(TDmFinanceiro& Financeiro)
    : FFinanceiro(Financeiro), FPessoa(TCustomDM::Criar<TDmPessoaClient>()),
      FContaCobranca(TCustomDM::Criar<TDmContaCobrancaClient>())
{
}

TBaseGerarRemessa::~TBaseGerarRemessa() = default;

// Stops at the first entry that fails, before any entry has been changed, so a refused run leaves
// the data as it was.
void TBaseGerarRemessa::validarTitulos()
{
    TDmFinanceiro& f = FFinanceiro;
    TQueryDataSet& cds = *f.cdsFinanceiro;
    const QDate hoje = QDate::currentDate();
    for (cds.First(); !cds.Eof(); cds.Next()) {
        // A pending write-off goes to the bank whatever its dates.
        if (f.SituacaoCobranca() != TCobrancaSituacao::csBaixaPendente) {
            // The comparison is strict: an entry due today is still accepted.
            if (f.VENCIMENTO->AsDate() < hoje)
                throw EValidationError(u"Não é possível gerar remessa com títulos vencidos."_s);
            if (!f.LIQUIDACAO->IsNull())
                throw EValidationError(u"Não é possível gerar remessa com títulos liquidados."_s);
        }
        // Applies to pending write-offs as well, since it stands outside the exemption above.
        if (!f.PodeEnviarRemessa())
            throw EValidationError(u"Boleto Nº %1: Situação de cobrança inválida|Não é possível gerar remessa para boletos "
                                   "com a situação de cobrança: %2."_s.arg(f.BOLETO_NUMERO->AsLargeInt())
                                       .arg(CobrancaConsts::SituacaoCaption(f.SituacaoCobranca())));
    }
}

void TBaseGerarRemessa::definirContaCobranca()
{
    TDmFinanceiro& f = FFinanceiro;
    TQueryDataSet& cds = *f.cdsFinanceiro;
    QStringList semNumero;
    DmAutorizacao().ExecuteWithFullAccess([&] {
        for (cds.First(); !cds.Eof(); cds.Next()) {
            // Only entries with another account are edited. If all of them already have the chosen
            // one, the change count stays at zero and nothing is saved on their behalf.
            if (f.CONTA_BOLETO_ID->AsString() != FContaCobrancaID) {
                cds.Edit();
                f.CONTA_BOLETO_ID->setAsString(FContaCobrancaID);
                cds.Post();
            }
            // Noted before saving, while the zero still shows which entries have no number yet.
            if (f.BOLETO_NUMERO->AsLargeInt() == 0)
                semNumero << f.FINANCEIRO_ID->AsString();
        }
        // On failure the edits are withdrawn, so the entries do not keep an account the server did
        // not accept.
        if (cds.ChangeCount() > 0 && !f.ApplyUpdates()) {
            cds.CancelUpdates();
            throw EValidationError(u"Não foi possível definir a conta cobrança dos títulos."_s);
        }
    });
    // The server numbers the boleto of an entry that gets its billing account.
    TReleituraServidor numeros;
    // Reads back just the number, and just for the entries noted above; the others already have
    // theirs.
    numeros.Anotar(cds, semNumero, {f.BOLETO_NUMERO});
    numeros.Reler();
}

void TBaseGerarRemessa::Gerar(const QString& ContaCobrancaID, const QString& Diretorio)
{
    // Both handlers must be set before this call, because which one runs is known only once the
    // account has been loaded.
    Q_ASSERT(OnGerarRemessaUsandoZinvoBancos && OnGerarRemessaUsandoCobreBem);
    FContaCobrancaID = ContaCobrancaID;
    FDiretorio = Diretorio;
    TDmFinanceiro& f = FFinanceiro;
    TQueryDataSet& cds = *f.cdsFinanceiro;
    if (!cds.Active() || cds.IsEmpty())
        throw EValidationError(u"Não existe título para ser gerado."_s);

    TQueryDataSet& categorias = *f.Categorias()->cds;
    cds.FetchAllDetails({&categorias}, true);
    // A pending write-off of a deleted entry is sent too.
    const bool alterarExcluidos = cds.PermitirAlterarRegistroExcluido;
    // The former setting is kept and put back by the guard below, also when one of the steps
    // throws.
    cds.PermitirAlterarRegistroExcluido = true;
    const auto fim = qScopeGuard([&] {
        cds.PermitirAlterarRegistroExcluido = alterarExcluidos;
        categorias.Close();
    });

    // Must come before definirContaCobranca, which saves to the server.
    validarTitulos();
    definirContaCobranca();
    DmAutorizacao().ExecuteWithFullAccess([&] {
        for (cds.First(); !cds.Eof(); cds.Next()) {
            // Marks left by an earlier attempt are removed so that they are not taken for results
            // of this run. Entries without marks are not edited. The changes are posted to the
            // dataset, not applied here.
            if (f.REGISTRO_REJEICAO->IsNull() && f.ERRO_REMESSA->IsNull())
                continue;
            cds.Edit();
            f.REGISTRO_REJEICAO->Clear();
            f.ERRO_REMESSA->Clear();
            cds.Post();
        }
    });

    QStringList pessoas;
    // Several entries can share a person; each id goes into the condition once.
    for (cds.First(); !cds.Eof(); cds.Next())
        if (!pessoas.contains(f.PESSOA_ID->AsString()))
            pessoas << f.PESSOA_ID->AsString();
    TQueryDataSet& p = *FPessoa->cdsPessoa;
    p.Close();
    p.ClearConditions();
    p.AddCondition(FPessoa->PESSOA_ID, pessoas);
    p.Open();

    DmAutorizacao().ExecuteWithFullAccess([&] {
        // Messages collect in this list, so it is emptied before the back-end adds those of the
        // new run.
        FResultado.clear();
        TQueryDataSet& contas = *FContaCobranca->cds;
        contas.Close();
        contas.ClearConditions();
        contas.AddCondition(FContaCobranca->CONTA_COBRANCA_ID, qcEqual, FContaCobrancaID);
        contas.Open();
        if (contas.IsEmpty())
            throw EValidationError(u"Conta bancária não encontrada."_s);
        // Gives the folder a closing separator: "C:/remessa" becomes "C:/remessa/". An empty
        // folder stays empty, as a lone slash would mean the root.
        if (!FDiretorio.isEmpty() && !FDiretorio.endsWith(u'/') && !FDiretorio.endsWith(QDir::separator()))
            FDiretorio += u'/';
        // The loops above leave the cursor at the end, so it is set back before the back-end
        // starts.
        cds.First();
        if (FContaCobranca->IsCobreBem())
            OnGerarRemessaUsandoCobreBem();
        else
            OnGerarRemessaUsandoZinvoBancos();
    });
}

TGerarRemessa::TGerarRemessa(TDmFinanceiro& Financeiro) : TBaseGerarRemessa(Financeiro)
{
    // The lambdas hold this object's address. That stays valid because the base class forbids
    // copying.
    OnGerarRemessaUsandoCobreBem = [this] {
        TCobrancaRemessaCobreBem remessa(FFinanceiro, *FContaCobranca);
        remessa.GerarRemessa(FDiretorio, *FPessoa, FResultado);
    };
    OnGerarRemessaUsandoZinvoBancos = [this] {
        TCobrancaRemessaZinvoBancos remessa(FFinanceiro, *FContaCobranca);
        remessa.GerarRemessa(FDiretorio, *FPessoa, FResultado);
    };
}
