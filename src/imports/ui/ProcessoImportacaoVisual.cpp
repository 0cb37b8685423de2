/*
 * Leads the user through importing one sale with a server-defined integration. The constructor
 * finds the importer by the class name in the descriptor and sets the default dialogs; Executar
 * then chooses a sale, reads and converts it, confirms its products, matches its persons and
 * writes it. The query screens call back into the Consultar methods, which fill FDataModuleGrid,
 * and the chosen row ends up in FVendaSelecionada. FVendaVO carries the converted sale from step
 * to step. Registrar must run before TProcessoImportacao can build this process.
 */
#include "imports/ui/ProcessoImportacaoVisual.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "imports/ClassesIntegracao.h"
#include "imports/DmBaseIntegracaoConsultaVendas.h"
#include "imports/ImportadorVenda.h"
#include "imports/ZinvoAPIImportador.h"
#include "imports/IntegracaoZinvo.h"
#include "imports/ui/ConfirmarProdutosImportacao.h"
#include "imports/ui/FormBaseIntegracaoArquivoCon.h"
#include "imports/ui/FormBaseIntegracaoLocalizadorVendaCon.h"
#include "imports/ui/FormBaseIntegracaoPeriodoLocalizadorCon.h"
#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"
#include "imports/ui/FormBaseIntegracaoVendaCon.h"
#include "imports/ui/FormVincularPassageiros.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/ui/FormSelecaoPessoa.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/ProdutoVendaHelper.h"

#include <QHash>
#include <QPushButton>
#include <QScopeGuard>
#include <cassert>

using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

// A static local is built on first use, so importers can be registered at start-up without
// depending on the order in which globals are initialised.
QHash<QString, TProcessoImportacaoVisual::TFabricaImportador>& importadores()
{
    static QHash<QString, TProcessoImportacaoVisual::TFabricaImportador> r;
    return r;
}

} // namespace

void TProcessoImportacaoVisual::RegistrarImportador(const QString& Classe, TFabricaImportador Fabrica)
{
    // Registering a name again replaces the earlier factory.
    importadores().insert(Classe, std::move(Fabrica));
}

void TProcessoImportacaoVisual::Registrar()
{
    // The key is the Qt class name, which must equal the ImportadorClass text of the descriptor
    // for the constructor to find it.
    RegistrarImportador(QString::fromLatin1(TZinvoAPIImportador::staticMetaObject.className()),
                        [](const TDadosIntegracao& Config) { return std::make_unique<TZinvoAPIImportador>(Config); });
    TProcessoImportacao::FabricaProcessoVisual = [](TDmBaseVendaClient& Venda, const TDadosIntegracao& Config,
                                                    TIntegracaoZinvo& Integracao) -> std::unique_ptr<IProcessoImportacaoVisual> {
        return std::make_unique<TProcessoImportacaoVisual>(Venda, Config, Integracao);
    };
}

TProcessoImportacaoVisual::TProcessoImportacaoVisual(TDmBaseVendaClient& Venda, const TDadosIntegracao& Config,
                                                     TIntegracaoZinvo& Integracao)
    : FIntegracao(Integracao), FConfig(Config), FVenda(Venda)
{
    // An unknown name and an empty factory both end here with a message, before a screen opens.
    const auto fabrica = importadores().constFind(Integracao.Importacao.ImportadorClass);
    if (fabrica == importadores().cend() || !*fabrica)
        throw EValidationError(u"O importador %1 da integração %2 não está disponível nesta versão."_s.arg(
            Integracao.Importacao.ImportadorClass, Integracao.Fornecedor->Descricao));
    FImportador = (*fabrica)(FConfig);
    FVendaVO = std::make_unique<TVendaVO>();
    FVendaVO->IntegracaoID = Integracao.Fornecedor->ID();
    FVendaVO->PessoaIntegracao.ID = FConfig.PessoaID;
    FVendaVO->PessoaIntegracao.Tipo = Integracao.Fornecedor->Tipo;

    FDataModuleGrid.reset(TCustomDM::Criar<TDmBaseIntegracaoConsultaVendas>());
    FDataModuleGrid->Venda = &FVenda;
    FProdutoVendaHelper = std::make_unique<TProdutoVendaHelper>(nullptr, &FVenda);
    // These handlers are defaults held in public members: a caller may replace them between
    // construction and Executar.
    EventosVincular.OnVincularPagante = [](const QString& PessoaID) {
        return TFormSelecaoPessoa::Selecionar(u"Selecione o pagante"_s, PessoaID);
    };
    EventosVincular.OnVincularPassageiros = [](TDmPassageiroVenda& Passageiros) {
        return TFormVincularPassageiros::Editar(&Passageiros);
    };
    // The importer's events go through this object and read OnEditarProduto and OnAlerta when they
    // fire, so a replacement set after construction still takes effect.
    FEventosImportador.ConfirmarProduto = [this] { return ConfirmarProduto(); };
    FEventosImportador.CartaoNaoCadastrado = [this](const QString& Mensagem) { OnAlerta(u"Alerta"_s, Mensagem); };
    ExibirModal = [](TFormBaseIntegracaoVendaCon& Form) { return Form.exec() == QDialog::Accepted; };
    OnConfirmarProdutos = [](TVendaVO& VendaVO) { return TConfirmarProdutosImportacao(VendaVO).Confirmar(); };
    OnEditarProduto = [this] { return FProdutoVendaHelper->EditarProduto(); };
    OnAlerta = [](const QString& Titulo, const QString& Mensagem) { TMensagem::Alerta(Titulo, Mensagem); };
}

