/*
 * Runs a remittance from the request to the saved file. GerarRemessa raises the account's counter,
 * sends the request, finds each answered title by its boleto number and applies entries and
 * account together before handing the file to the save callback. Errors reported by the service
 * arrive through tratarErro, which turns them into exceptions or into messages on the entries.
 * Both paths use localizarBoleto, which moves the cursor of the shared entry dataset.
 */
#include "billing/BaseCobrancaRemessaZinvoBancos.h"

#include "billing/ZinvoBancosRESTClient.h"
#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Exception.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"

#include <QScopeGuard>
#include <QStringList>

using namespace Qt::StringLiterals;

TBaseCobrancaRemessaZinvoBancos::TBaseCobrancaRemessaZinvoBancos(TDmFinanceiro& Financeiro,
                                                                 TDmContaCobrancaClient& ContaCobranca)
    : FFinanceiro(Financeiro), FContaCobranca(ContaCobranca),
      FZinvoBancosRESTClient(std::make_unique<TZinvoBancosRESTClient>())
{
    // The handler captures this object, which owns the client and cannot be copied, so the pointer
    // stays valid as long as the client exists.
    FZinvoBancosRESTClient->SetOnErro([this](const TErroZinvoBancos& Erro) { tratarErro(Erro); });
}

TBaseCobrancaRemessaZinvoBancos::~TBaseCobrancaRemessaZinvoBancos() = default;

// Walks from the first record on each call and stops at the first match, leaving the cursor there
// for the caller to edit. Without a match the cursor ends past the last record.
bool TBaseCobrancaRemessaZinvoBancos::localizarBoleto(qint64 Numero)
{
    TQueryDataSet& cds = *FFinanceiro.cdsFinanceiro;
    for (cds.First(); !cds.Eof(); cds.Next())
        if (qint64(FFinanceiro.BOLETO_NUMERO->AsInteger()) == Numero)
            return true;
    return false;
}

void TBaseCobrancaRemessaZinvoBancos::tratarErro(const TErroZinvoBancos& Erro)
{
    // Errors of the remittance as a whole take precedence: when there are any, the complaints
    // about single titles are not written to the entries.
    if (!Erro.erros_remessa.isEmpty())
        throw EValidationError(Erro.erros_remessa.join(u"\r\n"_s));
    if (!Erro.erros_boletos.isEmpty()) {
        // The entries keep their complaints for the remittance screen to show.
        TQueryDataSet& cds = *FFinanceiro.cdsFinanceiro;
        DmAutorizacao().ExecuteWithFullAccess([&] {
            for (const TErroBoleto& e : Erro.erros_boletos) {
                // A complaint about a number that is not among the entries is skipped, but the
                // exception below is still raised.
                if (!localizarBoleto(e.numero_boleto))
                    continue;
                cds.Edit();
                FFinanceiro.ERRO_REMESSA->setAsString(e.mensagens.join(u"\r\n"_s));
                cds.Post();
            }
        });
        throw EValidationError(u"Existem títulos com dados inválidos.|Verifique os erros passando o mouse sobre o ícone "
                               "adicionado a direita dos títulos"_s);
    }
    TZinvoBancosRESTClient::VerificarErros(Erro);
}

// The amount of the event is 1 per remittance; the number of titles travels as text in the
// details.
void TBaseCobrancaRemessaZinvoBancos::RegistrarRemessaGerada(const QString& Descricao, int Quantidade)
{
    const QString detalhes = QString::number(Quantidade);
    if (OnTrackEvent)
        OnTrackEvent(u"Remessa Gerada"_s, Descricao, 1, detalhes);
    else
        GetAnalytics().TrackEvent(u"Remessa Gerada"_s, Descricao, 1, detalhes);
}

QString TBaseCobrancaRemessaZinvoBancos::NomeArquivoRemessa(const QString& Nome)
{
    const QString nome = Nome.trimmed();
    // Checked before the cleaning, so a name with a folder part is refused and not quietly turned
    // into another name. The test for two dots is broad: "a..b.txt" is refused too.
    if (nome.isEmpty() || nome == u"."_s || nome.contains(u'/') || nome.contains(u'\\') || nome.contains(u".."_s))
        throw EValidationError(u"Nome de arquivo de remessa inválido: %1"_s.arg(Nome.left(100)));
    QString limpo = TStringUtils::LimparNomeArquivo(nome, u'_');
    for (QChar& c : limpo)
        if (c.unicode() < 0x20)
            c = u'_';
    return limpo;
}

