/*
 * Edits one rule record through combos and tick lists that are filled and read by hand; the
 * description alone is bound to its field here. carregarRegistro moves the record to the screen
 * and BeforePost moves it back. The key combos form a chain: the product decides the supplier
 * list, product and supplier decide the representative list, and the representative decides
 * whether the third group shows. FCarregando silences the change handlers of these combos while
 * code sets their values. An empty representative key can mean "all" or "[ Nenhum ]", and
 * EXISTE_REPRESENTANTE tells the two apart.
 */
#include "invoices/ui/FormRegraNotaFiscalMan.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LinhaCadastro.h"
#include "forms/ui/LookupComboBox.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "sales/ui/CamposComissaoFrame.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds an open, empty list in memory. The key must be created first and NOME second, because
// regraAdicionarPessoa and inserirNenhum write them by position.
TQueryDataSet* regraListaPessoas(QObject* owner, const QString& chave)
{
    auto* ds = new TQueryDataSet(owner);
    TField* id = ds->CreateField(chave, TFieldType::ftString, 36);
    ds->CreateField(u"NOME"_s, TFieldType::ftString, 200);
    ds->setPKField(id);
    ds->OpenEmpty();
    return ds;
}

void regraAdicionarPessoa(TQueryDataSet& ds, const QString& id, const QString& nome)
{
    // Blank keys and keys already in the list are skipped, so a person found in several source
    // rows enters once, with the name of the first row.
    if (id.trimmed().isEmpty() || ds.Locate(ds.Fields(0)->FieldName(), id))
        return;
    ds.Append();
    ds.Fields(0)->setAsString(id);
    ds.Fields(1)->setAsString(nome);
    ds.Post();
}

void regraCopiarPessoas(TQueryDataSet& destino, TQueryDataSet& origem, const QString& chave)
{
    // The source is opened on first use and left open for later fills. Its cursor ends up past the
    // last row.
    if (!origem.Active())
        origem.Open();
    for (origem.First(); !origem.Eof(); origem.Next())
        regraAdicionarPessoa(destino, origem.FieldByName(chave).AsString(), origem.FieldByName(u"NOME"_s).AsString());
}

TDisplayEmptyLookupComboBox* regraComboLista(QWidget* parent, const char* nome, TQueryDataSet* lista, const QString& chave)
{
    auto* combo = new TDisplayEmptyLookupComboBox(parent);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setDisplayEmptyValue(TDmRegraNotaFiscal::TextoTodos());
    TLookupComboBoxProperties& p = combo->Properties();
    p.ListSource = lista;
    p.KeyFieldName = chave;
    p.ListFieldNames = {u"NOME"_s};
    p.SortColumn = 0;
    p.ClearWithDelete = true;
    combo->Recarregar();
    return combo;
}

// Blank text counts as empty just like null, so a key of spaces means "no choice" wherever the
// combos are read.
bool regraVazio(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

} // namespace

