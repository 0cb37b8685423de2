/*
 * Edits a commission role: its name, the persons who hold it, and the salespeople and companies it
 * is commissioned on. SetDataModule binds the editor and the grids; IniciarEdicao or
 * IniciarInclusao then loads the lists once per data module and shows the parts that suit the kind
 * of role. The person picker and the two combos serve as "add" controls: a choice goes into the
 * matching list and the control is emptied for the next one. A person's own details are edited in
 * a second form that works on the same dataset.
 */
#include "commissions/ui/FormFuncaoPessoaMan.h"

#include "commissions/ui/FormFuncaoPessoaPessoaMan.h"
#include "commissions/ui/GradeEditor.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/DmFuncaoPessoa.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Signals are blocked because this runs while the combo's own valueChanged is being handled. The
// clearing must not start that handler again.
void limparCombo(TLookupComboBox* Combo)
{
    const QSignalBlocker bloqueio(Combo);
    Combo->setValue(QVariant());
}

} // namespace

// Builds the widgets alone. The grids get their datasets in SetDataModule, and the combos get
// their lists when the details are first loaded.
TFormFuncaoPessoaMan::TFormFuncaoPessoaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Função"_s);
    SetDataModuleClass(&TDmFuncaoPessoa::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    FEditDescricao = new QLineEdit(area);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    FEditDescricao->setMaxLength(30);
    FLabelSistema = new QLabel(u"Este é um cadastro do sistema, a descrição não poderá ser alterada."_s, area);
    FLabelSistema->setObjectName(u"LabelSistema"_s);
    FLabelSistema->setWordWrap(true);
    LayoutDetalhes()->addRow(u"Nome da Função:"_s, FEditDescricao);
    LayoutDetalhes()->addRow(FLabelSistema);

    auto* pessoas = new QGroupBox(u"Pessoas"_s, area);
    pessoas->setObjectName(u"GrupoPessoas"_s);
    auto* lp = new QVBoxLayout(pessoas);
    auto* linhaPessoa = new QFormLayout;
    FFramePessoa = new TFrameSelecaoCliente(pessoas);
    FFramePessoa->setObjectName(u"FramePessoa"_s);
    FFramePessoa->show();
    FFramePessoa->Configurador()->SetDisplayEmpty(QString());
    linhaPessoa->addRow(u"Adicionar Pessoa:"_s, FFramePessoa);
    lp->addLayout(linhaPessoa);
    FViewPessoas = GradeEditor::Criar(pessoas, u"GridPessoas"_s, FGridPessoas);
    GradeEditor::Coluna(FViewPessoas, u"NOME"_s, u"Pessoa"_s)->SetSortOrder(soAscending);
    GradeEditor::Coluna(FViewPessoas, u"PLANO"_s, u"Plano"_s);
    GradeEditor::Coluna(FViewPessoas, u"DATA_INICIO"_s, u"Data início"_s);
    lp->addWidget(FGridPessoas, 1);
    LayoutDetalhes()->addRow(pessoas);

    FGrupoSobre = new QGroupBox(u"Comissionado sobre"_s, area);
    FGrupoSobre->setObjectName(u"GrupoComissionadoSobre"_s);
    auto* ls = new QVBoxLayout(FGrupoSobre);
    auto* linhasSobre = new QFormLayout;
    FComboVendedor = new TLookupComboBox(FGrupoSobre);
    FComboVendedor->setObjectName(u"ComboVendedor"_s);
    FComboEmpresa = new TLookupComboBox(FGrupoSobre);
    FComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    linhasSobre->addRow(u"Adicionar Vendedor:"_s, FComboVendedor);
    linhasSobre->addRow(u"Adicionar Empresa:"_s, FComboEmpresa);
    ls->addLayout(linhasSobre);
    FViewSobre = GradeEditor::Criar(FGrupoSobre, u"GridSobre"_s, FGridSobre);
    GradeEditor::Coluna(FViewSobre, u"PESSOA_NOME"_s, u"Pessoa"_s)->SetSortOrder(soAscending);
    ls->addWidget(FGridSobre, 1);
    LayoutDetalhes()->addRow(FGrupoSobre);
    FGridPessoas->setMinimumHeight(Escalar(140));
    FGridSobre->setMinimumHeight(Escalar(110));

    // AdicionarPessoa empties the picker when it ends, which can bring a change with no id here.
    // The test keeps that from being taken as another person to add.
    FFramePessoa->OnPessoaIDChanged = [this] {
        const QString pessoa = FFramePessoa->PessoaID();
        if (!pessoa.isEmpty())
            ExecutarTratandoExcecao(this, [&] { AdicionarPessoa(pessoa, FFramePessoa->PessoaNome()); });
    };
    // The last argument tells the two combos apart: false stores a salesperson, true in the next
    // handler stores a company. A null value is a cleared combo and adds nothing.
    connect(FComboVendedor, &TLookupComboBox::valueChanged, this, [this] {
        const QVariant v = FComboVendedor->Value();
        if (!v.isNull())
            ExecutarTratandoExcecao(this, [&] { AdicionarSobre(v.toString(), FComboVendedor->currentText(), false); });
    });
    connect(FComboEmpresa, &TLookupComboBox::valueChanged, this, [this] {
        const QVariant v = FComboEmpresa->Value();
        if (!v.isNull())
            ExecutarTratandoExcecao(this, [&] { AdicionarSobre(v.toString(), FComboEmpresa->currentText(), true); });
    });
    FViewPessoas->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { EditarPessoa(); });
    };
    resize(Escalar(560), Escalar(620));
}

