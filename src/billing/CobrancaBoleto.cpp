#include "billing/CobrancaBoleto.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/BoletoUtils.h"
#include "billing/CobrancaBoletoPJBank.h"
#include "billing/ConfiguradorLancamentoBoleto.h"
#include "billing/FinanceiroBoleto.h"
#include "billing/FormatadorDadosBoleto.h"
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
    OnRegistrarEvento = [](TEventosAnalytics Evento) { TIntegradorAnalytics::Instance().RegistrarEventoUsuarioEmpresa(Evento); };
}

TCobrancaBoleto::~TCobrancaBoleto() = default;

void TCobrancaBoleto::Configurar(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo)
{
    FFinanceiro = &Financeiro;
    FTipo = Tipo;
}

void TCobrancaBoleto::validarLancamento()
{
    TDmFinanceiro& f = *FFinanceiro;
    if (f.MOVIMENTO->AsString() == u"D"_s)
        throw EValidationError(u"Não é possível gerar boleto para uma conta a pagar."_s);
    if (f.BOLETO_EMITIDO->AsString() != u"1"_s && !f.LIQUIDACAO->IsNull())
        throw EValidationError(u"Não é possível gerar boleto para uma conta a pagar/receber liquidada."_s);
    if (f.CONTA_BOLETO_ID->AsString().isEmpty())
        throw EValidationError(u"Informe a conta cobrança do lançamento %1 antes de emitir o boleto."_s.arg(f.NUMERO->AsString()));
}

namespace {

// A state that needs an unregistered issue: refused unless the billing account allows one.
void exigirEmissaoSemRegistro(TDmContaCobrancaClient& Conta, const QString& Mensagem)
{
    if (!Conta.PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean())
        throw EValidationError(Mensagem);
}

} // namespace

void TCobrancaBoleto::ValidarSituacaoCobranca(TDmContaCobrancaClient& Conta)
{
    TDmFinanceiro& f = *FFinanceiro;
    const QString aguarde = u"Os boletos estão sendo emitidos. Aguarde alguns instantes e tente novamente."_s;
    const bool fintech = Conta.IsFintech();
    const int situacao = f.COBRANCA_SITUACAO->AsInteger();
    using S = TCobrancaSituacao;
    if (situacao == int(S::csAlteracaoPendente)) {
        exigirEmissaoSemRegistro(Conta, fintech ? aguarde
                                                : u"É necessário enviar a remessa e processar o retorno antes de emitir "
                                                  "o boleto com as alterações."_s);
        return;
    }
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
    if (!EscolherContaCobranca)
        throw EValidationError(u"Informe a conta cobrança dos lançamentos antes de emitir o boleto."_s);
    return EscolherContaCobranca(*contas);
}

void TCobrancaBoleto::abrirSacadoCedente(const QStringList& KeyList, const QStringList& Titulares)
{
    TQueryDataSet& cds = *FFinanceiro->cdsFinanceiro;
    QStringList pessoas;
    for (const QString& id : KeyList) {
        cds.Locate(u"FINANCEIRO_ID"_s, id);
        if (!FFinanceiro->PESSOA_ID->AsString().isEmpty() && !pessoas.contains(FFinanceiro->PESSOA_ID->AsString()))
            pessoas << FFinanceiro->PESSOA_ID->AsString();
    }
    const auto abrir = [](std::unique_ptr<TDmPessoaClient>& Pessoas, const QStringList& Ids) {
        Pessoas.reset();
        if (Ids.isEmpty())
            return;
        Pessoas.reset(TCustomDM::Criar<TDmPessoaClient>());
        TQueryDataSet& p = *Pessoas->cdsPessoa;
        p.AddCondition(Pessoas->PESSOA_ID, Ids);
        p.Open();
    };
    abrir(FSacado, pessoas);
    abrir(FCedente, Titulares);
}

