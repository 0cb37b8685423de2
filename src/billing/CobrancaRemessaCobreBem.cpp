/*
 * Writes the bank remittance file for the open billing entries through the boleto engine's account
 * object and records the outcome. A run takes the account's next sequence number, adds one
 * document per entry, lets the engine write the file into a dated folder, copies the bank numbers
 * back to the entries and saves entries and account together. The entries and the account are read
 * through dataset cursors, so the order of the steps matters. A failure inside the run reaches one
 * handler that drops the pending changes and rethrows.
 */
#include "billing/CobrancaRemessaCobreBem.h"

#include "billing/BaseCobrancaRemessaZinvoBancos.h"
#include "billing/BoletoCarneReportData.h"
#include "billing/CobreBemHelpers.h"
#include "billing/cobranca/ContaCorrente.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"
#include "platform/Field.h"

#include <QDir>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace detalhe {
TBoletosRemessa::TBoletosRemessa() : FBoletos(std::make_unique<TDmBoleto>()) {}
// Defined here because unique_ptr needs the complete TDmBoleto to delete it, and the header only
// declares that class.
TBoletosRemessa::~TBoletosRemessa() = default;
} // namespace detalhe

namespace {

// What the bank is asked for a title, by its billing state: a write-off, a change, or its entry.
TMovimentoRemessa movimentoDaSituacao(TCobrancaSituacao Situacao)
{
    switch (Situacao) {
    case TCobrancaSituacao::csBaixaPendente: return TMovimentoRemessa::Baixa;
    case TCobrancaSituacao::csAlteracaoPendente: return TMovimentoRemessa::Alteracao;
    // Every other state goes out as an entry, including one already waiting for the bank's return.
    default: return TMovimentoRemessa::Entrada;
    }
}

} // namespace

// *FBoletos is valid here because TBoletosRemessa comes first in the class's base list, and bases
// are built in that order.
TCobrancaRemessaCobreBem::TCobrancaRemessaCobreBem(TDmFinanceiro& Financeiro, TDmContaCobrancaClient& ContaCobranca)
    : TBaseCobrancaCobreBem(Financeiro, TTipoImpressaoCobranca::ticBoleto, ContaCobranca, *FBoletos)
{
}

TCobrancaRemessaCobreBem::~TCobrancaRemessaCobreBem() = default;

QString TCobrancaRemessaCobreBem::PastaRemessa(const QString& Diretorio, const QString& Conta, const QDateTime& Momento)
{
    // No separator is added after Diretorio, so the caller passes it with its trailing slash. A
    // run at 14:07:09 ends in "14h07m09s/": the letters stand where colons would not be allowed in
    // a Windows folder name.
    return u"%1%2 %3 %4"_s.arg(Diretorio, u"Remessa"_s, TStringUtils::LimparNomeArquivo(Conta, u'_'),
                               Momento.toString(u"yyyy-MM-dd hh'h'mm'm'ss's'"_s)) +
           u'/';
}