TFormFuncaoPessoaMan::~TFormFuncaoPessoaMan() = default;

// A module of another class, or the one already in use, changes nothing. A new one resets the
// loaded flag, so its details are fetched at the next start of editing.
void TFormFuncaoPessoaMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    auto* dm = qobject_cast<TDmFuncaoPessoa*>(DataModule());
    if (!dm || dm == FDm)
        return;
    FDm = dm;
    FDetalhesCarregados = false;
    // The binding goes through the form's data source, so one is enough: it is made for the first
    // module and kept for later ones.
    if (!TDataBinding::De(FEditDescricao))
        new TDataBinding(FEditDescricao, DataSource(), u"DESCRICAO"_s);
    FViewPessoas->DataController()->SetDataSet(dm->cdsFuncaoPessoaPessoa);
    FViewPessoas->DataController()->SetKeyFieldNames(u"FUNCAO_PESSOA_PESSOA_ID"_s);
    FViewSobre->DataController()->SetDataSet(dm->cdsFuncaoPessoaSobre);
    FViewSobre->DataController()->SetKeyFieldNames(u"FUNCAO_PESSOA_SOBRE_ID"_s);
}

// The visible rows are set on every call, before the early return, because a later record may be
// of another kind even though the module's lists are already loaded.
void TFormFuncaoPessoaMan::carregarDetalhes()
{
    mostrarPorTipo();
    if (!FDm || FDetalhesCarregados)
        return;
    FDetalhesCarregados = true;
    // Done once in the life of the form. The salespeople come from a clone of the lookup, owned by
    // the combo, so that the filter for active ones applies to this list.
    if (!FVendedores) {
        FVendedores = GetLookup().Clonar<TDmVendedor>(FComboVendedor);
        FVendedores->FiltrarSituacao(TSituacaoVendedor::svAtivo);
        TConfiguradorLookupComboBox::Executar(FComboVendedor, FVendedores->cds, ocComboListaFixa);
        TConfiguradorLookupComboBox::Executar(FComboEmpresa, TDmEmpresaLookupClient::staticMetaObject, ocComboListaFixa);
    }
    TDmFuncaoPessoa& d = *FDm;
    // The role's persons and list, with the goals of every person of the role in one fetch; a
    // module that has them all already keeps them.
    const bool pendentes = (d.cdsFuncaoPessoaSobre->Active() && d.cdsFuncaoPessoaSobre->ChangeCount() > 0) ||
                           (d.cdsFuncaoPessoaPessoa->Active() && d.cdsFuncaoPessoaPessoa->ChangeCount() > 0) ||
                           (d.cdsMetas->Active() && d.cdsMetas->ChangeCount() > 0);
    // Two cases skip the fetch: rows changed but not yet applied in any of the three lists, which
    // a new fetch could replace with the stored ones, and lists that are already loaded.
    if (!pendentes && !(d.cdsFuncaoPessoa->FilterDetails() && d.cdsMetas->Active())) {
        d.cdsFuncaoPessoa->FetchDetails({d.cdsFuncaoPessoaSobre, d.cdsFuncaoPessoaPessoa});
        d.cdsFuncaoPessoaPessoa->FetchAllDetails(true);
    }
}