bool TCobrancaBoleto::GerarBoletos(const QStringList& KeyList)
{
    if (!FFinanceiro || KeyList.isEmpty())
        throw EValidationError(u"Nenhum lançamento para emitir boleto."_s);
    // "Imprimir boleto" in every company of the entries, before anything is asked, written or made.
    FFinanceiro->VerificarPermissaoTodasEmpresas(QString::fromLatin1(PermissaoImprimirBoleto));
    const TCursorEspera espera;
    // The entries keep their categories; only the slip's number and fee are written.
    const bool validarCategorias = !FFinanceiro->NaoValidarCategorias();
    FFinanceiro->setNaoValidarCategorias(true);
    const auto restaurar = qScopeGuard([&] { FFinanceiro->setNaoValidarCategorias(!validarCategorias); });

    TConfiguradorLancamentoBoleto configurador;
    configurador.OnSelecionarConta = [this](const QString& EmpresaID) { return SelecionarContaCobranca(EmpresaID); };
    configurador.OnBoletoCambio = [](TDmFinanceiro& Financeiro) {
        if (!EditarCambioBoleto)
            throw EValidationError(u"Informe o câmbio do Boleto."_s);
        return EditarCambioBoleto(Financeiro);
    };
    configurador.ConfigurarLancamento(*FFinanceiro, KeyList);
    lerNumerosDoServidor(KeyList);

    TQueryDataSet& cds = *FFinanceiro->cdsFinanceiro;
    TDmContaCobrancaClient& contas = *GetLookup().Obter<TDmContaCobrancaClient>();
    if (!contas.cds->Active())
        contas.OpenLookups();
    // Every entry is checked before any slip is made.
    std::optional<TContaCobrancaTipo> tipoDaPrimeira;
    QStringList titulares;
    for (const QString& id : KeyList) {
        if (!cds.Locate(u"FINANCEIRO_ID"_s, id))
            throw EValidationError(u"Registro não encontrado: %1"_s.arg(id));
        validarLancamento();
        contas.cds->FindRecordByPK(FFinanceiro->CONTA_BOLETO_ID->AsString());
        // One back-end prints the whole run.
        const TContaCobrancaTipo tipo = contas.Tipo();
        if (!tipoDaPrimeira)
            tipoDaPrimeira = tipo;
        else if ((tipo == TContaCobrancaTipo::ccCobreBem) != (*tipoDaPrimeira == TContaCobrancaTipo::ccCobreBem))
            throw EValidationError(u"Não é possível gerar boletos utilizando Cobre Bem e Zinvo Bancos ao mesmo tempo."_s);
        else if (tipo != *tipoDaPrimeira)
            throw EValidationError(u"Não é possível gerar boletos utilizando Zinvo Bancos e PJBank ao mesmo tempo."_s);
        ValidarSituacaoCobranca(contas);
        if (tipo != TContaCobrancaTipo::ccPJBank && contas.BANCO_NUMERO->AsString().left(3) != u"001"_s)
            throw EValidationError(u"A emissão de boletos do banco %1 não está disponível nesta versão."_s.arg(
                contas.BANCO_NUMERO->AsString()));
        if (!contas.TITULAR_ID->AsString().isEmpty() && !titulares.contains(contas.TITULAR_ID->AsString()))
            titulares << contas.TITULAR_ID->AsString();
    }
    abrirSacadoCedente(KeyList, titulares);
    FQtBoletosEmitidos = 0;
    FBoleto->cdsBoletos->EmptyDataSet();
    FImpressao.reset();
    // The kind of the run's accounts (all of one back-end) decides who builds the slips.
    if (tipoDaPrimeira == TContaCobrancaTipo::ccPJBank) {
        const bool gerados =
            TCobrancaBoletoPJBank(*FFinanceiro, contas, *FBoleto, FSacado.get(), FCedente.get()).GerarBoletos(KeyList);
        if (gerados && OnRegistrarEvento)
            OnRegistrarEvento(TEventosAnalytics::boleto_emitido_at);
        return gerados;
    }
    DmAutorizacao().ExecuteWithFullAccess([&] {
        for (const QString& id : KeyList) {
            cds.Locate(u"FINANCEIRO_ID"_s, id);
            contas.cds->FindRecordByPK(FFinanceiro->CONTA_BOLETO_ID->AsString());
            cobrarTaxa(contas);
            adicionarBoleto(contas);
        }
        // The fees and numbers of the run in one apply: a refused one writes none of them.
        if (cds.ChangeCount() > 0 && !FFinanceiro->ApplyUpdates()) {
            cds.CancelUpdates();
            FBoleto->cdsBoletos->EmptyDataSet();
            throw EValidationError(u"Erro ao gerar número do boleto de %1"_s.arg(FFinanceiro->PESSOA_NOME->AsString()));
        }
    });
    FImpressao.reset();
    const bool emitidos = FQtBoletosEmitidos > 0;
    if (emitidos && OnRegistrarEvento)
        OnRegistrarEvento(TEventosAnalytics::boleto_emitido_at);
    return emitidos;
}