void TCobrancaRemessaCobreBem::GerarRemessa(const QString& Diretorio, TDmPessoaClient& Sacado, QStringList& Resultado)
{
    TDmFinanceiro& f = FFinanceiro;
    TQueryDataSet& cds = *f.cdsFinanceiro;
    TQueryDataSet& contas = *FContaCobranca.cds;
    IContaCorrente& conta = CobreBem();
    // Set only while this run has created a folder that a failure may still have to remove.
    QString pastaCriada;
    // Only the number and the billing state change: the entries keep their categories as they are.
    const bool validarCategorias = !f.NaoValidarCategorias();
    // The saved flag is the negation of the setting: false is kept as true and negated back to
    // false by the guard, which runs on a throw as well.
    f.setNaoValidarCategorias(true);
    const auto restaurar = qScopeGuard([&] { f.setNaoValidarCategorias(!validarCategorias); });
    try {
        QStringList chaves;
        for (cds.First(); !cds.Eof(); cds.Next())
            chaves << f.FINANCEIRO_ID->AsString();
        // Back to the first entry, whose account is taken for the whole run.
        cds.First();
        contas.Locate(u"CONTA_COBRANCA_ID"_s, f.CONTA_BOLETO_ID->AsString());
        ConfigurarContaCobreBem(FContaCobranca, conta);
        // Checked before the increment, so an account without a layout uses up no sequence number.
        if (conta.LayoutRemessa.Layout.trimmed().isEmpty())
            throw EValidationError(u"Layout de arquivo remessa não definido para esta conta."_s);
        contas.Edit();
        // Raised only in the client's copy until the final apply: 41 becomes 42, the file carries
        // 42, and the handler's CancelUpdates brings back 41.
        FContaCobranca.ULTIMA_REMESSA->setAsInteger(FContaCobranca.ULTIMA_REMESSA->AsInteger() + 1);
        contas.Post();
        const int sequencial = FContaCobranca.ULTIMA_REMESSA->AsInteger();

        // The holder is the beneficiary of the file.
        AbrirSacadoCedente(chaves);
        for (cds.First(); !cds.Eof(); cds.Next()) {
            AdicionarDocumento(Sacado);
            conta.Documentos.back().Movimento = movimentoDaSituacao(f.SituacaoCobranca());
        }

        // Read once, so that the folder name and the file's header carry the same moment.
        const QDateTime momento = Agora ? Agora() : QDateTime::currentDateTime();
        const QString pasta = PastaRemessa(Diretorio, FContaCobranca.Descricao(), momento);
        // mkpath also succeeds on a folder that is already there, and such a folder must survive a
        // failure of this run.
        const bool existia = QDir(pasta).exists();
        if (!QDir().mkpath(pasta))
            throw EValidationError(u"Não foi possível criar a pasta: %1"_s.arg(pasta));
        if (!existia)
            pastaCriada = pasta;
        conta.LayoutRemessa.NumeroSequencial = sequencial;
        conta.LayoutRemessa.Diretorio = pasta;
        conta.LayoutRemessa.Geracao = momento;
        const bool gerada = conta.GerarRemessa();

        if (gerada) {
            // The loop above left the cursor at the end, so each document finds its entry again by
            // the id it carries.
            for (const TDocumentoCobranca& d : conta.Documentos) {
                if (!cds.Locate(u"FINANCEIRO_ID"_s, d.Id))
                    continue;
                cds.Edit();
                f.BOLETO_NOSSO_NUMERO->setAsString(d.NossoNumero);
                f.COBRANCA_SITUACAO->setAsInteger(int(TCobrancaSituacao::csAguardandoRetorno));
                cds.Post();
            }
        }
        // An error text stops the run even when the engine reports success; the edits just posted
        // are then undone in the handler.
        if (!gerada || !conta.ErroTexto.isEmpty())
            throw EValidationError(u"Erro ao gerar remessa: "_s + conta.ErroTexto);
        bool gravado = false;
        QString falha;
        // A false result and an exception from the apply are brought together here, so that both
        // lead to the removal of the file.
        try {
            gravado = f.ApplyUpdates({&contas});
        } catch (const Exception& e) {
            falha = e.message();
        }
        if (!gravado) {
            // Neither the sequence nor the numbers were recorded: the bank must not get the file.
            QFile::remove(QDir(pasta).filePath(conta.LayoutRemessa.NomeArquivo));
            if (!pastaCriada.isEmpty())
                QDir(pastaCriada).removeRecursively();
            pastaCriada.clear();
            throw EValidationError(u"%1\r\n\r\nO arquivo de remessa foi removido."_s.arg(
                falha.isEmpty() ? u"Não foi possível gravar a remessa."_s : falha));
        }
        pastaCriada.clear();
    } catch (...) {
        if (!pastaCriada.isEmpty() && QDir(pastaCriada).isEmpty())
            QDir(pastaCriada).removeRecursively();
        // A record still being edited is cancelled first, then the changes already posted are
        // dropped.
        if (cds.State() == TDataSetState::dsEdit || cds.State() == TDataSetState::dsInsert)
            cds.Cancel();
        cds.CancelUpdates();
        if (contas.State() == TDataSetState::dsEdit)
            contas.Cancel();
        contas.CancelUpdates();
        throw;
    }
    // The caller's list is touched only after the save has succeeded.
    Resultado.clear();
    Resultado << u"Remessa gerada com sucesso em: %1"_s.arg(Diretorio) << QString() << u"Envie o arquivo para o banco."_s;
    TBaseCobrancaRemessaZinvoBancos::RegistrarRemessaGerada(u"CobreBem"_s, int(conta.Documentos.size()));
}
