/*
 * Searches the change log across the registered modules and opens the record behind an entry. The
 * constructor first maps each table name to its module; that map fills the origin filter, turns
 * table names into captions in the grid and picks the editor for a row. PreencherFiltroPadrao
 * loads the origins and users when they are not there yet, and AdicionarCondicoes turns the
 * filters into query parameters and a company condition. AbrirEntrada handles transfers apart,
 * since they have a dialog of their own.
 */
#include "commissions/ui/FormConsultaGlobalLog.h"

#include "commissions/LogGlobalDataClient.h"
#include "commissions/ui/FiltrosRelatoriosVendas.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "finance/ui/FormTransferencia.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "platform/Params.h"
#include "registers/UsuarioLookupDataClient.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"

#include <QComboBox>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString RegistroExcluidoLog =
    u"Não foi possível acessar este registro.\r\nO item selecionado foi excluído permanentemente do sistema."_s;

} // namespace

TFormConsultaGlobalLog::TFormConsultaGlobalLog(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormConsultaGlobalLog"_s);
    setWindowTitle(u"Consulta Global de Log"_s);
    FDm = TCustomDM::Criar<TDmLogGlobalClient>(this);
    carregarTabelas();

    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboAcao = new QComboBox;
    ComboAcao->setObjectName(u"ComboAcao"_s);
    ComboAcao->addItems({u"[ Todas ]"_s, u"Edição"_s, u"Exclusão"_s, u"Inserção"_s});
    ComboPessoa = FiltrosRelatoriosVendas::ComboTodos("ComboPessoa", 200);
    ComboOrigem = new QComboBox;
    ComboOrigem->setObjectName(u"ComboOrigem"_s);
    ComboOrigem->setMinimumWidth(180);
    ComboOrigem->addItem(u"[ Todas ]"_s, QVariant());
    ComboEmpresa = FiltrosRelatoriosVendas::ComboMarcavel("ComboEmpresa", 160);
    std::vector<TLayoutFluxo*> linhas;
    QWidget* filtros = FiltrosRelatoriosVendas::Linhas(dxLayoutGroupFiltros, "GrupoFiltrosLogGlobal", linhas, 1);
    linhas[0]->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linhas[0]->addWidget(ItemFiltro("LayoutItemAcao", u"Ação:"_s, ComboAcao));
    linhas[0]->addWidget(ItemFiltro("LayoutItemPessoa", u"Pessoa:"_s, ComboPessoa));
    linhas[0]->addWidget(ItemFiltro("LayoutItemOrigem", u"Origem:"_s, ComboOrigem));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linhas[0]->addWidget(LayoutItemEmpresa);
    FiltrosEmDuasLinhas(filtros, true);

    // A private copy of the users, without the shared one's filters; read with the default filters.
    FUsuarios = TCustomDM::Criar<TDmUsuarioLookupDataClient>(this);
    FUsuarios->cds->AfterOpen = nullptr;
    FUsuarios->cds->AfterRefresh = nullptr;
    TConfiguradorLookupComboBox::Executar(ComboPessoa, FUsuarios->cds, ocComboListaFixa);

    // Changes only the displayed text; AsString still gives the table name, which AbrirRegistro
    // needs. A table without a module shows as blank.
    FDm->ORIGEM->OnGetText = [this](TField& f, QString& texto, bool) {
        TModule* m = ModuloDaTabela(f.AsString());
        texto = m ? m->Caption() : QString();
    };
    SetDataSet(FDm->cds);
    GridView->DataController()->SetKeyFieldNames(u"LOG_ID"_s);
    configurarPreview();
    FEmpresas = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmLogGlobalClient::ModuleIDLogs));
}

TFormConsultaGlobalLog::~TFormConsultaGlobalLog() = default;