TFormRegraNotaFiscalMan::TFormRegraNotaFiscalMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormRegraNotaFiscalMan"_s);
    setWindowTitle(u"Regra da Nota Fiscal"_s);
    SetDataModuleClass(&TDmRegraNotaFiscal::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();

    // Private copies: the "[ Nenhum ]" row and the product's suppliers stay in this editor.
    if (TDmProduto* compartilhado = GetLookup().Obter<TDmProduto>(); !compartilhado->cdsProduto->Active())
        compartilhado->OpenLookups();
    FProdutos = GetLookup().Copiar<TDmProduto>(this);
    FProdutos->FiltrarProdutosAtivos();
    // Holds the supplies that link product, supplier and representative. It is opened by the first
    // fill that has to narrow a list, not here.
    FFornecimentos = new TQueryDataSet(this);
    FFornecimentos->setProviderName(u"dspRegraNotaFiscalFornecimentos"_s);
    FFornecedores = regraListaPessoas(this, u"FORNECEDOR_ID"_s);
    FRepresentantes = regraListaPessoas(this, u"REPRESENTANTE_ID"_s);

    EditDescricao = new QLineEdit(area);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDescricao->setMaxLength(50);
    ComboProduto = new TDisplayEmptyLookupComboBox(area);
    ComboProduto->setObjectName(u"ComboProduto"_s);
    ComboProduto->setDisplayEmptyValue(TDmRegraNotaFiscal::TextoTodos());
    TLookupComboBoxProperties& p = ComboProduto->Properties();
    p.ListSource = FProdutos->cdsProduto;
    p.KeyFieldName = u"ID"_s;
    p.ListFieldNames = {u"NOME"_s};
    p.SortColumn = 0;
    p.ClearWithDelete = true;
    ComboProduto->Recarregar();
    ComboFornecedor = regraComboLista(area, "ComboFornecedor", FFornecedores, u"FORNECEDOR_ID"_s);
    ComboRepresentante = regraComboLista(area, "ComboRepresentante", FRepresentantes, u"REPRESENTANTE_ID"_s);
    ComboPagante = new TDisplayEmptyLookupComboBox(area);
    ComboPagante->setObjectName(u"ComboPagante"_s);
    Pagante = new TConfiguradorComboPesquisaPessoa(ComboPagante);
    Pagante->SetDisplayEmpty(TDmRegraNotaFiscal::TextoTodos());

    QFormLayout* f = LayoutDetalhes();
    f->addRow(u"&Descrição:"_s, EditDescricao);
    f->addRow(u"&Produto:"_s, ComboProduto);
    f->addRow(u"&Fornecedor:"_s, ComboFornecedor);
    f->addRow(u"&Representante:"_s, ComboRepresentante);
    f->addRow(u"P&agante:"_s, ComboPagante);
    // The last argument picks the field lists: true offers the payer's revenue and deduction
    // fields, false those shared by supplier and representative.
    GrupoPagante = criarGrupo(u"Emitir para o pagante"_s, u"GrupoRegraPagante"_s, u"Pagante da venda"_s, true);
    GrupoFornecedor = criarGrupo(u"Emitir para o fornecedor"_s, u"GrupoRegraFornecedor"_s, u"Fornecedor da venda"_s, false);
    GrupoRepresentante =
        criarGrupo(u"Emitir para o representante"_s, u"GrupoRegraRepresentante"_s, u"Representante da venda"_s, false);
    for (const TGrupoTomador* g : {&GrupoPagante, &GrupoFornecedor, &GrupoRepresentante})
        f->addRow(g->Grupo);
    const TLinhaCadastro linhaCadastro = TLinhaCadastro::Criar(area);
    LabelCadastradoPor = linhaCadastro.CadastradoPor;
    LayoutItemCadastradoEm = linhaCadastro.ItemEm;
    LabelCadastradoEm = linhaCadastro.CadastradoEm;
    f->addRow(u"Cadastrado por:"_s, linhaCadastro.Linha);

    connect(ComboProduto, &TLookupComboBox::valueChanged, this, [this] {
        if (!FCarregando)
            ProdutoAlterado();
    });
    connect(ComboFornecedor, &TLookupComboBox::valueChanged, this, [this] {
        if (!FCarregando)
            FornecedorAlterado();
    });
    connect(ComboRepresentante, &TLookupComboBox::valueChanged, this, [this] {
        if (!FCarregando)
            RepresentanteAlterado();
    });
    // With no product chosen yet, both fills take the full lists, so the combos have rows before a
    // record is loaded.
    preencherFornecedores();
    preencherRepresentantes();
    // Its three groups of lists are taller than a 768-line screen.
    RolarDetalhes();
    resize(Escalar(820), Escalar(700));
}

TFormRegraNotaFiscalMan::~TFormRegraNotaFiscalMan() = default;

