/*
 * Edits one billing rule, showing or hiding rows by kind of person, product and closing.
 * SetDataSet() ties the editors to the record's fields; IniciarInclusao() and IniciarEdicao() then
 * run DoShow(), which fills the lists, loads the values and applies the closing's layout. After
 * that, changes in the combos and the term reach the record through gravar(), while the custom
 * ranges stay in their spin boxes until BeforePost() checks them and writes them as text.
 * FCarregando is the guard they share: while it is true, change handlers return without writing.
 */
#include "billing/ui/FormRegraFaturamentoMan.h"

#include "billing/RegraFaturamentoDataClient.h"
#include "billing/ui/ConfiguradorComboRegraFaturamentoDestino.h"
#include "billing/ui/ConfiguradoresRegraFaturamento.h"
#include "data/Ajuda.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/RegraFaturamentoConsts.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString TextoTodosRegra = u"[ Todos ]"_s;

// Null, empty and blank-only values all count as empty; gravar() relies on this to clear a field
// instead of storing spaces.
bool regraFaturamentoVazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

TImageComboBox* comboRegra(QWidget* parent, const char* nome)
{
    auto* combo = new TImageComboBox(parent);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

TDisplayEmptyLookupComboBox* comboLookupRegra(QWidget* parent, const char* nome, const QString& textoVazio)
{
    auto* combo = new TDisplayEmptyLookupComboBox(parent);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setDisplayEmptyValue(textoVazio);
    combo->setMinimumWidth(260);
    return combo;
}

// Safe to call again with another source, as configurarFornecedores() does when the supplier list
// switches. The reload comes last, once source, key and columns are in place.
void listarRegra(TLookupComboBox* Combo, TQueryDataSet* Lista, const QString& Chave)
{
    TLookupComboBoxProperties& p = Combo->Properties();
    p.ListSource = Lista;
    p.KeyFieldName = Chave;
    p.ListFieldNames = {u"NOME"_s};
    p.SortColumn = 0;
    p.ClearWithDelete = true;
    Combo->Recarregar();
}

} // namespace

// Products for which the destination row is offered. Callers test membership by exact,
// case-sensitive comparison, so an id added here must be spelt just as the product field holds it.
const QStringList& TFormRegraFaturamentoMan::ProdutosPadrao()
{
    static const QStringList ids{u"39476d8f-d375-4daa-94ea-4136da2be63a"_s, u"906c2418-521a-4623-bdeb-a9adffc35f80"_s,
                                 u"0fe9c36f-586d-48e9-b74f-25df4d532273"_s, u"fc01223f-7e23-49c2-b103-c377d6962181"_s,
                                 u"37ad8214-bd49-47e1-96fa-0b7d25496465"_s, u"0ef951fa-e713-4f95-834f-9cf499876a9b"_s,
                                 u"b42f0434-9c36-46ed-96cb-f5c81f025599"_s};
    return ids;
}