// Both callbacks must be set beforehand; the assertion checks this in debug builds only. The
// account client must stand on the account to be remitted.
void TBaseCobrancaRemessaZinvoBancos::GerarRemessa(const QString& Diretorio, TDmPessoaClient& Sacado, QStringList& Resultado)
{
    Q_ASSERT(FOnSalvarArquivoRemessa && FOnConfigurarRemessa);
    TDmFinanceiro& f = FFinanceiro;
    TQueryDataSet& cds = *f.cdsFinanceiro;
    TQueryDataSet& contas = *FContaCobranca.cds;
    if (!cds.Active())
        throw EValidationError(u"Nenhum lançamento para gerar a remessa."_s);
    if (FContaCobranca.LAYOUT_REMESSA->AsString().trimmed().isEmpty())
        throw EValidationError(u"Layout de Arquivo Remessa não definido para esta conta."_s);
    // Built before the counter is raised, so the callback still sees the number of the previous
    // remittance, and an exception from it leaves nothing to undo.
    const TRemessaVO remessa = FOnConfigurarRemessa(Sacado);
    // Only the number and the billing state change: the entries keep their categories as they are.
    const bool validarCategorias = !f.NaoValidarCategorias();
    f.setNaoValidarCategorias(true);
    const auto restaurar = qScopeGuard([&] { f.setNaoValidarCategorias(!validarCategorias); });

    int quantidade = 0;
    try {
        // Posted to the dataset only: 41 becomes 42 here, but it is stored by the ApplyUpdates
        // below, together with the entries.
        contas.Edit();
        FContaCobranca.ULTIMA_REMESSA->setAsInteger(FContaCobranca.ULTIMA_REMESSA->AsInteger() + 1);
        contas.Post();

        const std::optional<TRetornoRemessaVO> retorno = FZinvoBancosRESTClient->GerarArquivoRemessa(remessa);
        // An error answer its handler let pass carries no file: nothing is saved.
        if (!retorno || !retorno->remessa)
            throw EValidationError(u"Falha ao executar operação."_s);
        const TDadosRetornoRemessaVO& dados = *retorno->remessa;
        // A name that would leave the chosen folder stops the run before anything is saved.
        const QString nome = NomeArquivoRemessa(dados.nome);
        bool gravado = false;
        DmAutorizacao().ExecuteWithFullAccess([&] {
            // A refused number leaves no entry half edited.
            const auto desfazer = qScopeGuard([&] {
                if (cds.State() == TDataSetState::dsEdit)
                    cds.Cancel();
            });
            for (const TNumeracao& n : dados.numeracao) {
                bool ok = false;
                const qint64 numero = n.numero_boleto.trimmed().toLongLong(&ok);
                // ok has to be tested first: a text that is not a number converts to 0, which
                // could match an entry that has no boleto number yet.
                if (!ok || !localizarBoleto(numero))
                    throw Exception(u"Boleto %1 não encontrado."_s.arg(n.numero_boleto.left(20)));
                if (n.nosso_numero.trimmed().isEmpty())
                    throw EValidationError(u"Nosso número para o boleto %1 não foi gerado"_s.arg(n.numero_boleto));
                cds.Edit();
                f.BOLETO_NOSSO_NUMERO->setAsString(n.nosso_numero);
                f.COBRANCA_SITUACAO->setAsInteger(int(TCobrancaSituacao::csAguardandoRetorno));
                cds.Post();
            }
            gravado = f.ApplyUpdates({&contas});
        });
        // A false result arrives without an exception, so the pending changes of both datasets are
        // dropped here. No file is handed over, since the numbers it carries were not stored.
        if (!gravado) {
            cds.CancelUpdates();
            contas.CancelUpdates();
            return;
        }
        FOnSalvarArquivoRemessa({Diretorio, nome, dados.arquivo});
        quantidade = int(dados.numeracao.size());
    } catch (...) {
        // A post that failed leaves the record in edit state, which is cancelled before the
        // pending changes are. The entries' changes are not cancelled here, so the messages
        // written by tratarErro remain visible.
        if (contas.State() == TDataSetState::dsEdit)
            contas.Cancel();
        contas.CancelUpdates();
        throw;
    }
    RegistrarRemessaGerada(u"Zinvo Bancos"_s, quantidade);
    Resultado.clear();
    Resultado << u"Remessa gerada com sucesso em: %1"_s.arg(Diretorio) << QString() << u"Envie o arquivo para o banco."_s;
}