// Builds one taker's box: the two tick lists side by side and the combo of the fixed taker under
// them. The parameter Pagante is a flag and hides the member of the same name inside this method.
// Object names are derived from Nome, for example "GrupoRegraPagante" gives
// "GrupoRegraPaganteReceitas".
TFormRegraNotaFiscalMan::TGrupoTomador TFormRegraNotaFiscalMan::criarGrupo(const QString& Titulo, const QString& Nome,
                                                                           const QString& TextoVazio, bool Pagante)
{
    TGrupoTomador g;
    g.Grupo = new QGroupBox(Titulo, dxLayoutControlDetalhes());
    g.Grupo->setObjectName(Nome);
    auto* v = new QVBoxLayout(g.Grupo);
    auto* listas = new QHBoxLayout;
    const auto lista = [&](const QString& legenda, const QStringList& campos) {
        auto* coluna = new QVBoxLayout;
        coluna->addWidget(new QLabel(legenda, g.Grupo));
        auto* frame = new TCamposComissaoFrame(g.Grupo, 2);
        frame->SetCamposVisiveis(campos);
        frame->setMinimumHeight(Escalar(70));
        // A tick in one list changes what the same kind of list may offer in the other two groups,
        // so every change recalculates all of them.
        frame->OnChange = [this] { AtualizarCamposDisponiveis(); };
        coluna->addWidget(frame);
        listas->addLayout(coluna, 1);
        return frame;
    };
    using D = TDmRegraNotaFiscal;
    g.Receitas = lista(u"Receitas"_s, Pagante ? D::CamposReceitaNotaFiscal() : D::CamposReceitaFornecedorRepresentante());
    g.Descontos = lista(u"Descontos"_s, Pagante ? D::CamposDescontoNotaFiscal() : D::CamposDescontoFornecedorRepresentante());
    g.Receitas->setObjectName(Nome + u"Receitas"_s);
    g.Descontos->setObjectName(Nome + u"Descontos"_s);
    v->addLayout(listas);
    auto* linha = new QFormLayout;
    g.ComboTomador = new TDisplayEmptyLookupComboBox(g.Grupo);
    g.ComboTomador->setObjectName(Nome + u"Tomador"_s);
    g.Tomador = new TConfiguradorComboPesquisaPessoa(g.ComboTomador);
    g.Tomador->SetDisplayEmpty(TextoVazio);
    linha->addRow(u"Emitir nota fiscal para:"_s, g.ComboTomador);
    v->addLayout(linha);
    return g;
}

void TFormRegraNotaFiscalMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    // A module of another class gives null here, and then carregarRegistro and the rule's part of
    // BeforePost do nothing.
    FRegra = qobject_cast<TDmRegraNotaFiscal*>(ADataModule);
    // The binding is created once; a second call finds the existing one and adds no other.
    if (FRegra && !TDataBinding::De(EditDescricao))
        new TDataBinding(EditDescricao, DataSource(), FRegra->DESCRICAO->FieldName());
}

void TFormRegraNotaFiscalMan::AtualizarCamposDisponiveis()
{
    const TGrupoTomador* grupos[] = {&GrupoPagante, &GrupoFornecedor, &GrupoRepresentante};
    // Revenues and deductions are handled apart: a field ticked among the revenues of one taker
    // blocks nothing among the deductions.
    for (auto lista : {&TGrupoTomador::Receitas, &TGrupoTomador::Descontos}) {
        // Each list shows unavailable what the other two lists hold.
        QStringList marcados[3];
        for (int i = 0; i < 3; ++i)
            marcados[i] = (grupos[i]->*lista)->SelecionadosLista();
        // The remainders pick the other two groups: for i = 1 they are 2 and 0, for i = 2 they are
        // 0 and 1. The ticks of all three were gathered before, so the first update cannot affect
        // the input of the next.
        for (int i = 0; i < 3; ++i)
            (grupos[i]->*lista)->SetCamposNaoAcessiveis(marcados[(i + 1) % 3] + marcados[(i + 2) % 3]);
    }
}

void TFormRegraNotaFiscalMan::preencherFornecedores()
{
    // The list is emptied completely, so no supplier of the product chosen before remains.
    FFornecedores->CancelUpdates();
    FFornecedores->Close();
    FFornecedores->OpenEmpty();
    const QVariant produto = ComboProduto->Value();
    // Without a product every supplier of the lookup is offered; with one, only those found in its
    // supplies. A supplier with three supplies of the product still shows once.
    if (regraVazio(produto)) {
        regraCopiarPessoas(*FFornecedores, *FProdutos->cdsFornecedoresLookup, u"FORNECEDOR_ID"_s);
    } else {
        if (!FFornecimentos->Active())
            FFornecimentos->Open();
        for (FFornecimentos->First(); !FFornecimentos->Eof(); FFornecimentos->Next())
            if (FFornecimentos->FieldByName(u"PRODUTO_ID"_s).AsString().trimmed() == produto.toString().trimmed())
                regraAdicionarPessoa(*FFornecedores, FFornecimentos->FieldByName(u"FORNECEDOR_ID"_s).AsString(),
                                     FFornecimentos->FieldByName(u"FORNECEDOR_NOME"_s).AsString());
    }
    ComboFornecedor->Recarregar();
}