TFormRegraFaturamentoMan::TFormRegraFaturamentoMan(QWidget* AOwner, const QString& PessoaTipo, const QString& PessoaNome)
    : TFormBaseEditDx(AOwner), FPessoaTipo(PessoaTipo), FPessoaNome(PessoaNome)
{
    setObjectName(u"FormRegraFaturamentoMan"_s);
    setWindowTitle(u"Regra de Faturamento"_s);
    SetMostrarExcluirRestaurar(false);
    QWidget* area = dxLayoutControlDetalhes();

    TDmProduto* compartilhado = GetLookup().Obter<TDmProduto>();
    // The shared module's lookups are opened, if they are not yet, before Copiar is asked for this
    // form's instance, which DoShow() later filters and searches.
    if (!compartilhado->cdsProduto->Active())
        compartilhado->OpenLookups();
    FProduto = GetLookup().Copiar<TDmProduto>(this);
    FFornecedorClient = TCustomDM::Criar<TDmFornecedorClient>(this);

    LabelPessoa = new QLabel(FPessoaNome, area);
    LabelPessoa->setObjectName(u"LabelPessoa"_s);
    EditDescricao = new QLineEdit(area);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDescricao->setMaxLength(60);
    EditDescricao->setToolTip(u"Será copiado para a descrição das faturas geradas por essa regra"_s);
    ComboProduto = comboLookupRegra(area, "ComboProduto", TextoTodosRegra);
    ComboDestino = comboRegra(area, "ComboDestino");
    ComboFornecedor = comboLookupRegra(area, "ComboFornecedor", TextoTodosRegra);
    ComboMovimento = comboRegra(area, "ComboMovimento");
    ComboSolicitante = comboLookupRegra(area, "ComboSolicitante", TextoTodosRegra);
    FComboSolicitante = new TConfiguradorComboPesquisaPessoa(ComboSolicitante);
    FComboSolicitante->SetTipoPessoa(tpFisica);
    FComboSolicitante->SetDisplayEmpty(TextoTodosRegra);
    EditCentroCusto = new QLineEdit(area);
    EditCentroCusto->setObjectName(u"EditCentroCusto"_s);
    EditCentroCusto->setMaxLength(50);
    ComboFechamento = comboRegra(area, "ComboFechamento");
    LabelDescricaoPeriodo = new QLabel(area);
    LabelDescricaoPeriodo->setObjectName(u"LabelDescricaoPeriodo"_s);
    LabelDescricaoPeriodo->setWordWrap(true);
    ComboInicioSemana = comboRegra(area, "ComboInicioSemana");
    ComboFaturarPorData = comboRegra(area, "ComboFaturarPorData");
    ComboFaturarPorDataAvulso = comboRegra(area, "ComboFaturarPorDataAvulso");
    ComboVencimentoFDS = comboRegra(area, "ComboVencimentoFDS");

    GroupDiasPrazo = new QGroupBox(u"Vencimento"_s, area);
    GroupDiasPrazo->setObjectName(u"GroupDiasPrazo"_s);
    auto* prazo = new QFormLayout(GroupDiasPrazo);
    SpinPrazo = new QSpinBox(GroupDiasPrazo);
    SpinPrazo->setObjectName(u"SpinPrazo"_s);
    SpinPrazo->setRange(0, 99);
    LabelPrazo = new QLabel(u"Dias"_s, GroupDiasPrazo);
    LabelPrazo->setObjectName(u"LabelPrazo"_s);
    LabelPrazo->setBuddy(SpinPrazo);
    prazo->addRow(LabelPrazo, SpinPrazo);

    GroupPeriodoCustomizado = new QGroupBox(u"Períodos customizados"_s, area);
    GroupPeriodoCustomizado->setObjectName(u"GroupPeriodoCustomizado"_s);
    // Installs an empty layout that DoShow() fetches back through layout() and fills with the four
    // range rows on its first run.
    new QVBoxLayout(GroupPeriodoCustomizado);

    LabelAjuda = new QLabel(u"<a href=\"ajuda\">Veja aqui uma explicação completa sobre as regras de faturamento</a>"_s, area);
    LabelAjuda->setObjectName(u"LabelAjuda"_s);
    connect(LabelAjuda, &QLabel::linkActivated, this, [this] {
        ExecutarTratandoExcecao(this, [] { TAjuda::Abrir(u"financeiro-desktop-regras-faturamento"_s); });
    });

    QFormLayout* f = LayoutDetalhes();
    f->addRow(u"Pessoa:"_s, LabelPessoa);
    f->addRow(u"&Descrição:"_s, EditDescricao);
    f->addRow(u"&Produto:"_s, ComboProduto);
    f->addRow(u"D&estino:"_s, ComboDestino);
    f->addRow(u"&Fornecedor:"_s, ComboFornecedor);
    f->addRow(u"&Movimento:"_s, ComboMovimento);
    f->addRow(u"&Solicitante:"_s, ComboSolicitante);
    f->addRow(u"Centro de &Custo:"_s, EditCentroCusto);
    f->addRow(u"Pe&ríodo:"_s, ComboFechamento);
    f->addRow(QString(), LabelDescricaoPeriodo);
    f->addRow(u"&Início da semana:"_s, ComboInicioSemana);
    f->addRow(u"Re&ferência faturamento:"_s, ComboFaturarPorDataAvulso);
    f->addRow(u"Por &data de:"_s, ComboFaturarPorData);
    f->addRow(GroupDiasPrazo);
    f->addRow(GroupPeriodoCustomizado);
    f->addRow(u"&Vencimento em sábado ou domingo:"_s, ComboVencimentoFDS);
    f->addRow(LabelAjuda);

    // A product change reopens the supplier query, which can fail, so exceptions are handled here
    // instead of leaving the slot.
    connect(ComboProduto, &TLookupComboBox::valueChanged, this, [this] {
        if (!FCarregando)
            ExecutarTratandoExcecao(this, [this] { ComboProdutoPropertiesEditValueChanged(); });
    });
    connect(ComboFornecedor, &TLookupComboBox::valueChanged, this, [this] {
        if (!FCarregando)
            ComboFornecedorPropertiesEditValueChanged();
    });
    // The requester is followed through the configurator's callback rather than the combo's
    // signal, since the handler takes the person's id and name from the configurator.
    FComboSolicitante->OnPessoaSelecionada = [this] {
        if (!FCarregando)
            ComboSolicitantePropertiesEditValueChanged();
    };
    connect(ComboInicioSemana, &QComboBox::currentIndexChanged, this, [this] {
        if (!FCarregando)
            ComboInicioDaSemanaPropertiesEditValueChanged();
    });
    // The FRegra test covers a change of the spin box before a rule has been set.
    connect(SpinPrazo, &QSpinBox::valueChanged, this, [this](int Dias) {
        if (!FCarregando && FRegra)
            gravar(FRegra->PRAZO, Dias);
    });
    resize(Escalar(620), Escalar(640));
}