// Either flag set to "1" makes it a system role: the note appears, the name is locked and the
// "Comissionado sobre" group is hidden. With both at "0" the name can be edited and the group is
// shown.
void TFormFuncaoPessoaMan::mostrarPorTipo()
{
    if (!FDm)
        return;
    const bool sistema = FDm->VENDEDOR->AsString() == u"1"_s || FDm->INTERMEDIARIO->AsString() == u"1"_s;
    LayoutDetalhes()->setRowVisible(FLabelSistema, sistema);
    // As the note says; the binding leaves an edit's enabled state alone.
    FEditDescricao->setEnabled(!sistema);
    LayoutDetalhes()->setRowVisible(FGrupoSobre, !sistema);
}

// The base goes first, because the parts shown afterwards depend on the flags of the record it
// opens.
void TFormFuncaoPessoaMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    carregarDetalhes();
}

void TFormFuncaoPessoaMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    carregarDetalhes();
}

// Adds a person to the role or, if he is already in it, opens his existing entry, so a person is
// not entered twice. The guard empties the picker on every way out, exceptions included.
void TFormFuncaoPessoaMan::AdicionarPessoa(const QString& PessoaID, const QString& Nome)
{
    const auto limparPicker = qScopeGuard([this] { FFramePessoa->SetPessoaID(QString()); });
    // Runs before the list is touched, so an exception while saving the role leaves no half-added
    // person behind.
    SalvarEContinuar();
    TDmFuncaoPessoa& d = *FDm;
    TQueryDataSet* pessoas = d.cdsFuncaoPessoaPessoa;
    for (pessoas->First(); !pessoas->Eof(); pessoas->Next())
        if (d.FPP_PESSOA_ID->AsString() == PessoaID) {
            // The loop stopped on the matching row, and EditarPessoa works on the current one, so
            // this opens the right person.
            EditarPessoa();
            return;
        }
    // The start date is proposed as today. The row is not posted here; it goes to the person's
    // form while still being inserted.
    pessoas->Append();
    d.FPP_PESSOA_ID->setAsString(PessoaID);
    d.FPP_NOME->setAsString(Nome);
    d.FPP_DATA_INICIO->setAsDate(QDate::currentDate());
    EditarPessoa(true);
}

// With Nova the caller must have appended and filled the row already, as AdicionarPessoa does.
// Without it the current row is edited, and a closed or empty list returns false, as after a
// double click on an empty grid.
bool TFormFuncaoPessoaMan::EditarPessoa(bool Nova)
{
    TQueryDataSet* pessoas = FDm->cdsFuncaoPessoaPessoa;
    if (Nova)
        return TFormBaseEditDx::Novo<TFormFuncaoPessoaPessoaMan>(pessoas, false);
    if (!pessoas->Active() || pessoas->IsEmpty())
        return false;
    return TFormBaseEditDx::Editar<TFormFuncaoPessoaPessoaMan>(pessoas, false);
}

// Salespeople and companies share one list and are compared by id alone, so an id already present
// is skipped whichever combo it came from. Both combos are emptied on every way out.
void TFormFuncaoPessoaMan::AdicionarSobre(const QString& PessoaID, const QString& Nome, bool Empresa)
{
    const auto limpar = qScopeGuard([this] {
        limparCombo(FComboVendedor);
        limparCombo(FComboEmpresa);
    });
    TDmFuncaoPessoa& d = *FDm;
    TQueryDataSet* sobre = d.cdsFuncaoPessoaSobre;
    for (sobre->First(); !sobre->Eof(); sobre->Next())
        if (d.SOBRE_PESSOA_ID->AsString() == PessoaID)
            return;
    sobre->Append();
    d.SOBRE_PESSOA_ID->setAsString(PessoaID);
    d.SOBRE_PESSOA_NOME->setAsString(Nome);
    // The calculation tells a company's sales from a salesperson's by this flag.
    d.SOBRE_EMPRESA->setAsString(Empresa ? u"1"_s : u"0"_s);
    // Posted at once, unlike a new person, because these rows have no form of their own to
    // complete them.
    sobre->Post();
}