void TFormRegraNotaFiscalMan::preencherRepresentantes()
{
    descartarNenhum();
    FRepresentantes->Close();
    FRepresentantes->OpenEmpty();
    const QVariant produto = ComboProduto->Value();
    const QVariant fornecedor = ComboFornecedor->Value();
    // Both keys are needed to narrow the list. A supplier chosen without a product still leaves
    // all representatives on offer.
    if (regraVazio(produto) || regraVazio(fornecedor)) {
        regraCopiarPessoas(*FRepresentantes, *FProdutos->cdsRepresentantesLookup, u"REPRESENTANTE_ID"_s);
    } else {
        if (!FFornecimentos->Active())
            FFornecimentos->Open();
        for (FFornecimentos->First(); !FFornecimentos->Eof(); FFornecimentos->Next())
            if (FFornecimentos->FieldByName(u"PRODUTO_ID"_s).AsString().trimmed() == produto.toString().trimmed() &&
                FFornecimentos->FieldByName(u"FORNECEDOR_ID"_s).AsString().trimmed() == fornecedor.toString().trimmed())
                regraAdicionarPessoa(*FRepresentantes, FFornecimentos->FieldByName(u"REPRESENTANTE_ID"_s).AsString(),
                                     FFornecimentos->FieldByName(u"REPRESENTANTE_NOME"_s).AsString());
    }
    // What the lists hold so far is theirs; only the "[ Nenhum ]" row is pending.
    FRepresentantes->MergeChangeLog();
    // Goes in after the merge, so that cancelling the pending changes later removes this row and
    // no other.
    inserirNenhum();
    ComboRepresentante->Recarregar();
}

// "[ Nenhum ]" is a row of the list, never of the register: kept as a pending insert and
// cancelled before it goes in again and when the editor closes.
void TFormRegraNotaFiscalMan::inserirNenhum()
{
    descartarNenhum();
    FRepresentantes->Append();
    FRepresentantes->Fields(0)->setAsString(TDmRegraNotaFiscal::TextoNenhum());
    FRepresentantes->Fields(1)->setAsString(TDmRegraNotaFiscal::TextoNenhum());
    FRepresentantes->Post();
}

// Cancels everything pending, not just one row. Rows that must survive have to be merged before
// this runs.
void TFormRegraNotaFiscalMan::descartarNenhum()
{
    if (FRepresentantes->Active())
        FRepresentantes->CancelUpdates();
}

void TFormRegraNotaFiscalMan::ProdutoAlterado()
{
    // Clearing the combos would otherwise start FornecedorAlterado and RepresentanteAlterado
    // halfway through. The values are cleared before the refills because preencherRepresentantes
    // reads the supplier combo.
    FCarregando = true;
    ComboFornecedor->setValue(QVariant());
    ComboRepresentante->setValue(QVariant());
    FCarregando = false;
    preencherFornecedores();
    preencherRepresentantes();
    // Called by hand because the handler was silenced: if "[ Nenhum ]" was chosen before, the
    // representative's group has to show again.
    RepresentanteAlterado();
}

void TFormRegraNotaFiscalMan::FornecedorAlterado()
{
    // Without a product the representative list does not depend on the supplier, so the list and
    // the choice made in it stay.
    if (regraVazio(ComboProduto->Value()))
        return;
    FCarregando = true;
    ComboRepresentante->setValue(QVariant());
    FCarregando = false;
    preencherRepresentantes();
    RepresentanteAlterado();
}

void TFormRegraNotaFiscalMan::RepresentanteAlterado()
{
    const bool nenhum = ComboRepresentante->Value().toString() == TDmRegraNotaFiscal::TextoNenhum();
    GrupoRepresentante.Grupo->setVisible(!nenhum);
    // The ticks of a hidden group would go on blocking their fields for the other two takers. They
    // are cleared, and the recalculation releases them.
    if (nenhum) {
        GrupoRepresentante.Receitas->Clear();
        GrupoRepresentante.Descontos->Clear();
        AtualizarCamposDisponiveis();
    }
}

void TFormRegraNotaFiscalMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    carregarRegistro(true);
}

void TFormRegraNotaFiscalMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    carregarRegistro(false);
}