// Defined here because the header only forward-declares some types held by unique_ptr, and
// deleting them needs their full definitions.
TProcessoImportacaoVisual::~TProcessoImportacaoVisual() = default;

void TProcessoImportacaoVisual::Executar()
{
    // The order matters, as each step relies on the one before: obterVenda reads the sale chosen
    // by selecionarVenda, and vincularPessoas creates the FVincularPessoas that ConfirmarProduto
    // uses while Processar runs. The first false skips the rest.
    if (!selecionarVenda() || !obterVenda() || !OnConfirmarProdutos(*FVendaVO) || !vincularPessoas())
        return;
    // An import the user stopped at a product is not a completed one.
    if (!TImportadorVenda::Processar(*FVendaVO, FVenda, FEventosImportador))
        return;
    (Analytics ? *Analytics : GetAnalytics()).TrackEvent(u"Venda Importada"_s, FIntegracao.Fornecedor->Descricao, 1, FConfig.URL);
}

bool TProcessoImportacaoVisual::selecionarVenda()
{
    const QString nome = FIntegracao.Importacao.ConsultaVendas.FormClass;
    // The descriptor gives the screen as text, and a name that isn't registered is reported to the
    // user with the integration it belongs to.
    const QMetaObject* classe = TClassesIntegracao::Classe(nome);
    if (!classe)
        throw EValidationError(u"A tela de consulta %1 da integração %2 não está disponível nesta versão."_s.arg(
            nome, FIntegracao.Fornecedor->Descricao));
    return ExibirFormConsulta(*classe);
}

bool TProcessoImportacaoVisual::obterVenda()
{
    ExecutarChamadaWS([this] { FImportador->ImportarVenda(FVendaSelecionada); });
    // A sale the web API sent malformed is reported like a failed call, not as a crash.
    ExecutarChamadaWS([this] { FImportador->ConverterVenda(*FVendaVO); });
    // A sale that came without products has nothing to write, so the import ends here.
    return !FVendaVO->Produtos.empty();
}

bool TProcessoImportacaoVisual::vincularPessoas()
{
    FVincularPessoas = std::make_unique<TVincularPessoas>(*FVendaVO, EventosVincular);
    // The persons are loaded before the matching; the passengers are asked for only once the payer
    // is settled.
    FVincularPessoas->CarregarPessoas();
    return FVincularPessoas->VincularPagante(FVenda.PAGANTE_ID->AsString()) && FVincularPessoas->VincularPassageiros();
}

bool TProcessoImportacaoVisual::ExibirFormConsulta(const QMetaObject& Classe)
{
    // The class must be a proper descendant: the base screen itself has none of the query
    // callbacks wired below.
    assert(Classe.inherits(&TFormBaseIntegracaoVendaCon::staticMetaObject) &&
           &Classe != &TFormBaseIntegracaoVendaCon::staticMetaObject);
    // newInstance needs an invokable constructor taking a QWidget*; without one it returns null,
    // which the test below turns into a message.
    std::unique_ptr<TFormBaseIntegracaoVendaCon> form(
        qobject_cast<TFormBaseIntegracaoVendaCon*>(Classe.newInstance(Q_ARG(QWidget*, nullptr))));
    if (!form)
        throw EValidationError(u"A tela de consulta %1 não pôde ser aberta."_s.arg(QString::fromLatin1(Classe.className())));
    ConfigurarFormConsulta(*form, FIntegracao.Importacao.ConsultaVendas);
    if (!ExibirModal(*form))
        return false;
    // The screen for earlier sales runs nested inside this one and may already have chosen. If it
    // left the ID "55", that choice stands and the row of the outer grid is ignored.
    if (FVendaSelecionada.ID.isEmpty())
        if (const std::optional<TDetalheVenda> venda = FDataModuleGrid->VendaSelecionada())
            FVendaSelecionada = *venda;
    return true;
}

