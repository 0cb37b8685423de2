/*
 * Connects the billing screens to the rest of the program. It registers the entity modules, then
 * adds form and data module classes to the application registry, and fills the static callbacks
 * through which the boleto and cheque code asks the user. That code thereby needs no knowledge of
 * the dialogs, but its callbacks must be set before a boleto or cheque run starts.
 */
#include "billing/ui/RegistrarTelasBilling.h"

#include "billing/CobrancaBoleto.h"
#include "billing/ui/BancoModuleClient.h"
#include "billing/ui/ContaModuleClient.h"
#include "billing/ui/FormAtualizarCambio.h"
#include "billing/ui/FormBoletoCambioMan.h"
#include "billing/ui/FormDemonstrativos.h"
#include "billing/ui/FormExtratoCartaoCreditoCon.h"
#include "billing/ui/FormFaturaFornecedorCon.h"
#include "billing/ui/FormFluxoCaixaCon.h"
#include "billing/ui/FormFormaPagamentoCon.h"
#include "billing/ui/FormLancamentosCategoriaRateio.h"
#include "billing/ui/FormLancamentosCentroCusto.h"
#include "billing/ui/FormMovimentacoesCon.h"
#include "billing/ui/FormProcessarRetorno.h"
#include "billing/ui/GerarRemessaModule.h"
#include "billing/ui/ImpressaoChequeMan.h"
#include "billing/ui/MoedaModule.h"
#include "billing/ui/RegraFaturamentoModule.h"
#include "billing/BaseImpressaoCheque.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "data/AppRegistry.h"
#include "finance/ContaDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/ui/FormSelecionarConta.h"

void RegistrarTelasBilling()
{
    TBancoModule::Registrar();
    // This call also puts the module's list form, editor and data module into the application
    // registry, which is why they do not appear in the list below.
    TRegraFaturamentoModule::Registrar();
    TMoedaModule::Registrar();
    TContaModule::Registrar();
    TGerarRemessaModule::Registrar();
    // The questions of a boleto run.
    TCobrancaBoleto::EditarCambioBoleto = &TFormBoletoCambioMan::EditarCambioBoleto;
    // The lambda captures nothing, so it can stay in the static callback after this function
    // returns. Contas is only used while the dialog is open, which offers the accounts of
    // cdsContaBoleto.
    TCobrancaBoleto::EscolherContaCobranca = [](TDmConta& Contas) {
        TFormSelecionarConta dialogo(nullptr, TTipoConta::tcContaBoleto, Contas.cdsContaBoleto);
        // An empty string tells the boleto code that the user cancelled. The ID is returned by
        // value, since the dialog is destroyed on leaving.
        return dialogo.exec() == QDialog::Accepted ? dialogo.ContaCobrancaID() : QString();
    };
    // The classes below are known to the registry by their meta-object, so a form added here needs
    // Q_OBJECT.
    TAppRegistry& registro = TAppRegistry::Instance();
    // Each class is looked up before it is added, so one that is already registered, by an earlier
    // call or by other code, is not added a second time.
    if (!registro.FindClass(TFormAtualizarCambio::staticMetaObject))
        registro.AddClass<TFormAtualizarCambio>();
    if (!registro.FindClass(TFormFluxoCaixaCon::staticMetaObject))
        registro.AddClass<TFormFluxoCaixaCon>();
    if (!registro.FindClass(TFormExtratoCartaoCreditoCon::staticMetaObject))
        registro.AddClass<TFormExtratoCartaoCreditoCon>();
    if (!registro.FindClass(TFormMovimentacoesCon::staticMetaObject))
        registro.AddClass<TFormMovimentacoesCon>();
    if (!registro.FindClass(TFormProcessarRetorno::staticMetaObject))
        registro.AddClass<TFormProcessarRetorno>();
    // This list works together with TDmFormaPagamento, which is registered further down; the two
    // entries belong together.
    if (!registro.FindClass(TFormFormaPagamentoCon::staticMetaObject))
        registro.AddClass<TFormFormaPagamentoCon>();
    if (!registro.FindClass(TFormLancamentosCentroCusto::staticMetaObject))
        registro.AddClass<TFormLancamentosCentroCusto>();
    if (!registro.FindClass(TFormLancamentosCategoria::staticMetaObject))
        registro.AddClass<TFormLancamentosCategoria>();
    if (!registro.FindClass(TFormLancamentosRateio::staticMetaObject))
        registro.AddClass<TFormLancamentosRateio>();
    if (!registro.FindClass(TFormDemonstrativoPorCategorias::staticMetaObject))
        registro.AddClass<TFormDemonstrativoPorCategorias>();
    if (!registro.FindClass(TFormDemonstrativoResultado::staticMetaObject))
        registro.AddClass<TFormDemonstrativoResultado>();
    // The supplier-invoice module opens one of them by name, following the automatic mode.
    if (!registro.FindClass(TFormFaturaFornecedorCon::staticMetaObject))
        registro.AddClass<TFormFaturaFornecedorCon>();
    // The variants are separate classes, each with its own entry: registering one does not make
    // the others available by name.
    if (!registro.FindClass(TFormFaturaFornecedorCVCCon::staticMetaObject))
        registro.AddClass<TFormFaturaFornecedorCVCCon>();
    if (!registro.FindClass(TFormFaturaFornecedorInformacao::staticMetaObject))
        registro.AddClass<TFormFaturaFornecedorInformacao>();
    // The payment-method register's list opens over its data module, named by the catalogue.
    if (!registro.FindClass(TDmFormaPagamento::staticMetaObject))
        registro.AddClass<TDmFormaPagamento>();
    // The cheque printing asks the user through these.
    TBaseImpressaoCheque::OnEditarCheque = [](TDmCheque& Cheque) { return TFormImpressaoCheque::Editar(Cheque); };
    // The title is accepted because the callback's signature has it, but an empty one is passed
    // on.
    TBaseImpressaoCheque::OnInformar = [](const QString& Mensagem, const QString& Titulo) {
        Q_UNUSED(Titulo) // every window of the program carries its name as caption
        TMensagem::Informacao(Mensagem, QString());
    };
    // The reason, when there is one, stands above the question with a blank line between them;
    // without a reason the question stands alone, with no leading blank lines. The answer goes
    // straight back to the cheque code as the callback's result.
    TBaseImpressaoCheque::OnPerguntar = [](const QString& Pergunta, const QString& Motivo) {
        return TPergunta::Perguntar(Motivo.isEmpty() ? Pergunta : Motivo + QStringLiteral("\r\n\r\n") + Pergunta,
                                    QStringLiteral("Imprimir novamente"), QStringLiteral("Não"), ipAviso, bpSim);
    };
}