void TFormRegraNotaFiscalMan::carregarRegistro(bool Inserindo)
{
    if (!FRegra)
        return;
    TDmRegraNotaFiscal& r = *FRegra;
    // Stays on until every value is set. The order below matters: each list is filled from the
    // combos before it, so product, supplier and representative are set in that sequence.
    FCarregando = true;
    const QString produto = Inserindo ? QString() : r.PRODUTO_ID->AsString().trimmed();
    // An inactive product of the rule stays offered.
    if (!produto.isEmpty())
        FProdutos->AdicionarProdutoInativoLookup(produto);
    ComboProduto->Recarregar();
    ComboProduto->setValue(produto.isEmpty() ? QVariant() : QVariant(produto));
    preencherFornecedores();
    const QString fornecedor = Inserindo ? QString() : r.FORNECEDOR_ID->AsString().trimmed();
    if (!fornecedor.isEmpty()) {
        // The stored supplier may no longer be among the supplies of the product. It is added so
        // that the combo can still show it; if it is already listed, nothing changes.
        regraAdicionarPessoa(*FFornecedores, fornecedor, r.FORNECEDOR_NOME->AsString());
        ComboFornecedor->Recarregar();
    }
    ComboFornecedor->setValue(fornecedor.isEmpty() ? QVariant() : QVariant(fornecedor));
    preencherRepresentantes();
    const QString representante = Inserindo ? QString() : r.REPRESENTANTE_ID->AsString().trimmed();
    if (!representante.isEmpty()) {
        // The "[ Nenhum ]" row must be out before the merge, or it would become a permanent row
        // that descartarNenhum can no longer remove. Once the stored representative is merged, the
        // row goes in again as the only pending change.
        descartarNenhum();
        regraAdicionarPessoa(*FRepresentantes, representante, r.REPRESENTANTE_NOME->AsString());
        FRepresentantes->MergeChangeLog();
        inserirNenhum();
        ComboRepresentante->Recarregar();
        ComboRepresentante->setValue(representante);
    } else if (!Inserindo && !r.EXISTE_REPRESENTANTE->AsBoolean()) {
        // The key is empty and the flag says there is no representative. With the flag true the
        // empty key means all of them, and the combo is left without a value.
        ComboRepresentante->setValue(TDmRegraNotaFiscal::TextoNenhum());
    } else {
        ComboRepresentante->setValue(QVariant());
    }
    Pagante->SetPessoaID(Inserindo ? QString() : r.PAGANTE_ID->AsString().trimmed());
    // Pairs each group with the field of its stored part and the field of its fixed taker, so one
    // loop loads all three.
    const std::pair<TGrupoTomador*, std::pair<TField*, TField*>> partes[] = {
        {&GrupoPagante, {r.REGRA_PAGANTE, r.PAGANTE_TOMADOR_ID}},
        {&GrupoFornecedor, {r.REGRA_FORNECEDOR, r.FORNECEDOR_TOMADOR_ID}},
        {&GrupoRepresentante, {r.REGRA_REPRESENTANTE, r.REPRESENTANTE_TOMADOR_ID}},
    };
    for (const auto& [grupo, campos] : partes) {
        grupo->Receitas->Clear();
        grupo->Descontos->Clear();
        grupo->Tomador->SetPessoaID(Inserindo ? QString() : campos.second->AsString().trimmed());
        // A new rule starts with both lists cleared and no fixed taker; there is no stored part to
        // tick.
        if (Inserindo)
            continue;
        // Each list ticks, of the whole stored part, the fields it offers.
        grupo->Receitas->SetSelecionados(campos.first->AsString());
        grupo->Descontos->SetSelecionados(campos.first->AsString());
    }
    FCarregando = false;
    // Runs after all three groups are loaded, since the blocked fields depend on the complete set
    // of ticks. RepresentanteAlterado follows because the combo's own signal was silenced during
    // the load.
    AtualizarCamposDisponiveis();
    RepresentanteAlterado();
    LabelCadastradoPor->setText(r.CADASTRADO_POR_NOME->AsString());
    // The creation date has its place hidden for a new rule and for a record without a date.
    LayoutItemCadastradoEm->setVisible(!Inserindo && !r.CADASTRADO_EM->IsNull());
    LabelCadastradoEm->setText(r.CADASTRADO_EM->IsNull() ? QString()
                                                         : r.CADASTRADO_EM->AsDateTime().toString(u"dd/MM/yyyy hh:mm"_s));
}