// Disconnects while the form's members still exist; the base destructor later destroys the child
// widgets, and an index change at that point must not call back into this form.
TFormRegraFaturamentoMan::~TFormRegraFaturamentoMan() { conectarFechamento(false); }

void TFormRegraFaturamentoMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    auto* regra = qobject_cast<TDmRegraFaturamento*>(DataModule());
    // Setting the same rule module again stops here. Otherwise vincular() would connect each combo
    // a second time and each change would be written twice.
    if (!regra || regra == FRegra)
        return;
    FRegra = regra;
    // The two text bindings are created together, so finding one on EditDescricao is enough to
    // know both exist. They follow DataSource().
    if (!TDataBinding::De(EditDescricao)) {
        new TDataBinding(EditDescricao, DataSource(), FRegra->DESCRICAO->FieldName());
        new TDataBinding(EditCentroCusto, DataSource(), FRegra->CENTRO_CUSTO->FieldName());
    }
    vincular(ComboDestino, FRegra->DESTINO);
    vincular(ComboMovimento, FRegra->MOVIMENTO);
    vincular(ComboFechamento, FRegra->FECHAMENTO);
    vincular(ComboInicioSemana, FRegra->INICIO_SEMANA);
    // Two combos are tied to this one field. The closing decides which of them is visible, and
    // vincular() keeps the other in step.
    vincular(ComboFaturarPorData, FRegra->FATURAR_POR_DATA);
    vincular(ComboFaturarPorDataAvulso, FRegra->FATURAR_POR_DATA);
    vincular(ComboVencimentoFDS, FRegra->VENCIMENTO_FERIADO_FDS);
}

// Common route by which the editors write to the record. A browsing data set is put into edit mode
// first, while one already inserting or editing is left as it is. An empty value clears the field
// to null rather than storing an empty string, and with no active data set the call does nothing.
void TFormRegraFaturamentoMan::gravar(TField* Campo, const QVariant& Valor)
{
    TQueryDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
    if (regraFaturamentoVazio(Valor))
        Campo->Clear();
    else
        Campo->setAsVariant(Valor);
}