void TCobrancaBoleto::lerNumerosDoServidor(const QStringList& KeyList)
{
    // The server numbers an entry when it gets its billing account: the entries numbered so read
    // their number back before their slips are made.
    TQueryDataSet& cds = *FFinanceiro->cdsFinanceiro;
    QStringList semNumero;
    for (const QString& id : KeyList)
        if (cds.Locate(u"FINANCEIRO_ID"_s, id) && FFinanceiro->BOLETO_NUMERO->AsInteger() == 0 &&
            !FFinanceiro->CONTA_BOLETO_ID->AsString().isEmpty())
            semNumero << id;
    if (semNumero.isEmpty())
        return;
    const std::unique_ptr<TDmFinanceiro> lidos(TCustomDM::Criar<TDmFinanceiro>());
    TQueryDataSet& servidor = *lidos->cdsFinanceiro;
    servidor.AddCondition(lidos->FINANCEIRO_ID, semNumero);
    servidor.Open();
    // Taken as the record's stored value, as a fetch would: the first stage left nothing pending.
    if (cds.ChangeCount() > 0)
        return;
    DmAutorizacao().ExecuteWithFullAccess([&] {
        for (const QString& id : semNumero) {
            if (!servidor.Locate(u"FINANCEIRO_ID"_s, id) || lidos->BOLETO_NUMERO->AsInteger() == 0)
                continue;
            cds.Locate(u"FINANCEIRO_ID"_s, id);
            cds.Edit();
            FFinanceiro->BOLETO_NUMERO->setAsInteger(lidos->BOLETO_NUMERO->AsInteger());
            cds.Post();
        }
        cds.MergeChangeLog();
    });
}

void TCobrancaBoleto::cobrarTaxa(TDmContaCobrancaClient& Conta)
{
    // Charged once, on the first issue of a boleto the bank has not registered yet.
    TDmFinanceiro& f = *FFinanceiro;
    if (f.BOLETO_EMITIDO->AsString() == u"1"_s)
        return;
    const int situacao = f.COBRANCA_SITUACAO->AsInteger();
    if (situacao != int(TCobrancaSituacao::csSemRegistro) && situacao != int(TCobrancaSituacao::csRegistroPendente))
        return;
    if (!FSacado || !FSacado->cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString()) || !FSacado->CobrarTaxaBoleto())
        return;
    TFinanceiroBoleto::ConfigurarBoleto(f, Conta.TAXA_BOLETO->AsCurrency(), TFinanceiroBoleto::oeCobrarTaxaBoleto);
}

