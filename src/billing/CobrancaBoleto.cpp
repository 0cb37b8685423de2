#include "billing/CobrancaBoleto.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/BoletoUtils.h"
#include "data/CursorEspera.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "shell/AutorizacaoDataClient.h"

#include <QDate>
#include <QScopeGuard>

#include <optional>

using namespace Qt::StringLiterals;

TCobrancaBoleto::TCobrancaBoleto(QObject* owner) : QObject(owner), FBoleto(std::make_unique<TDmBoleto>()) {}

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

bool TCobrancaBoleto::GerarBoletos(const QStringList& KeyList)
{
    if (!FFinanceiro)
        throw EValidationError(u"Nenhum lançamento para emitir boleto."_s);
    // "Imprimir boleto" in every company of the entries, before anything is checked or made.
    FFinanceiro->VerificarPermissaoTodasEmpresas(QString::fromLatin1(PermissaoImprimirBoleto));
    const TCursorEspera espera;
    // The entries keep their categories; only the slip's number is written.
    const bool validarCategorias = !FFinanceiro->NaoValidarCategorias();
    FFinanceiro->setNaoValidarCategorias(true);
    const auto restaurar = qScopeGuard([&] { FFinanceiro->setNaoValidarCategorias(!validarCategorias); });
    TQueryDataSet& cds = *FFinanceiro->cdsFinanceiro;
    TDmContaCobrancaClient& contas = *GetLookup().Obter<TDmContaCobrancaClient>();
    if (!contas.cds->Active())
        contas.OpenLookups();
    // Every entry is checked before any slip is made.
    std::optional<TContaCobrancaTipo> tipoDaPrimeira;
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
        if (contas.BANCO_NUMERO->AsString().left(3) != u"001"_s)
            throw EValidationError(u"A emissão de boletos do banco %1 não está disponível nesta versão."_s.arg(
                contas.BANCO_NUMERO->AsString()));
    }
    FQtBoletosEmitidos = 0;
    FBoleto->cdsBoletos->EmptyDataSet();
    DmAutorizacao().ExecuteWithFullAccess([&] {
        for (const QString& id : KeyList) {
            cds.Locate(u"FINANCEIRO_ID"_s, id);
            contas.cds->FindRecordByPK(FFinanceiro->CONTA_BOLETO_ID->AsString());
            adicionarBoleto(contas);
        }
        if (cds.ChangeCount() > 0 && !FFinanceiro->ApplyUpdates()) {
            cds.CancelUpdates();
            throw EValidationError(u"Erro ao gerar número do boleto de %1"_s.arg(FFinanceiro->PESSOA_NOME->AsString()));
        }
    });
    FImpressao.reset();
    return FQtBoletosEmitidos > 0;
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
    set("CODIGO_CEDENTE", QString(agencia + u" / "_s + conta));
    set("NOSSO_NUMERO", nosso);
    set("NOME_SACADO", f.PESSOA_NOME->AsString());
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
    b.Post();

    if (f.BOLETO_NOSSO_NUMERO->AsString() != nosso || f.BOLETO_EMITIDO->AsString() != u"1"_s) {
        f.cdsFinanceiro->Edit();
        f.BOLETO_NOSSO_NUMERO->setAsString(nosso);
        if (f.BOLETO_EMITIDO->AsString() != u"1"_s) {
            f.BOLETO_EMITIDO->setAsString(u"1"_s);
            ++FQtBoletosEmitidos;
        }
        f.cdsFinanceiro->Post();
    }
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