void TFormConsultaGlobalLog::carregarTabelas()
{
    FTabelasPorModulo.clear();
    const auto adicionar = [this](const QString& tabela, TModule* modulo) {
        // Keys are stored in lower case and the first module registered for a table keeps it: a
        // later one with the same table is skipped, as are modules without a table.
        const QString chave = QLocale().toLower(tabela);
        if (chave.isEmpty() || !modulo || ModuloDaTabela(chave))
            return;
        FTabelasPorModulo.emplace_back(chave, modulo);
    };
    TModuleManager& modulos = ModuleManager();
    for (int i = 0; i < modulos.ModuleCount(); ++i)
        if (auto* entidade = dynamic_cast<TEntityModule*>(modulos.GetModules(i)))
            adicionar(entidade->Tabela(), entidade);
    // Added by hand after the scan, so a module that already claimed this table stays. Nothing is
    // added if no transfer module is found.
    adicionar(QString::fromLatin1(TabelaTransferencia),
              modulos.FindModule(QString::fromLatin1(TFormTransferencia::ModuleIDTransferencia)));
}

TModule* TFormConsultaGlobalLog::ModuloDaTabela(const QString& Tabela) const
{
    // Trimmed and lowered to match the stored keys: " Conta_Movimento " finds "conta_movimento".
    const QString chave = QLocale().toLower(Tabela.trimmed());
    for (const auto& [tabela, modulo] : FTabelasPorModulo)
        if (tabela == chave)
            return modulo;
    return nullptr;
}

QString TFormConsultaGlobalLog::TodasOrigens() const
{
    // Keys "a" and "b" give "a;b"; without sources the result is an empty string.
    QStringList chaves;
    for (const auto& par : FTabelasPorModulo)
        chaves << par.first;
    return chaves.join(u';');
}

void TFormConsultaGlobalLog::preencherOrigens()
{
    std::vector<std::pair<QString, QString>> itens;
    for (const auto& [tabela, modulo] : FTabelasPorModulo)
        itens.emplace_back(modulo->Caption(), tabela);
    // Sorted by the caption the user reads, in the order of the user's language. Modules with
    // equal captions keep their registration order.
    std::stable_sort(itens.begin(), itens.end(),
                     [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    ComboOrigem->clear();
    ComboOrigem->addItem(u"[ Todas ]"_s, QVariant());
    for (const auto& [legenda, tabela] : itens)
        ComboOrigem->addItem(legenda, tabela);
    // Lets the open list show its entries without scrolling.
    ComboOrigem->setMaxVisibleItems(ComboOrigem->count());
    ComboOrigem->setCurrentIndex(0);
}

void TFormConsultaGlobalLog::configurarPreview()
{
    // The description goes under each row instead of in a column of its own.
    // The grid makes no column of a memo: the preview gets one of its own, never shown as a column.
    TGridColumn* descricao = GridView->GetColumnByFieldName(u"DESCRICAO"_s);
    // True only until the column exists; later calls find it by its field name and reuse it, so
    // this method can run again after each view change.
    if (!descricao) {
        descricao = GridView->CreateColumn();
        descricao->setObjectName(u"GridViewColumnDESCRICAO"_s);
        descricao->SetFieldName(u"DESCRICAO"_s);
        descricao->SetCaption(u"Descrição"_s);
    }
    descricao->SetVisible(false);
    GridView->Preview.Visible = true;
    GridView->Preview.Column = descricao;
    GridView->Preview.LineCount = 6;
}

void TFormConsultaGlobalLog::AplicarVisao(int Indice)
{
    TFormBaseConsultaGrid::AplicarVisao(Indice);
    // The base class may have changed the columns for the new view, so the description is hidden
    // and tied to the preview again.
    configurarPreview();
}

void TFormConsultaGlobalLog::CarregarUsuarios(TQueryDataSet& Usuarios) { Usuarios.Open(); }

void TFormConsultaGlobalLog::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    // With one company available, both the filter and the company column are hidden. With two or
    // more the filter shows, and the column is left as the view set it.
    const bool varias = FEmpresas->QuantidadeEmpresasDisponiveis() > 1;
    LayoutItemEmpresa->setVisible(varias);
    if (TGridColumn* empresa = GridView->GetColumnByFieldName(u"EMPRESA_NOME"_s); empresa && !varias)
        empresa->SetVisible(false);
}

void TFormConsultaGlobalLog::LimparFiltros()
{
    TFormBaseConsultaGrid::LimparFiltros();
    // Index 0 is the "[ Todas ]" entry in both combos. The period and the companies are not reset
    // in this method.
    ComboAcao->setCurrentIndex(0);
    ComboOrigem->setCurrentIndex(0);
    ComboPessoa->setValue(QVariant());
}

void TFormConsultaGlobalLog::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    // The constructor puts in only "[ Todas ]", so a count of 1 means the origins are not loaded
    // yet.
    if (ComboOrigem->count() <= 1)
        preencherOrigens();
    // The users are read once and kept. The filters are cleared only after the read, which still
    // ran with them.
    if (!FUsuarios->cds->Active()) {
        CarregarUsuarios(*FUsuarios->cds);
        FUsuarios->cds->ClearFilters();
    }
    FEmpresas->PreencherFiltroPadrao();
}

