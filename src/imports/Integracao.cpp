/*
 * Runs the import of one sale from a built-in supplier. Importar stores the configuration in
 * Config and lets the subclass prepare; DoImportar then creates the query screen and the import
 * data module by class name, fills both from the descriptor and Config, shows the screen and, once
 * it is accepted, has the module fill the sale. The hooks run in the order PrepararImportacao,
 * ConfigurarDmIntegracao, ExibirConsultaVendas, so each can rely on what was set before it.
 */
#include "imports/Integracao.h"

#include "data/Analytics.h"
#include "forms/ui/FormBaseCore.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/ZinvoLibTela.h"
#include "imports/ClassesIntegracao.h"
#include "data/Log.h"
#include "data/ValidationError.h"
#include "imports/DmBaseIntegracao.h"
#include "imports/IntegracaoManager.h"
#include "imports/TelaIntegracaoIntf.h"
#include "platform/Exception.h"

#include <QDialog>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Does not return without a class: an unregistered name ends in the validation error, so callers
// use the reference unchecked.
const QMetaObject& classeRegistrada(const QString& Nome)
{
    const QMetaObject* classe = TClassesIntegracao::Classe(Nome);
    if (!classe) {
        // A library of the program is missing: the user can only try later.
        TLog::Warning(u"[Integração] Classe %1 não registrada."_s.arg(Nome));
        throw EValidationError(TIntegracaoManager::MensagemNaoCarregada);
    }
    return *classe;
}

} // namespace

TIntegracao::TIntegracao() { FormClass = u"TFormBaseIntegracaoAereo"_s; }

QString TIntegracao::InformacaoFaltanteIntegracao() const
{
    // The first gap found wins, the base's fields coming before the two class names. FormClass has
    // a default from the constructor, so it is missing only when a subclass clears it.
    QString falta = InformacaoFaltante();
    if (falta.isEmpty() && DmIntegracaoClass.isEmpty())
        falta = u"DmIntegracaoClass"_s;
    if (falta.isEmpty() && FormClass.isEmpty())
        falta = u"FormClass"_s;
    return falta;
}

void TIntegracao::ValidarInformacoes() const
{
    // Replaces the base check without calling it, since the text tested here already includes the
    // base's gaps. Q_ASSERT_X is compiled out of release builds by default.
    Q_ASSERT_X(InformacaoFaltanteIntegracao().isEmpty(), "TIntegracao::ValidarInformacoes",
               qPrintable(InformacaoFaltanteIntegracao()));
}

void TIntegracao::Importar(TDmBaseVendaClient& Venda, const QString& IntegracaoID, const TDadosIntegracao& Dados)
{
    Q_UNUSED(IntegracaoID);
    // Must come before the hooks, which may read Config. It keeps these values after the run,
    // until the next one overwrites them.
    Config = Dados;
    PrepararImportacao();
    DoImportar(Venda);
}

void TIntegracao::DoImportar(TDmBaseVendaClient& Venda)
{
    // The screen outlives the data module: declared first, freed last.
    std::unique_ptr<QObject> tela(TFormBaseCore::Criar(classeRegistrada(FormClass)));
    // The screen has to be both a dialog, for exec, and an ITelaIntegracao, to receive the texts
    // and the data module.
    auto* dialogo = qobject_cast<QDialog*>(tela.get());
    auto* consulta = dynamic_cast<ITelaIntegracao*>(tela.get());
    if (!dialogo || !consulta)
        throw Exception(u"Classe %1 não é uma tela de importação."_s.arg(FormClass));
    // newInstance finds only an invokable constructor that accepts a QObject*; without one it
    // gives null and the check below raises.
    std::unique_ptr<TDmBaseIntegracao> dm(
        qobject_cast<TDmBaseIntegracao*>(classeRegistrada(DmIntegracaoClass).newInstance(Q_ARG(QObject*, nullptr))));
    if (!dm)
        throw Exception(u"Classe %1 não é um módulo de importação."_s.arg(DmIntegracaoClass));
    dm->AfterConstruction();

    const TInfoConsultaVendas& info = Importacao.ConsultaVendas;
    dialogo->setWindowTitle(u"Importação "_s + Config.Nome);
    consulta->setMensagemPersonalizada(info.Mensagem);
    consulta->SetURIIntegracaoAjuda(info.URIAjuda);
    consulta->SetLabelDocumento(info.LabelDocumento);
    if (!info.MensagemIntegracaoDepreciada.isEmpty()) {
        TInfoTela aviso;
        aviso.Mensagem = info.MensagemIntegracaoDepreciada;
        TMensagem::Exibir(aviso);
    }
    consulta->ExibirTarjaIntegracaoDepreciada(info.MensagemIntegracaoDepreciada, info.URILinkMensagemIntegracaoDepreciada);

    dm->Venda = &Venda;
    dm->Senha = Config.Senha;
    dm->Usuario = Config.Usuario;
    dm->URL = Config.URL;
    dm->PessoaID = Config.PessoaID;
    dm->NomeIntegracao = Config.Nome;
    dm->IntegracaoID = Config.ID;
    dm->DadosAdicionais = Config.DadosAdicionais;
    dm->OnAlerta = [](const QString& Mensagem) { MensagemAlerta(Mensagem); };
    dm->OnPergunta = [](const QString& Pergunta) {
        return TPergunta::Perguntar(Pergunta, u"Sim"_s, u"Não"_s, ipPergunta, bpSim);
    };
    // Comes after the assignments above, so a subclass can override them, and before the screen
    // receives the module.
    ConfigurarDmIntegracao(*dm);
    consulta->SetDataModule(dm.get());
    // When the hook returns false, exec is not evaluated and the import goes straight on. A dialog
    // that is not accepted ends the run here, with neither import nor usage event.
    if (ExibirConsultaVendas(*dm) && dialogo->exec() != QDialog::Accepted)
        return;
    // An exception from Importar skips the event below, so only completed imports are counted.
    dm->Importar();
    (Analytics ? *Analytics : GetAnalytics()).TrackEvent(u"Venda Importada"_s, Fornecedor->Descricao, 1, Config.URL);
}