void TFormRegraFaturamentoMan::vincular(TImageComboBox* Combo, TField* Campo)
{
    connect(Combo, &QComboBox::currentIndexChanged, this, [this, Combo, Campo](int Indice) {
        // An index of -1 means nothing is selected, for instance while the list is being rebuilt,
        // and must not erase the stored value.
        if (FCarregando || Indice < 0)
            return;
        gravar(Campo, Combo->Value());
        // The other reference-date combo shows the same field.
        if (Campo == FRegra->FATURAR_POR_DATA) {
            // Without the guard, setting the other combo would fire this same handler for it and
            // write the field again. The flag was false on entry, tested above, so resetting it to
            // false afterwards is correct.
            FCarregando = true;
            for (TImageComboBox* outro : {ComboFaturarPorData, ComboFaturarPorDataAvulso})
                if (outro != Combo)
                    outro->setValue(Campo->AsString());
            FCarregando = false;
        }
    });
}

// Shows the field's value without the combo writing it back. The earlier guard state is restored
// rather than set to false, because DoShow() calls this in the middle of its own load, where the
// guard must stay up.
void TFormRegraFaturamentoMan::lerCombo(TImageComboBox* Combo, TField* Campo)
{
    const bool carregando = FCarregando;
    FCarregando = true;
    Combo->setValue(Campo->AsString());
    FCarregando = carregando;
}

bool TFormRegraFaturamentoMan::ItemVisivel(const QWidget* Editor) const
{
    // The cast is there because isRowVisible takes a non-const pointer; the widget is just looked
    // up.
    return LayoutDetalhes()->isRowVisible(const_cast<QWidget*>(Editor));
}

void TFormRegraFaturamentoMan::IniciarInclusao()
{
    // The base goes first so that the new record is in place when DoShow() reads its fields and,
    // where needed, writes defaults into them.
    TFormBaseEditDx::IniciarInclusao();
    DoShow();
}

void TFormRegraFaturamentoMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    DoShow();
}

// Finds the product's type for the destination list. The search runs with the filter lifted,
// because the list is limited to active products and a rule may refer to an inactive one. An empty
// or unknown id gives an empty type.
QString TFormRegraFaturamentoMan::tipoProduto(const QString& ProdutoID) const
{
    if (ProdutoID.isEmpty())
        return {};
    QString tipo;
    TDataSetHelper::ExecutarSemFiltro(*FProduto->cdsProduto, [&] {
        if (FProduto->cdsProduto->Locate(u"ID"_s, ProdutoID))
            tipo = FProduto->TIPO->AsString().trimmed();
    });
    return tipo;
}

// Fills the supplier combo either with the suppliers of the rule's product or, without a product,
// with the general lookup. The product is read from the record, not the combo, so PRODUTO_ID must
// be written before the call. The guard keeps a change of value during the reload from being
// stored as the user's choice.
void TFormRegraFaturamentoMan::configurarFornecedores(bool DoProduto)
{
    const bool carregando = FCarregando;
    FCarregando = true;
    if (DoProduto) {
        TQueryDataSet* ds = FFornecedorClient->cdsFornecedor;
        ds->Close();
        // The data set is reused for each product; without this, the condition for the previous
        // product would remain beside the new one.
        ds->ClearConditions();
        ds->AddCondition(FFornecedorClient->PRODUTO_ID, qcEqual, FRegra->PRODUTO_ID->AsString());
        ds->Open();
        listarRegra(ComboFornecedor, ds, u"FORNECEDOR_ID"_s);
    } else {
        listarRegra(ComboFornecedor, FProduto->cdsFornecedoresLookup, u"FORNECEDOR_ID"_s);
    }
    FCarregando = carregando;
}

