/*
 * Issues bank slips for a list of finance entries and then shows, prepares or exports them.
 * Configurar must come first; GerarBoletos completes the entries with a billing account, reads
 * back their slip numbers, checks every one and only then lets the back-end for the account type
 * fill FBoleto. Visualizar, Preparar and Exportar all work from those rows through impressao(), so
 * they need a run that produced slips. Back-ends are found in a static table of factories that
 * other code can extend or override.
 */
#include "billing/CobrancaBoleto.h"

#include "billing/BaseCobrancaBancos.h"
#include "billing/BoletoCarneReportData.h"
#include "billing/BoletoUtils.h"
#include "billing/CobrancaBoletoCobreBem.h"
#include "billing/CobrancaBoletoPJBank.h"
#include "billing/CobrancaBoletoZinvoBancos.h"
#include "billing/ConfiguradorLancamentoBoleto.h"
#include "billing/ImagemBoletoData.h"
#include "data/CursorEspera.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/IntegradorAnalytics.h"

#include <QDate>
#include <QScopeGuard>

#include <optional>

using namespace Qt::StringLiterals;

TCobrancaBoleto::TCobrancaBoleto(QObject* owner) : QObject(owner), FBoleto(std::make_unique<TDmBoleto>())
{
    FBoleto->FImagemBoleto = std::make_shared<TDmImagemBoleto>();
    // The default reports to analytics; a caller may replace it, or clear it to report nothing.
    OnRegistrarEvento = [](TEventosAnalytics Evento) { TIntegradorAnalytics::Instance().RegistrarEventoUsuarioEmpresa(Evento); };
}

TCobrancaBoleto::~TCobrancaBoleto() = default;

void TCobrancaBoleto::Configurar(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo)
{
    // Only the address is kept: the finance module stays the caller's and must outlive the use of
    // this object. Until it is set, GerarBoletos refuses to run.
    FFinanceiro = &Financeiro;
    FTipo = Tipo;
}

void TCobrancaBoleto::validarLancamento()
{
    // Reads the current row of the finance dataset, so the caller must have located the entry
    // first.
    TDmFinanceiro& f = *FFinanceiro;
    if (f.MOVIMENTO->AsString() == u"D"_s)
        throw EValidationError(u"Não é possível gerar boleto para uma conta a pagar."_s);
    // A settled entry is refused only for a first issue; a slip already issued can be printed
    // again after payment.
    if (f.BOLETO_EMITIDO->AsString() != u"1"_s && !f.LIQUIDACAO->IsNull())
        throw EValidationError(u"Não é possível gerar boleto para uma conta a pagar/receber liquidada."_s);
    if (f.CONTA_BOLETO_ID->AsString().isEmpty())
        throw EValidationError(u"Informe a conta cobrança do lançamento %1 antes de emitir o boleto."_s.arg(f.NUMERO->AsString()));
}

namespace {

// A state that needs an unregistered issue: refused unless the billing account allows one.
void exigirEmissaoSemRegistro(TDmContaCobrancaClient& Conta, const QString& Mensagem)
{
    // Returns quietly when the account allows it, and the caller then goes on with the issue.
    if (!Conta.PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean())
        throw EValidationError(Mensagem);
}

} // namespace

void TCobrancaBoleto::ValidarSituacaoCobranca(TDmContaCobrancaClient& Conta)
{
    // Uses two current rows: the entry in the finance dataset and its billing account in Conta.
    // Both must be positioned before the call.
    TDmFinanceiro& f = *FFinanceiro;
    const QString aguarde = u"Os boletos estão sendo emitidos. Aguarde alguns instantes e tente novamente."_s;
    const bool fintech = Conta.IsFintech();
    const int situacao = f.COBRANCA_SITUACAO->AsInteger();
    using S = TCobrancaSituacao;
    // Tested before the "already issued" shortcut below: a slip issued earlier whose data has
    // since changed would otherwise be reprinted without this check.
    if (situacao == int(S::csAlteracaoPendente)) {
        exigirEmissaoSemRegistro(Conta, fintech ? aguarde
                                                : u"É necessário enviar a remessa e processar o retorno antes de emitir "
                                                  "o boleto com as alterações."_s);
        return;
    }
    // From here on an issued slip skips the remaining states, so it can be reprinted even when
    // rejected or written off.
    if (f.BOLETO_EMITIDO->AsString() == u"1"_s)
        return; // printed again
    switch (situacao) {
    case int(S::csSemRegistro):
    case int(S::csRegistrado): return;
    case int(S::csRegistroPendente):
        exigirEmissaoSemRegistro(Conta, fintech ? aguarde
                                                : u"É necessário enviar a remessa e processar o retorno antes de emitir "
                                                  "o boleto para esta carteira."_s);
        return;
    case int(S::csAguardandoRetorno):
        exigirEmissaoSemRegistro(Conta, fintech ? aguarde
                                                : u"Não é possível emitir o boleto para título antes de processar o "
                                                  "retorno da remessa."_s);
        return;
    case int(S::csRejeitado):
        exigirEmissaoSemRegistro(Conta, u"Não é possível emitir o boleto para título rejeitado."_s);
        return;
    // Refused even when the account allows unregistered issue, unlike the pending and rejected
    // states above.
    case int(S::csBaixado): throw EValidationError(u"Não é possível imprimir o boleto para títulos baixados."_s);
    default:
        // A state no issue can start from is bad data, told to the user like any refusal.
        throw EValidationError(u"Valor inválido: registro_situacao=%1"_s.arg(situacao));
    }
}