void TProcessoImportacaoVisual::ConfigurarFormConsulta(TFormBaseIntegracaoVendaCon& Form, const TInfoConsultaVendas& Info)
{
    Form.setWindowTitle(u"Importação %1"_s.arg(FConfig.Nome));
    Form.setMensagemPersonalizada(Info.Mensagem);
    Form.SetURIIntegracaoAjuda(Info.URIAjuda);
    Form.SetLabelDocumento(Info.LabelDocumento);
    Form.SetDataModule(FDataModuleGrid.get());
    Form.OnRetornouAvisos = [this] { return PossuiAvisos(); };
    const TDescricaoCampos& campos = Info.DescricaoCampos;
    // The screens descend from one another, so a form may pass more than one of these casts;
    // separate tests wire each part it has, where an else chain would stop at the first.
    if (auto* periodo = qobject_cast<TFormBaseIntegracaoPeriodoVendaCon*>(&Form)) {
        periodo->OnConsultarDatas = [this](const QDateTime& Inicio, const QDateTime& Fim) {
            // Only the dates are used: from day 3 at 10:00 to day 5 at 18:00 queries days 3 to 5.
            ConsultarVendasPorData(Inicio.date(), Fim.date());
        };
        // A blank description keeps the screen's own caption; "Emissão" becomes "Emissão:".
        if (!campos.Data.trimmed().isEmpty())
            periodo->SetPeriodoLabelCaption(campos.Data + u':');
    }
    if (auto* localizador = qobject_cast<TFormBaseIntegracaoLocalizadorVendaCon*>(&Form)) {
        localizador->FOnConsultarLocalizador = [this](const QString& L) { ConsultarLocalizador(L); };
        localizador->SetLabelDocumento(campos.Localizador);
    }
    if (auto* arquivo = qobject_cast<TFormBaseIntegracaoArquivoCon*>(&Form)) {
        // Earlier sales can be searched by locator or by date, so the button is hidden only when
        // the descriptor describes neither of them.
        arquivo->ButtonVendasAnteriores()->setVisible(!(campos.Localizador.isEmpty() && campos.Data.isEmpty()));
        arquivo->FOnConsultarVendasPorArquivo = [this](const QString& A) { ConsultarVendasPorArquivo(A); };
        arquivo->FOnConsultarVendasSemFiltro = [this] { ConsultarVendasSemFiltro(); };
        arquivo->FOnConsultarVendasAnteriores = [this] { return ConsultarVendasAnteriores(); };
        if (!campos.Arquivo.isEmpty())
            arquivo->ButtonSelecionarArquivo()->setText(campos.Arquivo);
    }
    if (auto* ambos = qobject_cast<TFormBaseIntegracaoPeriodoLocalizadorCon*>(&Form)) {
        ambos->FOnConsultarLocalizador = [this](const QString& L) { ConsultarLocalizador(L); };
        ambos->FIntegracaoClassName = FIntegracao.Importacao.ImportadorClass;
        ambos->ConfigurarDescricaoCamposConsulta({campos.Data, campos.Localizador});
    }
    Form.ExibirTarjaIntegracaoDepreciada(Info.MensagemIntegracaoDepreciada, Info.URILinkMensagemIntegracaoDepreciada);
}

// Casts the importer across to the query interface a screen needs. A mismatch between screen and
// importer stops at the assert in debug builds and throws where asserts are compiled out. The
// reference is valid as long as FImportador lives.
template<class I>
I& TProcessoImportacaoVisual::interface()
{
    I* i = dynamic_cast<I*>(FImportador.get());
    assert(i && "the importer lacks the query its screen needs");
    if (!i)
        throw EValidationError(u"O importador desta integração não oferece esta consulta."_s);
    return *i;
}

void TProcessoImportacaoVisual::ConsultarVendasPorData(const QDate& Inicio, const QDate& Fim)
{
    // The interface is obtained outside the guarded call, so an importer lacking it raises its own
    // message and doesn't pass through TratarErroRequisicao. The other queries do the same.
    auto& consulta = interface<IConsultaPeriodo>();
    std::vector<TDetalheVenda> vendas;
    ExecutarChamadaWS([&] { vendas = consulta.ListarVendas(Inicio, Fim); });
    PreencherVendasEncontradas(vendas);
}

void TProcessoImportacaoVisual::ConsultarLocalizador(const QString& Localizador)
{
    auto& consulta = interface<IConsultaLocalizador>();
    std::vector<TDetalheVenda> vendas;
    ExecutarChamadaWS([&] { vendas = consulta.ListarVendas(Localizador); });
    PreencherVendasEncontradas(vendas);
}

void TProcessoImportacaoVisual::ConsultarVendasPorArquivo(const QString& Arquivo)
{
    auto& consulta = interface<IConsultaArquivo>();
    std::vector<TDetalheVenda> vendas;
    ExecutarChamadaWS([&] { vendas = consulta.ListarVendasArquivo(Arquivo); });
    PreencherVendasEncontradas(vendas);
}