void TCobrancaBoleto::adicionarBoleto(TDmContaCobrancaClient& Conta)
{
    TDmFinanceiro& f = *FFinanceiro;
    QString nosso = f.BOLETO_NOSSO_NUMERO->AsString();
    if (nosso.isEmpty())
        nosso = TBoletoUtils::NossoNumeroBancoBrasil(Conta.CONVENIO->AsString(), f.BOLETO_NUMERO->AsInteger());
    const Currency valor = f.BOLETO_VALOR->AsCurrency() > Currency() ? f.BOLETO_VALOR->AsCurrency() : f.VALOR_FINAL->AsCurrency();
    const QString banco = Conta.BANCO_NUMERO->AsString().left(3);
    const QString codigo = TBoletoUtils::CodigoBarras(
        banco, f.VENCIMENTO->AsDate(), valor,
        TBoletoUtils::CampoLivreBancoBrasil(Conta.CONVENIO->AsString(), nosso, Conta.AGENCIA->AsString(),
                                            Conta.CONTA_NUMERO->AsString(), Conta.CARTEIRA->AsString()));

    TClientDataSet& b = *FBoleto->cdsBoletos;
    const auto set = [&b](const char* campo, const QVariant& v) { b.FieldByName(QString::fromLatin1(campo)).setValue(v); };
    b.Append();
    set("BANCO", u"Banco do Brasil"_s);
    set("CEDENTE", Conta.CONTA_DESCRICAO->AsString());
    set("VENCIMENTO", f.VENCIMENTO->AsDate());
    b.FieldByName(u"VALOR"_s).setAsCurrency(valor);
    set("EMISSAO", f.EMISSAO->IsNull() ? QDate::currentDate() : f.EMISSAO->AsDate());
    const QString agencia = Conta.AGENCIA->AsString() +
                            (Conta.AGENCIA_DIGITO->AsString().isEmpty() ? QString() : u"-"_s + Conta.AGENCIA_DIGITO->AsString());
    const QString conta = Conta.CONTA_NUMERO->AsString() +
                          (Conta.CONTA_DIGITO->AsString().isEmpty() ? QString() : u"-"_s + Conta.CONTA_DIGITO->AsString());
    const QString formatoCedente = Conta.FORMATO_CEDENTE->AsString().trimmed();
    set("CODIGO_CEDENTE", formatoCedente.isEmpty()
                              ? QString(agencia + u" / "_s + conta)
                              : TFormatadorDadosBoleto::FormatarCedente(
                                    formatoCedente, {Conta.AGENCIA->AsString(), Conta.AGENCIA_DIGITO->AsString(),
                                                     Conta.CONTA_NUMERO->AsString(), Conta.CONTA_DIGITO->AsString(),
                                                     Conta.CARTEIRA->AsString(), Conta.CEDENTE_CODIGO->AsString()}));
    const QString formatoNosso = Conta.FORMATO_NOSSO_NUMERO->AsString().trimmed();
    set("NOSSO_NUMERO", formatoNosso.isEmpty() ? nosso
                                               : TFormatadorDadosBoleto::FormatarNossoNumero(
                                                     formatoNosso, {nosso, Conta.CARTEIRA->AsString()}));
    set("NOME_SACADO", f.PESSOA_NOME->AsString());
    // The payer is the entry's person; the beneficiary the billing account's holder.
    if (FSacado && FSacado->cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString()))
        FBoleto->PreencherSacado(*FSacado);
    if (FCedente && !Conta.TITULAR_ID->AsString().isEmpty() &&
        FCedente->cdsPessoa->Locate(u"PESSOA_ID"_s, Conta.TITULAR_ID->AsString()))
        FBoleto->PreencherCedente(*FCedente);
    set("NUMERO_DOCUMENTO", f.BOLETO_NUMERO->AsString());
    set("BANCO_COM_DIGITO", TBoletoUtils::BancoComDigito(banco));
    set("LINHA_DIGITAVEL", TBoletoUtils::LinhaDigitavel(codigo));
    set("CODIGO_BARRAS", codigo);
    const QString local = Conta.LOCAL_PAGAMENTO->AsString();
    set("LOCAL_PAGAMENTO", local.isEmpty() ? TDmBoleto::LocalPagamentoPadrao : local);
    set("CARTEIRA", Conta.CARTEIRA->AsString());
    const QString especie = Conta.ESPECIE_DOCUMENTO->AsString();
    set("ESPECIE_DOC", especie.isEmpty() ? u"RC"_s : especie);
    set("ESPECIE", u"R$"_s);
    const QString aceite = Conta.ACEITE->AsString();
    set("ACEITE", aceite.isEmpty() ? u"N"_s : aceite);
    set("MENSAGEM", f.BOLETO_DEMONSTRATIVO->AsString());
    set("INSTRUCAO", Conta.INSTRUCOES_BOLETO->AsString());
    set("EMAIL", f.PESSOA_EMAIL->AsString());
    set("BANCO_CONTA", banco);
    set("QRCODE", f.QRCODE->AsString());
    b.Post();

    AtualizarDadosBoletoFinanceiro(nosso);
}

void TCobrancaBoleto::AtualizarDadosBoletoFinanceiro(const QString& NossoNumero)
{
    TDmFinanceiro& f = *FFinanceiro;
    DmAutorizacao().ExecuteWithFullAccess([&] {
        const bool emitido = f.BOLETO_EMITIDO->AsString() == u"1"_s;
        if (emitido && f.BOLETO_NOSSO_NUMERO->AsString() == NossoNumero)
            return; // a reprint writes nothing
        f.cdsFinanceiro->Edit();
        f.BOLETO_NOSSO_NUMERO->setAsString(NossoNumero);
        if (!emitido) {
            f.BOLETO_EMITIDO->setAsString(u"1"_s);
            ++FQtBoletosEmitidos;
        }
        f.cdsFinanceiro->Post();
    });
}

TCobrancaImpressao& TCobrancaBoleto::impressao()
{
    if (FBoleto->cdsBoletos->IsEmpty())
        RecusarDocumentoCobranca(NomeClasse);
    if (!FImpressao)
        FImpressao = std::make_unique<TCobrancaImpressao>(*FBoleto->cdsBoletos, FTipo);
    return *FImpressao;
}

void TCobrancaBoleto::Visualizar() { impressao().ImprimirCarneBoleto(); }

void TCobrancaBoleto::Preparar(const std::function<void(TRelatorio*)>& Adicionar)
{
    Q_ASSERT(Adicionar);
    Adicionar(&impressao().PrepararCarneBoleto());
}

void TCobrancaBoleto::Exportar(const QString& Arquivo) { impressao().ExportarBoleto(Arquivo); }
