#pragma once

#include "imports/DadosIntegracao.h"
#include "imports/ImportadorIntf.h"
#include "imports/VendaVO.h"
#include "imports/VincularPessoas.h"
#include "imports/ui/ProcessoImportacao.h"

#include <QMetaObject>
#include <functional>
#include <memory>

class TAnalytics;
class TDmBaseIntegracaoConsultaVendas;
class TDmBaseVendaClient;
class TFormBaseIntegracaoVendaCon;
class TIntegracaoZinvo;
class TProdutoVendaHelper;
struct TInfoConsultaVendas;

// The import of one sale of a server-defined integration, step by step with the user: the query
// screen the descriptor names lists the importer's sales, the chosen one is read and converted,
// its products confirmed, its persons matched, and it is written product by product, each one
// applied to the server after the user confirms its line.
class TProcessoImportacaoVisual : public IProcessoImportacaoVisual
{
public:
    using TFabricaImportador = std::function<std::unique_ptr<IImportador>(const TDadosIntegracao& Config)>;

    TProcessoImportacaoVisual(TDmBaseVendaClient& Venda, const TDadosIntegracao& Config, TIntegracaoZinvo& Integracao);
    ~TProcessoImportacaoVisual() override;

    // The importers the descriptors name, by class name.
    static void RegistrarImportador(const QString& Classe, TFabricaImportador Fabrica);
    // Makes this process the interactive import of TProcessoImportacao.
    static void Registrar();

    // Stops silently at the first step the user gives up.
    void Executar() override;

    bool ExibirFormConsulta(const QMetaObject& Classe);
    void ConfigurarFormConsulta(TFormBaseIntegracaoVendaCon& Form, const TInfoConsultaVendas& Info);

    void ConsultarVendasPorData(const QDate& Inicio, const QDate& Fim);
    void ConsultarLocalizador(const QString& Localizador);
    void ConsultarVendasPorArquivo(const QString& Arquivo);
    void ConsultarVendasSemFiltro();
    bool ConsultarVendasAnteriores();
    bool PossuiAvisos();
    void PreencherVendasEncontradas(const std::vector<Importacao::TDetalheVenda>& Vendas);
    bool ConfirmarProduto();

    // Outside failures as the user reads them; validation errors pass unchanged.
    void ExecutarChamadaWS(const std::function<void()>& Chamada);

    TDmBaseIntegracaoConsultaVendas& DataModuleGrid() const { return *FDataModuleGrid; }
    const Importacao::TDetalheVenda& VendaSelecionada() const { return FVendaSelecionada; }
    Importacao::TVendaVO& VendaVO() const { return *FVendaVO; }
    IImportador& Importador() const { return *FImportador; }

    // The user's side of each step; the program's dialogs unless replaced.
    std::function<bool(TFormBaseIntegracaoVendaCon& Form)> ExibirModal;
    std::function<bool(Importacao::TVendaVO& Venda)> OnConfirmarProdutos;
    std::function<bool()> OnEditarProduto;
    std::function<void(const QString& Titulo, const QString& Mensagem)> OnAlerta;
    TEventosVincularPessoas EventosVincular;
    // The tracker of the usage event (GetAnalytics when null).
    TAnalytics* Analytics = nullptr;

private:
    bool selecionarVenda();
    bool obterVenda();
    bool vincularPessoas();
    void exibirAvisos();
    template<class I>
    I& interface();

    std::unique_ptr<IImportador> FImportador;
    TIntegracaoZinvo& FIntegracao;
    TDadosIntegracao FConfig;
    std::unique_ptr<Importacao::TVendaVO> FVendaVO;
    TDmBaseVendaClient& FVenda;
    std::unique_ptr<TDmBaseIntegracaoConsultaVendas> FDataModuleGrid;
    Importacao::TDetalheVenda FVendaSelecionada;
    std::unique_ptr<TProdutoVendaHelper> FProdutoVendaHelper;
    std::unique_ptr<TVincularPessoas> FVincularPessoas;
    Importacao::TEventosImportador FEventosImportador;
};