QString TCobrancaBoleto::SelecionarContaCobranca(const QString& EmpresaID)
{
    const std::unique_ptr<TDmConta> contas(TDmConta::Clonar(nullptr));
    contas->FiltrarContasEmissaoBoletoSemRegistro(EmpresaID);
    TQueryDataSet& boletos = *contas->cdsContaBoleto;
    // Only none, one or several matters, so the loop stops at the second account: with five
    // accounts quantas ends at 2. A single account is used without asking.
    int quantas = 0;
    QString unica;
    for (boletos.First(); !boletos.Eof() && quantas < 2; boletos.Next()) {
        ++quantas;
        unica = contas->BOLETO_CONTA_COBRANCA_ID->AsString();
    }
    if (quantas == 0)
        throw EValidationError(u"Não existe nenhuma conta habilitada para emissão de boletos sem registro."_s);
    if (quantas == 1)
        return unica;
    // With several accounts someone has to choose; where no chooser is set, the entries must
    // already carry their account.
    if (!EscolherContaCobranca)
        throw EValidationError(u"Informe a conta cobrança dos lançamentos antes de emitir o boleto."_s);
    return EscolherContaCobranca(*contas);
}

bool TCobrancaBoleto::GerarBoletos(const QStringList& KeyList)
{
    // Also guarantees that the loop below runs at least once, so tipoDaPrimeira has a value when
    // it is read after it.
    if (!FFinanceiro || KeyList.isEmpty())
        throw EValidationError(u"Nenhum lançamento para emitir boleto."_s);
    // "Imprimir boleto" in every company of the entries, before anything is asked, written or made.
    FFinanceiro->VerificarPermissaoTodasEmpresas(QString::fromLatin1(PermissaoImprimirBoleto));
    const TCursorEspera espera;
    // The entries keep their categories; only the slip's number and fee are written.
    const bool validarCategorias = !FFinanceiro->NaoValidarCategorias();
    FFinanceiro->setNaoValidarCategorias(true);
    // The caller's current entry and its views come back as they were, also on failure.
    TQueryDataSet& lancamentos = *FFinanceiro->cdsFinanceiro;
    // Stays invalid when the dataset is closed, and the guard below then does not try to go back
    // to a row.
    const QVariant atual = lancamentos.Active() ? FFinanceiro->FINANCEIRO_ID->Value() : QVariant();
    lancamentos.DisableControls();
    // Set up before the first step that can fail after the controls go off, so each later throw or
    // return passes through it. The flag is stored negated and negated again here: an original
    // false becomes true, then false.
    const auto restaurar = qScopeGuard([&] {
        FFinanceiro->setNaoValidarCategorias(!validarCategorias);
        // Also run while a refusal unwinds: a second exception here would end the program.
        try {
            if (atual.isValid() && !atual.isNull())
                lancamentos.Locate(u"FINANCEIRO_ID"_s, atual);
        } catch (const std::exception&) {
        }
        lancamentos.EnableControls();
    });

    TConfiguradorLancamentoBoleto configurador;
    // Called for entries that have no billing account yet, with the company whose accounts are to
    // be offered.
    configurador.OnSelecionarConta = [this](const QString& EmpresaID) { return SelecionarContaCobranca(EmpresaID); };
    configurador.OnBoletoCambio = [](TDmFinanceiro& Financeiro) {
        if (!EditarCambioBoleto)
            throw EValidationError(u"Informe o câmbio do Boleto."_s);
        return EditarCambioBoleto(Financeiro);
    };
    // Must precede the next call: an entry gets its account here, and the server gives it a number
    // only then.
    configurador.ConfigurarLancamento(*FFinanceiro, KeyList);
    lerNumerosDoServidor(KeyList);

    TQueryDataSet& cds = *FFinanceiro->cdsFinanceiro;
    TDmContaCobrancaClient& contas = *GetLookup().Obter<TDmContaCobrancaClient>();
    if (!contas.cds->Active())
        contas.OpenLookups();
    // Every entry is checked before any slip is made.
    std::optional<TContaCobrancaTipo> tipoDaPrimeira;
    // Each Locate makes the entry current, and the checks below read that current row instead of
    // taking the entry as an argument.
    for (const QString& id : KeyList) {
        if (!cds.Locate(u"FINANCEIRO_ID"_s, id))
            throw EValidationError(u"Registro não encontrado: %1"_s.arg(id));
        validarLancamento();
        // Positions the shared account lookup, which Tipo() and ValidarSituacaoCobranca then read.
        contas.cds->FindRecordByPK(FFinanceiro->CONTA_BOLETO_ID->AsString());
        // One back-end prints the whole run.
        const TContaCobrancaTipo tipo = contas.Tipo();
        // The first entry fixes the type and the others are compared with it. Cobre Bem followed
        // by PJBank gets the first message, since just one of the two is Cobre Bem; Zinvo Bancos
        // followed by PJBank gets the second.
        if (!tipoDaPrimeira)
            tipoDaPrimeira = tipo;
        else if ((tipo == TContaCobrancaTipo::ccCobreBem) != (*tipoDaPrimeira == TContaCobrancaTipo::ccCobreBem))
            throw EValidationError(u"Não é possível gerar boletos utilizando Cobre Bem e Zinvo Bancos ao mesmo tempo."_s);
        else if (tipo != *tipoDaPrimeira)
            throw EValidationError(u"Não é possível gerar boletos utilizando Zinvo Bancos e PJBank ao mesmo tempo."_s);
        ValidarSituacaoCobranca(contas);
    }
    // Reached only when every entry has passed, so a refused run leaves the slips of the previous
    // one in place.
    FBoleto->cdsBoletos->EmptyDataSet();
    // The print object was made for the earlier slips and print type; dropping it makes
    // impressao() build a new one for this run.
    FImpressao.reset();
    // The kind of the run's accounts (all of one back-end) decides who builds the slips.
    FCobrancaBanco = ClasseCobranca(*tipoDaPrimeira)(*FFinanceiro, FTipo, contas, *FBoleto);
    const bool emitidos = FCobrancaBanco->GerarBoletos(KeyList);
    // One event for the whole run, however many slips it made, and none when the back-end returns
    // false.
    if (emitidos && OnRegistrarEvento)
        OnRegistrarEvento(TEventosAnalytics::boleto_emitido_at);
    return emitidos;
}