bool TFormConsultaGlobalLog::PossuiFiltro()
{
    // The company choice does not count as a filter. The "[ Todas ]" origin carries an invalid
    // QVariant, which is how it is told from a real table.
    return !PesquisaVazia() || !FiltrosRelatoriosVendas::Valor(ComboPessoa).isEmpty() || !Periodo->Vazio() ||
           ComboOrigem->currentData().isValid() || ComboAcao->currentIndex() > 0;
}

void TFormConsultaGlobalLog::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TDmLogGlobalClient& d = *FDm;
    TQueryDataSet& ds = *d.cds;
    ds.setLimit(30000);
    Periodo->Validar(true);
    // Parameters keep their values between searches unless cleared, so a filter emptied since the
    // last one would otherwise still apply.
    d.LimparParametros();
    TParams& p = ds.Params();
    if (!Periodo->InicioVazio())
        p.ParamByName(u"DATA_INICIO"_s).Value = Periodo->DataInicio();
    if (!Periodo->FimVazio())
        p.ParamByName(u"DATA_FIM"_s).Value = Periodo->DataFim();
    if (const QString pessoa = FiltrosRelatoriosVendas::Valor(ComboPessoa); !pessoa.isEmpty())
        p.ParamByName(u"PESSOA_ID"_s).Value = pessoa;
    // The value is the caption without accents, "Edição" becoming "Edicao", so changing a caption
    // also changes what the query receives.
    if (ComboAcao->currentIndex() > 0)
        p.ParamByName(u"ACAO"_s).Value = TStringUtils::RemoverAcentos(ComboAcao->currentText());
    const QVariant origem = ComboOrigem->currentData();
    // Without a choice the parameter gets the whole list of known tables rather than staying
    // empty.
    p.ParamByName(u"ORIGEM"_s).Value = origem.isValid() ? origem.toString() : TodasOrigens();
    const QStringList empresas = FEmpresas->Selecionadas(TValidarSelecionadas::vsValidar);
    // Entries without a company are listed beside those of the selected companies; the second
    // condition alone would drop them.
    ds.AddGroupConditionsOR([&] {
        ds.AddCondition(d.EMPRESA_ID, qcIsNull);
        ds.AddCondition(d.EMPRESA_ID, empresas);
    });
}

void TFormConsultaGlobalLog::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    TQueryDataSet* ds = FDm->cds;
    if (!ds->Active() || ds->IsEmpty())
        return;
    // LOG_ID goes to the editor as the id of the record itself.
    AbrirEntrada(FDm->ORIGEM->AsString(), FDm->LOG_ID->AsString());
}

void TFormConsultaGlobalLog::AbrirEntrada(const QString& Origem, const QString& LogID)
{
    const QString id = LogID.trimmed();
    if (id.isEmpty())
        return;
    try {
        // Tested before the module lookup because the transfer table is in the map too, but its
        // records open through the static Editar of the dialog.
        if (Origem.trimmed().compare(QLatin1String(TabelaTransferencia), Qt::CaseInsensitive) == 0) {
            TFormTransferencia::Editar(id);
            return;
        }
        // An origin without an entity module gives null, and nothing opens.
        if (auto* entidade = dynamic_cast<TEntityModule*>(ModuloDaTabela(Origem)))
            entidade->Editar(id);
    } catch (const ERecordNotFoundError&) {
        // Only a missing record gets this message; other exceptions pass through unchanged.
        throw EValidationError(RegistroExcluidoLog);
    }
}