// Loads the whole form from the record each time an insert or edit starts. Lists are filled before
// values are set, because a combo can select just what it already lists. FCarregando stays true
// until the ranges are loaded, so none of this is written back as a change.
void TFormRegraFaturamentoMan::DoShow()
{
    if (!FRegra)
        return;
    FCarregando = true;
    // 1. The combos.
    const QString produto = FRegra->PRODUTO_ID->AsString().trimmed();
    // The rule's own product is handed over before the list is limited to active ones, so that a
    // rule on a product since made inactive can still show it.
    FProduto->AdicionarProdutoInativoLookup(produto);
    FProduto->FiltrarProdutosAtivos();
    listarRegra(ComboProduto, FProduto->cdsProduto, u"ID"_s);
    TConfiguradorComboRegraFaturamentoDestino::ConfigurarCombo(ComboDestino, tipoProduto(produto));
    TConfiguradorComboFechamento::Configurar(ComboFechamento);
    TConfiguradorComboFaturarPorData::Configurar(ComboFaturarPorData);
    TConfiguradorComboFaturarPorDataAvulso::Configurar(ComboFaturarPorDataAvulso);
    TConfiguradorComboVencimentoSabadoDomingo::Configurar(ComboVencimentoFDS);
    TConfiguradorComboDiasDaSemana::Configurar(ComboInicioSemana);
    TConfiguradorImageComboBoxRegraFaturamentoMovimento::Configurar(ComboMovimento);
    configurarFornecedores(!produto.isEmpty());
    // 2. The items of the kind of person.
    QFormLayout* f = LayoutDetalhes();
    // With "R" the supplier and movement rows show; with "F" just the movement row of these four;
    // with "C" the requester and cost centre rows.
    f->setRowVisible(ComboFornecedor, FPessoaTipo == u"R"_s);
    f->setRowVisible(ComboMovimento, FPessoaTipo != u"C"_s);
    f->setRowVisible(ComboSolicitante, FPessoaTipo == u"C"_s);
    f->setRowVisible(EditCentroCusto, FPessoaTipo == u"C"_s);
    // 3. The person.
    const QString palavra = FPessoaTipo == u"F"_s ? u"fornecedor"_s : FPessoaTipo == u"R"_s ? u"representante"_s : u"cliente"_s;
    // The row's caption is the word with its first letter raised: "representante" gives "R" plus
    // "epresentante", shown as "Representante:".
    if (auto* rotulo = qobject_cast<QLabel*>(f->labelForField(LabelPessoa)))
        rotulo->setText(u"%1:"_s.arg(palavra.left(1).toUpper() + palavra.mid(1)));
    LabelPessoa->setText(FPessoaNome);
    // 5. The unbound combos and the bound ones.
    ComboProduto->setValue(produto.isEmpty() ? QVariant() : QVariant(produto));
    ComboFornecedor->setValue(FRegra->FORNECEDOR_ID->AsString().isEmpty() ? QVariant() : QVariant(FRegra->FORNECEDOR_ID->AsString()));
    FComboSolicitante->SetPessoaID(FRegra->SOLICITANTE_ID->AsString());
    for (const auto& [combo, campo] : {std::pair{ComboDestino, FRegra->DESTINO}, std::pair{ComboMovimento, FRegra->MOVIMENTO},
                                       std::pair{ComboFechamento, FRegra->FECHAMENTO},
                                       std::pair{ComboInicioSemana, FRegra->INICIO_SEMANA},
                                       std::pair{ComboFaturarPorData, FRegra->FATURAR_POR_DATA},
                                       std::pair{ComboFaturarPorDataAvulso, FRegra->FATURAR_POR_DATA},
                                       std::pair{ComboVencimentoFDS, FRegra->VENCIMENTO_FERIADO_FDS}})
        lerCombo(combo, campo);
    SpinPrazo->setValue(FRegra->PRAZO->AsInteger());
    // Same test as in the product handler, but here the row is merely shown or hidden: loading a
    // rule does not reset its DESTINO.
    f->setRowVisible(ComboDestino, produto.isEmpty() || ProdutosPadrao().contains(produto));
    // 6. The custom ranges.
    if (FCamposPeriodoCustomizado.isEmpty()) {
        // The rows are built on the first run and found again through the map on later ones. The
        // cast relies on the QVBoxLayout installed by the constructor.
        auto* linhas = static_cast<QVBoxLayout*>(GroupPeriodoCustomizado->layout());
        for (int n = 1; n <= 4; ++n) {
            auto* linha = new QHBoxLayout;
            const struct
            {
                const char* nome;
                QString legenda;
            } campos[] = {{"Periodo%1Inicio", u"Período %1: De"_s.arg(n)},
                          {"Periodo%1Fim", u"até:"_s},
                          {"Periodo%1Vencimento", u"vencimento dia:"_s}};
            for (const auto& c : campos) {
                auto* spin = new QSpinBox(GroupPeriodoCustomizado);
                // The object name doubles as the map key: for n = 2 the first field becomes
                // "Periodo2Inicio", the name CampoPeriodo() is later asked for.
                spin->setObjectName(QString::fromLatin1(c.nome).arg(n));
                // Zero stands for "not filled in"; BeforePost() depends on this to tell empty rows
                // from incomplete ones.
                spin->setRange(0, 31);
                auto* rotulo = new QLabel(c.legenda, GroupPeriodoCustomizado);
                rotulo->setBuddy(spin);
                linha->addWidget(rotulo);
                linha->addWidget(spin);
                FCamposPeriodoCustomizado.insert(spin->objectName(), spin);
            }
            linha->addStretch();
            linhas->addLayout(linha);
        }
    }
    TDmRegraFaturamento::TPeriodos periodos;
    try {
        FRegra->PopularPeriodos(periodos);
    } catch (const EValidation&) {
        // A stored range that is not a number shows as empty rows, typed anew.
        periodos.clear();
    }
    // All four rows are set, not just the stored ones, so nothing stays from a rule shown earlier.
    // With two stored ranges, n = 3 and n = 4 get a null pointer and show zeros.
    for (int n = 1; n <= 4; ++n) {
        const TDmRegraFaturamento::TPeriodo* p = n <= int(periodos.size()) ? periodos[size_t(n - 1)].get() : nullptr;
        CampoPeriodo(u"Periodo%1Inicio"_s.arg(n))->setValue(p ? p->Inicio : 0);
        CampoPeriodo(u"Periodo%1Fim"_s.arg(n))->setValue(p ? p->Fim : 0);
        CampoPeriodo(u"Periodo%1Vencimento"_s.arg(n))->setValue(p ? p->Vencimento : 0);
    }
    FCarregando = false;
    // 7. The closing's change, once now.
    conectarFechamento(true);
    // Needs a direct call because the closing combo was loaded under the guard, when its handler
    // stays silent. With the guard now down, this may already write defaults for the week start
    // and the reference date.
    ComboPeriodoPropertiesEditValueChanged();
}