// An empty combo is stored as a null key with the "all" text as name, so the name field is filled
// in both cases.
void TFormRegraNotaFiscalMan::gravarChave(TLookupComboBox* Combo, TField* ID, TField* Nome)
{
    const QVariant valor = Combo->Value();
    if (regraVazio(valor)) {
        ID->Clear();
        Nome->setAsString(TDmRegraNotaFiscal::TextoTodos());
    } else {
        ID->setAsString(valor.toString());
        Nome->setAsString(Combo->currentText());
    }
}

// Unlike gravarChave, an empty person clears the name too. An optional taker that was not chosen
// leaves both fields null.
void TFormRegraNotaFiscalMan::gravarPessoa(TConfiguradorComboPesquisaPessoa* Pessoa, TField* ID, TField* Nome)
{
    const QString id = Pessoa->PessoaID();
    if (id.isEmpty()) {
        ID->Clear();
        Nome->Clear();
    } else {
        ID->setAsString(id);
        Nome->setAsString(Pessoa->Combo()->currentText());
    }
}

void TFormRegraNotaFiscalMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    if (!FRegra)
        return;
    TDmRegraNotaFiscal& r = *FRegra;
    gravarChave(ComboProduto, r.PRODUTO_ID, r.PRODUTO_NOME);
    gravarChave(ComboFornecedor, r.FORNECEDOR_ID, r.FORNECEDOR_NOME);
    const QString representante = ComboRepresentante->Value().toString();
    const bool nenhum = representante == TDmRegraNotaFiscal::TextoNenhum();
    // Both cases without a person share the null key and differ in the name and in the flag
    // written below.
    if (nenhum || regraVazio(representante)) {
        // "[ Nenhum ]" is a choice of the list, never a person: the key stays empty.
        r.REPRESENTANTE_ID->Clear();
        r.REPRESENTANTE_NOME->setAsString(nenhum ? TDmRegraNotaFiscal::TextoNenhum() : TDmRegraNotaFiscal::TextoTodos());
    } else {
        r.REPRESENTANTE_ID->setAsString(representante);
        r.REPRESENTANTE_NOME->setAsString(ComboRepresentante->currentText());
    }
    // carregarRegistro reads this flag back to choose between "[ Nenhum ]" and an empty combo when
    // the key is null.
    r.EXISTE_REPRESENTANTE->setAsBoolean(!nenhum);
    gravarPessoa(Pagante, r.PAGANTE_ID, r.PAGANTE_NOME);
    // gravarPessoa has just cleared the name. The payer is part of the rule's key, so here no
    // choice reads as "all", as with product and supplier.
    if (r.PAGANTE_ID->IsNull())
        r.PAGANTE_NOME->setAsString(TDmRegraNotaFiscal::TextoTodos());
    gravarPessoa(GrupoPagante.Tomador, r.PAGANTE_TOMADOR_ID, r.PAGANTE_TOMADOR_NOME);
    gravarPessoa(GrupoFornecedor.Tomador, r.FORNECEDOR_TOMADOR_ID, r.FORNECEDOR_TOMADOR_NOME);
    gravarPessoa(GrupoRepresentante.Tomador, r.REPRESENTANTE_TOMADOR_ID, r.REPRESENTANTE_TOMADOR_NOME);
    // Joins a group's two lists into the one text that is stored. The last argument is false for
    // the payer and true for supplier and representative.
    const auto parte = [](const TGrupoTomador& g, bool automaticos) {
        return TDmRegraNotaFiscal::MontarRegra(g.Receitas->SelecionadosLista(), g.Descontos->SelecionadosLista(), automaticos);
    };
    // A part without text is stored as null, not as an empty string.
    const auto gravar = [](TField* campo, const QString& texto) {
        if (texto.isEmpty())
            campo->Clear();
        else
            campo->setAsString(texto);
    };
    gravar(r.REGRA_PAGANTE, parte(GrupoPagante, false));
    gravar(r.REGRA_FORNECEDOR, parte(GrupoFornecedor, true));
    gravar(r.REGRA_REPRESENTANTE, parte(GrupoRepresentante, true));
}

void TFormRegraNotaFiscalMan::closeEvent(QCloseEvent* event)
{
    // Cancelled first, so the closing steps of the base class run with no pending row left in the
    // list.
    descartarNenhum();
    TFormBaseEditDx::closeEvent(event);
}