void TProcessoImportacaoVisual::ConsultarVendasSemFiltro()
{
    // The unfiltered query belongs to the same interface as the file query, so an importer
    // offering one must implement both.
    auto& consulta = interface<IConsultaArquivo>();
    std::vector<TDetalheVenda> vendas;
    ExecutarChamadaWS([&] { vendas = consulta.ListarVendasSemFiltro(); });
    PreencherVendasEncontradas(vendas);
}

void TProcessoImportacaoVisual::ExecutarChamadaWS(const std::function<void()>& Chamada)
{
    // TratarErroRequisicao takes an Exception, so another standard exception is first wrapped in
    // one, with its text read as UTF-8.
    TWebServiceUtils::ProtegerChamadaWS(Chamada, [this](const std::exception& E) {
        if (const auto* e = dynamic_cast<const Exception*>(&E))
            FImportador->TratarErroRequisicao(*e);
        else
            FImportador->TratarErroRequisicao(Exception(QString::fromUtf8(E.what())));
    });
}

void TProcessoImportacaoVisual::PreencherVendasEncontradas(const std::vector<TDetalheVenda>& Vendas)
{
    // Nothing is cleared beforehand: the sales found are handed to the grid along with what it
    // already holds. Marking those already imported comes after the loop so that it covers the new
    // rows too.
    for (const TDetalheVenda& venda : Vendas)
        FDataModuleGrid->AdicionarVenda(venda);
    FDataModuleGrid->MarcarRegistrosJaImportados();
    exibirAvisos();
}

bool TProcessoImportacaoVisual::PossuiAvisos()
{
    // An importer that doesn't implement IProcessarAvisos counts as having no warnings.
    auto* avisos = dynamic_cast<IProcessarAvisos*>(FImportador.get());
    return avisos && !avisos->Avisos().isEmpty();
}

void TProcessoImportacaoVisual::exibirAvisos()
{
    if (!PossuiAvisos())
        return;
    // The PossuiAvisos test above also proves that the cast below is not null.
    OnAlerta(u"Alguns produtos precisam de atenção"_s,
             u"Os produtos abaixo podem não ser importados ou ser importados sem todas as informações e com valores "
             "incorretos.\r\n\r\n"_s +
                 dynamic_cast<IProcessarAvisos*>(FImportador.get())->Avisos().join(u"\r\n"_s));
}

// Opens a second query screen on top of the file screen, with a grid of its own.
// ExibirFormConsulta takes both the grid and the message from members, so they are swapped for the
// call and put back afterwards. A sale picked there stays in FVendaSelecionada, which is not
// restored.
bool TProcessoImportacaoVisual::ConsultarVendasAnteriores()
{
    TInfoConsultaVendas& info = FIntegracao.Importacao.ConsultaVendas;
    const QString mensagem = info.Mensagem;
    std::unique_ptr<TDmBaseIntegracaoConsultaVendas> anterior = std::move(FDataModuleGrid);
    FDataModuleGrid.reset(TCustomDM::Criar<TDmBaseIntegracaoConsultaVendas>());
    FDataModuleGrid->Venda = &FVenda;
    info.Mensagem = u"Utilize os filtros abaixo para localizar vendas anteriores."_s;
    // Runs on an exception as well. The message lives in the integration's descriptor, which
    // outlasts this process, so a leftover text would show in the next import. By now the nested
    // form is destroyed and its grid can be freed.
    const auto restaurar = qScopeGuard([&] {
        FDataModuleGrid = std::move(anterior);
        info.Mensagem = mensagem;
    });
    return ExibirFormConsulta(TFormBaseIntegracaoPeriodoLocalizadorCon::staticMetaObject);
}

bool TProcessoImportacaoVisual::ConfirmarProduto()
{
    // Giving up the edit returns false before any person is matched for this product.
    if (!OnEditarProduto())
        return false;
    // The ids are read after the edit, so they reflect what the user left in the current product
    // line. Supplier and representative are each paired with their own integration person.
    TQueryDataSet& linhas = *FVenda.cdsVendasProdutos;
    FVincularPessoas->VincularFornecedorRepresentante(linhas.FieldByName(u"FORNECEDOR_ID"_s).AsString(),
                                                     linhas.FieldByName(u"INTEGRACAO_PESSOA_FORNECEDOR_ID"_s).AsString());
    FVincularPessoas->VincularFornecedorRepresentante(linhas.FieldByName(u"REPRESENTANTE_ID"_s).AsString(),
                                                     linhas.FieldByName(u"INTEGRACAO_PESSOA_REPRES_ID"_s).AsString());
    return true;
}
