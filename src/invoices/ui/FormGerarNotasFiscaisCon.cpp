/*
 * Adds invoice generation to the list of sold products, with a second grid for the invoices
 * proposed for the rows found. After a search, AposPesquisar filters the sales and gerarPropostas
 * has the generator fill the invoice dataset behind the lower grid. The user ticks proposals
 * there, and GerarNotasFiscais removes those not to be generated, applies the updates and searches
 * again. Both grids share one data module; its filter of the invoices by current product is lifted
 * before steps that need all of them and set again once the proposals exist.
 */
#include "invoices/ui/FormGerarNotasFiscaisCon.h"

#include "data/Ajuda.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/Grid.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/ui/GridSite.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/ConfiguradorColunaValido.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/cxGridUtils.h"
#include "invoices/DmGeradorNotasFiscais.h"
#include "invoices/GeradorNotasFiscais.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalInfo.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/ui/NotaFiscalModule.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ProgressoDX.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QSet>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <initializer_list>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Null when the module is not found or does not edit entities, so callers test the result before
// using it.
IEntityModule* gnfModulo(const char* id)
{
    return dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(id)));
}

} // namespace

TFormGerarNotasFiscaisCon::TFormGerarNotasFiscaisCon(QWidget* parent) : TFormBaseVendasPorProduto(parent)
{
    setObjectName(u"FormGerarNotasFiscaisCon"_s);
    setWindowTitle(u"Gerar Notas Fiscais"_s);
    // Only the first two dates are offered here. They keep positions 0 and 1, so the base's
    // CampoData still picks the right field.
    ComboDataDe->clear();
    ComboDataDe->addItems({u"Emissão"_s, u"Embarque"_s});
    CheckVendasSemReceita = new QCheckBox(u"Incluir vendas sem receita"_s, LinhaFiltros);
    CheckVendasSemReceita->setObjectName(u"CheckVendasSemReceita"_s);
    // The base lays its filter lines out in a vertical box, so the check box gets a line of its
    // own under them.
    if (auto* linhas = qobject_cast<QBoxLayout*>(LinhaFiltros->layout()))
        linhas->addWidget(CheckVendasSemReceita);

    ActionGerarNotasFiscais = new QAction(u"Gerar Notas Fiscais"_s, this);
    ActionGerarNotasFiscais->setObjectName(u"ActionGerarNotasFiscais"_s);
    dxBarManagerBar1->addAction(ActionGerarNotasFiscais);
    connect(ActionGerarNotasFiscais, &QAction::triggered, this, [this] { Executar([this] { GerarNotasFiscais(); }); });

    // The proposals under the products.
    auto* painel = new QWidget(LayoutControlConteudo);
    painel->setObjectName(u"LayoutNotas"_s);
    auto* coluna = new QVBoxLayout(painel);
    coluna->setContentsMargins(0, 4, 0, 0);
    auto* titulo = new QLabel(u"Notas Fiscais a serem geradas"_s, painel);
    titulo->setObjectName(u"LabelNotas"_s);
    coluna->addWidget(titulo);
    GridNotas = new TGrid(painel);
    GridNotas->setObjectName(u"GridNotas"_s);
    GridViewNotas = GridNotas->CreateView<TGridTableView>();
    GridViewNotas->setObjectName(u"GridViewNotas"_s);
    TGridLevel* nivel = GridNotas->CreateLevel();
    nivel->setObjectName(u"GridLevelNotas"_s);
    nivel->SetGridView(GridViewNotas);
    GridNotas->SetActiveLevel(nivel);
    coluna->addWidget(GridNotas, 1);
    LayoutConteudo->addWidget(painel, 1);

    QFont negrito;
    negrito.setBold(true);
    FEstiloInvalida = TGridStyle(std::nullopt, QColor(Qt::red), std::nullopt);
    FEstiloProposta = TGridStyle(std::nullopt, std::nullopt, negrito);
    FEstiloPropostaInvalida = TGridStyle(std::nullopt, QColor(Qt::red), negrito);

    // Called from this constructor's body, where CriarDataModule already resolves to this class's
    // override. configurarGradeNotas must follow, because it dereferences the module and adds to a
    // footer that the base fills only while it is empty.
    Inicializar();
    configurarGradeNotas();
}