void TCobrancaBoleto::lerNumerosDoServidor(const QStringList& KeyList)
{
    // The server numbers an entry when it gets its billing account: the entries numbered so read
    // their number back before their slips are made.
    TQueryDataSet& cds = *FFinanceiro->cdsFinanceiro;
    // Collects entries that have an account but still show number 0. When there are none, the
    // server is not queried.
    QStringList semNumero;
    for (const QString& id : KeyList)
        if (cds.Locate(u"FINANCEIRO_ID"_s, id) && FFinanceiro->BOLETO_NUMERO->AsInteger() == 0 &&
            !FFinanceiro->CONTA_BOLETO_ID->AsString().isEmpty())
            semNumero << id;
    if (semNumero.isEmpty())
        return;
    // A separate module reads the numbers, so the caller's dataset is not reopened and keeps its
    // rows and filters.
    const std::unique_ptr<TDmFinanceiro> lidos(TCustomDM::Criar<TDmFinanceiro>());
    TQueryDataSet& servidor = *lidos->cdsFinanceiro;
    servidor.AddCondition(lidos->FINANCEIRO_ID, semNumero);
    servidor.Open();
    // Taken as the record's stored value, as a fetch would: the first stage left nothing pending.
    if (cds.ChangeCount() > 0)
        return;
    DmAutorizacao().ExecuteWithFullAccess([&] {
        for (const QString& id : semNumero) {
            // An entry the server has not numbered, or did not return, keeps its 0 and the others
            // are still updated.
            if (!servidor.Locate(u"FINANCEIRO_ID"_s, id) || lidos->BOLETO_NUMERO->AsInteger() == 0)
                continue;
            cds.Locate(u"FINANCEIRO_ID"_s, id);
            cds.Edit();
            FFinanceiro->BOLETO_NUMERO->setAsInteger(lidos->BOLETO_NUMERO->AsInteger());
            cds.Post();
        }
        // Merged once after the loop: the numbers came from the server, so they must not count as
        // changes to send back.
        cds.MergeChangeLog();
    });
}