// Makes or drops the connection that adapts the layout to the closing. Dropping the old one first
// leaves a single connection however often DoShow() runs. The separate connection from vincular()
// is untouched; it was made earlier and so runs first, which means FECHAMENTO is already written
// when the layout follows.
void TFormRegraFaturamentoMan::conectarFechamento(bool Conectar)
{
    if (FConexaoFechamento)
        disconnect(FConexaoFechamento);
    FConexaoFechamento = {};
    if (Conectar)
        FConexaoFechamento = connect(ComboFechamento, &QComboBox::currentIndexChanged, this, [this] {
            if (!FCarregando)
                ComboPeriodoPropertiesEditValueChanged();
        });
}

void TFormRegraFaturamentoMan::ComboPeriodoPropertiesEditValueChanged()
{
    if (!FRegra || ComboFechamento->currentIndex() < 0)
        return;
    using F = TFechamento;
    const F fechamento = TDmRegraFaturamento::EnumeradorFechamento(ComboFechamento->Value().toString());
    QFormLayout* f = LayoutDetalhes();
    // Single-sale and daily closings share the reference-date combo with five choices; the others
    // use the one with three. Both combos write FATURAR_POR_DATA.
    const bool porVenda = fechamento == F::fAvulso || fechamento == F::fDiario;
    f->setRowVisible(ComboFaturarPorDataAvulso, porVenda);
    f->setRowVisible(ComboFaturarPorData, !porVenda);
    LabelPrazo->setText(porVenda ? u"Dias"_s
                        : fechamento == F::fSemanalIATA ? u"Dias úteis após fechamento"_s
                                                         : u"Dias após fechamento"_s);
    const bool semanal = fechamento == F::fSemanal || fechamento == F::fSemanalRespeitandoMes;
    f->setRowVisible(ComboInicioSemana, semanal);
    // A weekly closing needs a start day, so an empty one gets "1". This comes before
    // atualizarTextoPeriodo(), which reads the day from the combo.
    if (semanal && FRegra->INICIO_SEMANA->AsString().isEmpty()) {
        gravar(FRegra->INICIO_SEMANA, u"1"_s);
        lerCombo(ComboInicioSemana, FRegra->INICIO_SEMANA);
    }
    f->setRowVisible(ComboVencimentoFDS, fechamento != F::fSemanalIATA);
    if (fechamento == F::fCustomizado) {
        f->setRowVisible(GroupPeriodoCustomizado, true);
        f->setRowVisible(GroupDiasPrazo, false);
    } else if (fechamento != F::fSemanalIATA) {
        f->setRowVisible(GroupDiasPrazo, true);
        f->setRowVisible(GroupPeriodoCustomizado, false);
    }
    atualizarTextoPeriodo();
    using D = TFaturarPorData;
    const QList<D> datas = porVenda ? QList<D>{D::fpdDepoisVenda, D::fpdAntesInicio, D::fpdDepoisInicio, D::fpdAntesFim, D::fpdDepoisFim}
                                    : QList<D>{D::fpdDepoisVenda, D::fpdDepoisInicio, D::fpdDepoisFim};
    FDatasParaFechamento.clear();
    for (D d : datas)
        FDatasParaFechamento << RegraFaturamentoConsts::Codigo(d);
    // A reference date that the new closing does not offer falls back to fpdDepoisVenda. For
    // example, a rule going from fDiario to fSemanal with fpdAntesInicio stored finds just three
    // codes in the list, none of them its own, so the field is rewritten and both combos are read
    // again.
    if (!FDatasParaFechamento.contains(FRegra->FATURAR_POR_DATA->AsString())) {
        gravar(FRegra->FATURAR_POR_DATA, RegraFaturamentoConsts::Codigo(D::fpdDepoisVenda));
        lerCombo(ComboFaturarPorData, FRegra->FATURAR_POR_DATA);
        lerCombo(ComboFaturarPorDataAvulso, FRegra->FATURAR_POR_DATA);
    }
}