TDmVendasPorProduto* TFormGerarNotasFiscaisCon::CriarDataModule()
{
    return TCustomDM::Criar<TDmGeradorNotasFiscais>(this);
}

TDmGeradorNotasFiscais* TFormGerarNotasFiscaisCon::Gerador() const
{
    // The cast holds because CriarDataModule creates exactly this type. Before Inicializar the
    // result is null, which is why the handlers the grid or the action list may call early test
    // it.
    return static_cast<TDmGeradorNotasFiscais*>(VendasPorProduto());
}

QString TFormGerarNotasFiscaisCon::TextoNenhumaSelecionada()
{
    return u"Selecione ao menos um produto para gerar a Nota Fiscal. Verifique também se existem <A href=\"%1\">Regras "
           u"de Notas Fiscais</A> cadastradas e aplicáveis ao produtos selecionados."_s.arg(
               TAjuda::GerarURL(u"4549e5e9-25b9-4633-b87d-d78ddb2901d8-consulta"_s));
}

void TFormGerarNotasFiscaisCon::configurarGradeNotas()
{
    TDmGeradorNotasFiscais& g = *Gerador();
    TDmNotaFiscal& nf = *g.NotaFiscal();
    // The order matters: the columns are made from this dataset, and the settings below look them
    // up by field name.
    GridViewNotas->DataController()->SetDataSet(nf.cdsNotaFiscal);
    CriarColunas(GridViewNotas);
    GridViewNotas->DataController()->SetKeyFieldNames(u"NOTA_FISCAL_ID"_s);
    GridViewNotas->OptionsView.Footer = true;
    GridViewNotas->OptionsView.GroupByBox = false;
    GridViewNotas->OptionsData.Editing = true;
    // Editing is on for the whole view so that the tick can be changed; this handler refuses it
    // for the other columns.
    GridViewNotas->OnEditing = [](TGridTableView*, TGridColumn* coluna, bool& permitir) {
        permitir = coluna && coluna->FieldName() == u"GERAR"_s;
    };
    if (TGridColumn* valor = GridViewNotas->GetColumnByFieldName(u"VALOR_TOTAL"_s)) {
        // The caption comes from the product field, so that the same amount has one name in both
        // grids.
        valor->SetCaption(g.GERADOR_NF_VALOR_SERVICOS->DisplayLabel());
        GridViewNotas->DataController()->Summary().AddFooterSummaryItem(valor, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
    }
    if (TGridColumn* info = GridViewNotas->GetColumnByFieldName(u"REGRA_FORMULA"_s)) {
        info->SetCaption(u"Informações"_s);
        info->OnGetDisplayText = [&nf](TGridColumn*, int, QString& texto) {
            if (!texto.trimmed().isEmpty())
                return;
            texto = nf.SITUACAO->AsString() == QLatin1String(SituacaoNF::Emitida) ? u"Nota Fiscal emitida"_s
                                                                                   : u"Nota Fiscal gerada"_s;
        };
    }
    if (TGridColumn* valida = GridViewNotas->GetColumnByFieldName(u"VALIDA"_s))
        TConfiguradorColunaValido::Configurar(valida);
    GridViewNotas->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        Executar([this] { AbrirNotaFiscal(); });
        // Marks the double click as handled, so that the view does not add its own reaction to it.
        tratado = true;
    };
    GridViewNotas->Styles.OnGetContentStyle = [this, &nf](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                          const TGridStyle*& estilo) {
        if (!r.IsData())
            return;
        const bool salva = !v->DataController()->Value(r.RecordIndex, nf.CADASTRADO_EM).isNull();
        const bool valida = v->DataController()->Value(r.RecordIndex, nf.ERROS).toString().trimmed().isEmpty();
        // Errors win over the saved state: a proposal with text in ERROS is red and bold whether
        // saved or not, a valid one without CADASTRADO_EM is only bold, and a valid saved one
        // keeps the normal style.
        if (!valida)
            estilo = &FEstiloPropostaInvalida;
        else if (!salva)
            estilo = &FEstiloProposta;
    };
    // A tick holds only on a valid invoice never saved.
    auto mudou = nf.GERAR->OnChange;
    // The handler the field already had is kept and called for accepted changes. A refused tick is
    // set back to false; should that raise the event again, the value is then false, the test
    // fails and the chain ends, so there is no endless loop. The return keeps the refused tick
    // itself from reaching the old handler.
    nf.GERAR->OnChange = [&nf, mudou](TField& f) {
        if (f.AsBoolean() && (!nf.IsValida() || !nf.CADASTRADO_EM->IsNull())) {
            f.setAsBoolean(false);
            return;
        }
        if (mudou)
            mudou(f);
    };
    TDmVendasPorProduto& vp = g;
    if (TGridColumn* validaProduto = GridView->GetColumnByFieldName(u"GERADOR_NF_VALIDA"_s))
        TConfiguradorColunaValido::Configurar(validaProduto);
    TGridSummary& sumario = GridView->DataController()->Summary();
    // These sums join the base's product total. They have to come after Inicializar, since the
    // base adds its total only to an empty footer.
    for (TField* f : {vp.VALOR_TOTAL, g.RECEITAS_NF, vp.GERADOR_NF_VALOR_SERVICOS, vp.GERADOR_NF_SALDO})
        if (TGridColumn* c = GridView->GetColumnByFieldName(f->FieldName()))
            sumario.AddFooterSummaryItem(c, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
    GridView->OptionsData.Editing = true;
    GridView->OnEditing = [](TGridTableView*, TGridColumn* coluna, bool& permitir) {
        permitir = coluna && coluna->FieldName() == u"GERAR"_s;
    };
    configurarColunasCustomizaveis();
}

void TFormGerarNotasFiscaisCon::configurarColunasCustomizaveis()
{
    // Turns field names into fields and leaves out names the dataset lacks, so the result never
    // holds a null pointer.
    const auto campos = [](const TQueryDataSet& ds, std::initializer_list<const char*> nomes) {
        std::vector<TField*> r;
        for (const char* nome : nomes)
            if (TField* f = ds.FindField(QString::fromLatin1(nome)))
                r.push_back(f);
        return r;
    };
    DefinirColunasCustomizaveis(
        GridView, campos(*Gerador()->cdsVendasProdutos,
                         {"DATA_VENDA", "DATA_INICIO", "DATA_FIM", "EMPRESA", "PAGANTE", "PRODUTO", "FORNECEDOR",
                          "REPRESENTANTE", "VENDEDOR", "NUMERO_EXTERNO", "PRODUTO_ADICIONAL1", "PRODUTO_ADICIONAL2",
                          "VALOR_TOTAL", "GERADOR_NF_VALOR_SERVICOS", "GERADOR_NF_SALDO", "VENDA_NUMERO", "RECEITAS_NF",
                          "CPF", "CNPJ", "NUMERO_NOTAS_FISCAIS", "DOCUMENTO"}));
    const TQueryDataSet& nf = *Gerador()->NotaFiscal()->cdsNotaFiscal;
    std::vector<TField*> notas = campos(nf, {"NOME_RAZAO_SOCIAL", "REGRA_DESCRICAO", "REGRA_FORMULA", "VALOR_TOTAL",
                                             "CPF_CNPJ", "ISS", "PIS", "COFINS"});
    // The other taxes and the net value only where the issuer works the taxes out.
    if (TNotaFiscalInfo::ImpostosPreCalculados())
        for (TField* f : campos(nf, {"VALOR_LIQUIDO", "IR", "CSLL"}))
            notas.push_back(f);
    DefinirColunasCustomizaveis(GridViewNotas, notas);
}

void TFormGerarNotasFiscaisCon::PreencherFiltroPadrao()
{
    TFormBaseVendasPorProduto::PreencherFiltroPadrao();
    const QDate hoje = QDate::currentDate();
    // Runs after the base so that its period is replaced: on 18 March the search covers 1 to 18
    // March, and on the first of a month that single day.
    Periodo->SetDataInicio(QDate(hoje.year(), hoje.month(), 1));
    Periodo->SetDataFim(hoje);
    CheckVendasSemReceita->setChecked(false);
}

void TFormGerarNotasFiscaisCon::AdicionarCondicoes()
{
    TFormBaseVendasPorProduto::AdicionarCondicoes();
    TDmGeradorNotasFiscais& g = *Gerador();
    // The errors are keyed by product line, so those of the last search must not be carried over
    // to the rows about to be read.
    g.Erros().clear();
    // The last search may have left its filter of the sales on, which would hide rows of the new
    // result.
    g.cdsVendasProdutos->setFiltered(false);
    // Added after the base's conditions, which leave the operator at AND, so these two narrow
    // whatever the user chose.
    g.cdsVendasProdutos->AddCondition(g.STATUS, qcNotEqual, 2);
    g.cdsVendasProdutos->AddCondition(g.SITUACAO, qcEqual, u"F"_s);
}

void TFormGerarNotasFiscaisCon::AposPesquisar()
{
    TFormBaseVendasPorProduto::AposPesquisar();
    TDmGeradorNotasFiscais& g = *Gerador();
    TQueryDataSet& ds = *g.cdsVendasProdutos;
    const bool semReceita = CheckVendasSemReceita->isChecked();
    // The count before and after the filter tells whether it hid anything: 40 rows that become 37
    // bring up the hint, 40 that stay 40 do not. The hint is placed by the check box's screen
    // position, so the box must be visible.
    const int antes = ds.RecordCount();
    g.FiltrarVendas(semReceita);
    if (!semReceita && ds.RecordCount() != antes && CheckVendasSemReceita->isVisible())
        QToolTip::showText(CheckVendasSemReceita->mapToGlobal(QPoint(0, CheckVendasSemReceita->height())),
                           u"Existem vendas sem receitas no período que não estão inclusas no resultado."_s,
                           CheckVendasSemReceita);
    // Opened for writing before the proposals are made, because the sums go into these rows and
    // the user ticks GERAR in them.
    ds.setReadOnly(false);
    gerarPropostas();
}

void TFormGerarNotasFiscaisCon::gerarPropostas()
{
    TDmGeradorNotasFiscais& g = *Gerador();
    TQueryDataSet& ds = *g.cdsVendasProdutos;
    // The generator has to see the invoices of all products, not just those of the current row.
    g.FiltrarNotasDoProduto(false);
    GridView->BeginUpdate();
    GridViewNotas->BeginUpdate();
    // Undoes both BeginUpdate calls, the last one first. It runs on success and on failure alike,
    // since a view left without its EndUpdate would stay frozen. The column fit comes after, when
    // the invoice rows are in view again.
    const auto retomar = [&] {
        GridViewNotas->EndUpdate();
        GridView->EndUpdate();
        GridNotas->Site()->ApplyBestFitAll();
        GridView->DataController()->ClearSelection();
    };
    try {
        QStringList ids;
        QSet<QString> vistos;
        TDataSetHelper::ForEach(ds, [&] {
            const QString id = g.VENDAS_PRODUTOS_ID->AsString();
            // Each product line is handed over once, in the order of the rows: A, B, A gives A, B.
            // The set makes the test quick and the list keeps the order.
            if (!vistos.contains(id)) {
                vistos.insert(id);
                ids << id;
            }
        });
        if (ids.isEmpty()) {
            // Without products the proposals of the previous search would stay on screen, so their
            // dataset is closed.
            g.NotaFiscal()->cdsNotaFiscal->Close();
        } else {
            TFormProgressoDX::Executar([&](TFormProgressoDX& progresso) {
                TGeradorNotasFiscais gerador(g, *g.NotaFiscal());
                gerador.OnProgresso = [&progresso](int p) { progresso.AtualizarProgresso(p); };
                gerador.OnConfigurarProgresso = [&progresso](const QString& t, int m, int p) {
                    progresso.ConfigurarProgresso(t, m, p);
                };
                // Follows the same check box that decided which sales are listed, so sales without
                // revenue that were let in can also get an invoice of zero.
                gerador.setDeveGerarNotaZerada(CheckVendasSemReceita->isChecked());
                gerador.Gerar(ids);
            });
        }
        // The loop and the generator move the cursor. The first row is made current before the
        // filter goes on, so that the lower grid starts with that row's invoices.
        ds.First();
        g.FiltrarNotasDoProduto(true);
    } catch (...) {
        retomar();
        throw;
    }
    retomar();
}

void TFormGerarNotasFiscaisCon::ActionListUpdate()
{
    TFormBaseVendasPorProduto::ActionListUpdate();
    if (ActionGerarNotasFiscais)
        ActionGerarNotasFiscais->setEnabled(Gerador() && Gerador()->cdsVendasProdutos->Active());
}

void TFormGerarNotasFiscaisCon::GerarNotasFiscais()
{
    TDmGeradorNotasFiscais& g = *Gerador();
    TDmNotaFiscal& nf = *g.NotaFiscal();
    // Emptied before the early returns, so that an abandoned run does not leave the ids of the one
    // before.
    FNotasGeradas.clear();
    if (!nf.ExisteNFSelecionadaParaGerar()) {
        TMensagem::Alerta(u"Não foi possível gerar as Notas Fiscais"_s, TextoNenhumaSelecionada());
        return;
    }
    // Other companies' lines ask first, whatever is ticked.
    std::set<QString> empresas;
    const QString atual = GetParamManager().CompanyID().toString();
    TDataSetHelper::ForEach(*g.cdsVendasProdutos, [&] {
        // Lines are compared by company id but collected by name. The set drops repeated names and
        // sorts them, so ten lines of two other companies ask about two names, and the count picks
        // the singular or plural text.
        if (g.EMPRESA_ID->AsString() != atual)
            empresas.insert(g.EMPRESA->AsString());
    });
    if (!empresas.empty()) {
        QStringList nomes(empresas.begin(), empresas.end());
        const QString texto =
            nomes.size() == 1
                ? u"Algumas vendas selecionadas não são da empresa atual.\r\n\r\nDeseja também gerar notas fiscais para a "
                  u"empresa %1?"_s
                : u"Algumas vendas selecionadas não são da empresa atual.\r\n\r\nDeseja também gerar notas fiscais para as "
                  u"empresas %1?"_s;
        // A refusal returns before anything was filtered or removed, so the ticks stay as they
        // were.
        if (!TPergunta::Perguntar(texto.arg(nomes.join(u',')), u"Gerar"_s))
            return;
    }
    // The ticked invoices may belong to products other than the current one, so the filter by
    // product has to go first.
    g.FiltrarNotasDoProduto(false);
    GridViewNotas->BeginUpdate();
    const auto pesquisar = [this] { ActionPesquisarExecute(); };
    try {
        try {
            nf.FiltrarNotasSelecionadas();
            QStringList ids;
            // The ids are taken while the dataset shows only the ticked invoices and before the
            // rest is removed. They are needed after saving, for the message and for opening the
            // invoices.
            TDataSetHelper::ForEach(*nf.cdsNotaFiscal, [&] {
                if (!ids.contains(nf.NOTA_FISCAL_ID->AsString()))
                    ids << nf.NOTA_FISCAL_ID->AsString();
            });
            FNotasGeradas = ids;
            nf.RemoverNFsQueNaoSeraoGeradas();
        } catch (...) {
            nf.cdsNotaFiscal->setFiltered(false);
            if (nf.ApplyUpdates())
                FNotasGeradas.clear();
            throw;
        }
        nf.cdsNotaFiscal->setFiltered(false);
        // The question is asked only once the updates went through; otherwise the ids are dropped,
        // since they would name invoices that were not saved.
        if (nf.ApplyUpdates()) {
            TInfoPergunta info;
            info.Texto = FNotasGeradas.size() == 1
                             ? u"Nota Fiscal gerada.\r\n\r\nDeseja visualizá-la?"_s
                             : u"Foram geradas %1 Notas Fiscais.\r\n\r\nDeseja visualizá-las?"_s.arg(FNotasGeradas.size());
            info.BotaoSim = u"Visualizar agora"_s;
            info.BotaoNao = u"Não Visualizar"_s;
            if (TPergunta::Perguntar(info))
                if (TNotaFiscalModule* modulo = TNotaFiscalModule::Instancia())
                    modulo->VisualizarNotasFiscais(FNotasGeradas);
        } else {
            FNotasGeradas.clear();
        }
    } catch (...) {
        GridViewNotas->EndUpdate();
        pesquisar();
        throw;
    }
    // The view is released before the new search, which begins and ends its own update while
    // making fresh proposals. The failure path above does the same and then passes the error on,
    // so the screen shows the stored state either way.
    GridViewNotas->EndUpdate();
    pesquisar();
}

void TFormGerarNotasFiscaisCon::AbrirRegistro(QObject* Sender)
{
    TDmGeradorNotasFiscais& g = *Gerador();
    TQueryDataSet& ds = *g.cdsVendasProdutos;
    if (!ds.Active() || ds.IsEmpty())
        return;
    // Both ids are copied now, because the base reads the rows again and the cursor may end up
    // elsewhere.
    const QString produto = g.VENDAS_PRODUTOS_ID->AsString();
    const QString venda = g.VENDAS_ID->AsString();
    // The rows' changes here are the screen's own sums and ticks, never saved: they must not stop
    // the rows being read again after the sale's editor, and are worked out again below.
    ds.CheckBrowseMode();
    ds.MergeChangeLog();
    TFormBaseVendasPorProduto::AbrirRegistro(Sender);
    // The rows must accept changes again, since the totals worked out below are written into them.
    // The sale's invoices are brought up to date before those totals, which depend on them.
    ds.setReadOnly(false);
    g.AtualizarNFsVenda(venda);
    g.AtualizarTotalNotasFiscais();
    // Goes back to the product line the user opened, as the steps above may have moved the cursor.
    ds.LocateRecordByPk(produto);
}

void TFormGerarNotasFiscaisCon::AbrirNotaFiscal()
{
    TDmNotaFiscal& nf = *Gerador()->NotaFiscal();
    TQueryDataSet& ds = *nf.cdsNotaFiscal;
    if (!ds.Active() || ds.IsEmpty())
        return;
    // A saved invoice without a rule opens in the invoice editor. A row that has a rule opens that
    // rule instead, even when the invoice is already saved.
    if (nf.REGRA_ID->IsNull() && !nf.CADASTRADO_EM->IsNull()) {
        // Comes before the editor is opened, so that an exception from this check keeps it closed.
        nf.ValidarEmpresaNotaAtual();
        if (IEntityModule* modulo = gnfModulo(TDmNotaFiscal::ModuleIDNotaFiscal))
            modulo->Editar(nf.NOTA_FISCAL_ID->AsString());
        return;
    }
    if (IEntityModule* modulo = gnfModulo(TDmRegraNotaFiscal::ModuleIDRegraNotaFiscal))
        modulo->Editar(nf.REGRA_ID->AsString());
}

void TFormGerarNotasFiscaisCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                               TGridColumn* AItem, const TGridStyle*& AStyle)
{
    // The base goes first here, so the red of an invalid line replaces whatever style it chose. A
    // line with no value in GERADOR_NF_VALIDA reads as false and is therefore red too.
    TFormBaseVendasPorProduto::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
    if (Gerador() && ARecord.IsData() &&
        !Sender->DataController()->Value(ARecord.RecordIndex, Gerador()->GERADOR_NF_VALIDA).toBool())
        AStyle = &FEstiloInvalida;
}