TCobrancaBoleto::TFabricaCobranca TCobrancaBoleto::ClasseCobranca(TContaCobrancaTipo Tipo)
{
    const auto& f = fabricas();
    const auto achada = f.find(Tipo);
    // Looked up with find because indexing would insert an empty factory for an unknown type. An
    // empty function registered for a type is refused in the same way.
    if (achada == f.end() || !achada->second)
        throw EValidationError(u"Tipo da conta cobrança inválido"_s);
    return achada->second;
}

void TCobrancaBoleto::RegistrarClasseCobranca(TContaCobrancaTipo Tipo, TFabricaCobranca Fabrica)
{
    // Replaces whatever was registered for the type, the built-in back-ends included, and applies
    // from the next GerarBoletos.
    fabricas()[Tipo] = std::move(Fabrica);
}

std::map<TContaCobrancaTipo, TCobrancaBoleto::TFabricaCobranca>& TCobrancaBoleto::fabricas()
{
    // Built on the first call and shared by all instances. Since it does not depend on the
    // start-up order of globals, a registration made during start-up finds the three built-in
    // entries already there.
    static std::map<TContaCobrancaTipo, TFabricaCobranca> f = [] {
        std::map<TContaCobrancaTipo, TFabricaCobranca> r;
        r[TContaCobrancaTipo::ccZinvoBancos] = [](TDmFinanceiro& F, TTipoImpressaoCobranca T, TDmContaCobrancaClient& C,
                                                  TDmBoleto& B) {
            return std::unique_ptr<TBaseCobrancaBancos>(std::make_unique<TCobrancaBoletoZinvoBancos>(F, T, C, B));
        };
        r[TContaCobrancaTipo::ccCobreBem] = [](TDmFinanceiro& F, TTipoImpressaoCobranca T, TDmContaCobrancaClient& C,
                                               TDmBoleto& B) {
            return std::unique_ptr<TBaseCobrancaBancos>(std::make_unique<TCobrancaBoletoCobreBem>(F, T, C, B));
        };
        r[TContaCobrancaTipo::ccPJBank] = [](TDmFinanceiro& F, TTipoImpressaoCobranca T, TDmContaCobrancaClient& C,
                                             TDmBoleto& B) {
            return std::unique_ptr<TBaseCobrancaBancos>(std::make_unique<TCobrancaBoletoPJBank>(F, T, C, B));
        };
        return r;
    }();
    return f;
}

TCobrancaImpressao& TCobrancaBoleto::impressao()
{
    // Covers both a call before any GerarBoletos and a run that made no slips.
    if (FBoleto->cdsBoletos->IsEmpty())
        RecusarDocumentoCobranca(NomeClasse);
    // Created on the first request and reused, so viewing and then exporting work on the same
    // object. It takes the print type in force at that moment; a later Configurar has effect only
    // after the next run.
    if (!FImpressao)
        FImpressao = std::make_unique<TCobrancaImpressao>(*FBoleto->cdsBoletos, FTipo);
    return *FImpressao;
}

void TCobrancaBoleto::Visualizar() { impressao().ImprimirCarneBoleto(); }

void TCobrancaBoleto::Preparar(const std::function<void(TRelatorio*)>& Adicionar)
{
    Q_ASSERT(Adicionar);
    // The report is passed by address so that the caller can join it with others; it is not handed
    // over for deletion.
    Adicionar(&impressao().PrepararCarneBoleto());
}

// Writes the slips of the last run to the given path, with the same refusal as the other outputs
// when there are none.
void TCobrancaBoleto::Exportar(const QString& Arquivo) { impressao().ExportarBoleto(Arquivo); }