void TFormRegraFaturamentoMan::atualizarTextoPeriodo()
{
    if (ComboFechamento->currentIndex() < 0)
        return;
    const TFechamento fechamento = TDmRegraFaturamento::EnumeradorFechamento(ComboFechamento->Value().toString());
    // The weekly text depends on the chosen start day, so it is rebuilt when that day changes;
    // other closings use the description of the closing itself. An empty text hides the row.
    const QString texto = fechamento == TFechamento::fSemanal
                              ? RegraFaturamentoConsts::TextoSemana(ComboInicioSemana->Value().toString())
                              : RegraFaturamentoConsts::Descricao(fechamento);
    LabelDescricaoPeriodo->setText(texto);
    LayoutDetalhes()->setRowVisible(LabelDescricaoPeriodo, !texto.isEmpty());
}

// Refreshes the description alone; the field itself is written by the handler vincular() connected
// to the same combo.
void TFormRegraFaturamentoMan::ComboInicioDaSemanaPropertiesEditValueChanged() { atualizarTextoPeriodo(); }

void TFormRegraFaturamentoMan::ComboProdutoPropertiesEditValueChanged()
{
    if (!FRegra)
        return;
    const QVariant valor = ComboProduto->Value();
    const QString produto = regraFaturamentoVazio(valor) ? QString() : valor.toString().trimmed();
    // Must precede configurarFornecedores(), which takes the product for its query from this
    // field.
    gravar(FRegra->PRODUTO_ID, produto);
    configurarFornecedores(!produto.isEmpty());
    if (!produto.isEmpty()) {
        // The old supplier may not serve the new product, so the choice is dropped. The direct
        // call clears the supplier's fields without depending on the combo to signal a change.
        // When the product itself is cleared, the supplier is kept.
        ComboFornecedor->setValue(QVariant());
        ComboFornecedorPropertiesEditValueChanged();
    }
    // Rebuilding the list moves the combo's index; under the guard those moves do not overwrite
    // DESTINO, from which the selection is then restored.
    FCarregando = true;
    TConfiguradorComboRegraFaturamentoDestino::ConfigurarCombo(ComboDestino, tipoProduto(produto));
    ComboDestino->setValue(FRegra->DESTINO->AsString());
    FCarregando = false;
    const bool destino = produto.isEmpty() || ProdutosPadrao().contains(produto);
    LayoutDetalhes()->setRowVisible(ComboDestino, destino);
    // With the row hidden, or a stored destination missing from the new list, the first item is
    // taken. It is written explicitly because a combo already at index 0 emits no change signal.
    if (!destino || ComboDestino->currentIndex() < 0) {
        ComboDestino->setCurrentIndex(0);
        gravar(FRegra->DESTINO, ComboDestino->Value());
    }
}

void TFormRegraFaturamentoMan::ComboFornecedorPropertiesEditValueChanged()
{
    if (!FRegra)
        return;
    const QVariant valor = ComboFornecedor->Value();
    // Id and name are set or cleared together, so the name never outlives the supplier it belongs
    // to.
    gravar(FRegra->FORNECEDOR_ID, regraFaturamentoVazio(valor) ? QVariant() : QVariant(valor.toString().trimmed()));
    // Shown in the person editor's grid; never sent.
    gravar(FRegra->FORNECEDOR_NOME, regraFaturamentoVazio(valor) ? QVariant() : QVariant(ComboFornecedor->currentText()));
}

void TFormRegraFaturamentoMan::ComboSolicitantePropertiesEditValueChanged()
{
    if (!FRegra)
        return;
    const QString id = FComboSolicitante->PessoaID();
    gravar(FRegra->SOLICITANTE_ID, id);
    gravar(FRegra->SOLICITANTE_NOME, id.isEmpty() ? FComboSolicitante->DisplayEmpty() : FComboSolicitante->Dados().Nome);
}

// Turns the range rows into the two text fields of a custom closing; other closings leave those
// fields alone. Rows 1 to 15 due on day 20 and 16 to 31 due on day 5 become "1-15;16-31" and
// "20;5". The two lists match by position, so a range and its due day must be added together.
void TFormRegraFaturamentoMan::BeforePost()
{
    if (FRegra && FRegra->IsFechamentoCustomizado()) {
        QStringList periodos, vencimentos;
        for (int n = 1; n <= 4; ++n) {
            QSpinBox* campos[] = {CampoPeriodo(u"Periodo%1Inicio"_s.arg(n)), CampoPeriodo(u"Periodo%1Fim"_s.arg(n)),
                                  CampoPeriodo(u"Periodo%1Vencimento"_s.arg(n))};
            // A row left wholly at zero is skipped, and may stand between filled ones.
            if (campos[0]->value() == 0 && campos[1]->value() == 0 && campos[2]->value() == 0)
                continue;
            // A partly filled row stops the post. The first field still at zero travels with the
            // exception, identifying the editor to correct.
            for (QSpinBox* campo : campos)
                if (campo->value() == 0)
                    throw EValidationError(u"Preecha o período corretamente."_s, campo);
            periodos << u"%1-%2"_s.arg(campos[0]->value()).arg(campos[1]->value());
            vencimentos << QString::number(campos[2]->value());
        }
        gravar(FRegra->PERIODO_CUSTOMIZADO, periodos.join(u';'));
        gravar(FRegra->VENCIMENTO_PERIODO_CUSTOMIZADO, vencimentos.join(u';'));
    }
    // Runs last, so the base works on a record that already holds the ranges, and is not reached
    // when a row is incomplete.
    TFormBaseEditDx::BeforePost();
}

// The layout handler can write defaults into the record, so it is disconnected before the base
// cancels. DoShow() connects it again at the next insert or edit.
void TFormRegraFaturamentoMan::Cancelar()
{
    // No change event runs on a closing editor.
    conectarFechamento(false);
    TFormBaseEditDx::Cancelar();
}
