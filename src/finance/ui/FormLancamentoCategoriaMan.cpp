/*
 * Edits a single category line of a financial entry on the dataset handed over through
 * SetDataModule, which has to run before editing starts. Starting an insert or an edit calls
 * mostrarCategoria, and the FSeletor it sets steers the rest: with the picker shown, validation
 * covers it and the pick is written just before the post; with the label shown, the category is
 * left alone. Description and value travel through data bindings instead.
 */
#include "finance/ui/FormLancamentoCategoriaMan.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormLancamentoCategoriaMan::TFormLancamentoCategoriaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormLancamentoCategoriaMan"_s);
    setWindowTitle(u"Categoria"_s);
    SetMostrarExcluirRestaurar(false);
    QWidget* area = dxLayoutControlDetalhes();
    FEditDescricao = new QLineEdit(area);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    FEditValor = new TCurrencyEdit(area);
    FEditValor->setObjectName(u"EditValor"_s);
    FEditValor->setFormato(TFormatoNumero::Moeda());
    auto* categoria = new QWidget(area);
    auto* linha = new QHBoxLayout(categoria);
    linha->setContentsMargins(0, 0, 0, 0);
    FLabelCategoria = new QLabel(categoria);
    FLabelCategoria->setObjectName(u"LabelCategoria"_s);
    QFont negrito = FLabelCategoria->font();
    negrito.setBold(true);
    FLabelCategoria->setFont(negrito);
    FFrameCategoria = new TFrameCategoriaSelecao(categoria);
    linha->addWidget(FLabelCategoria, 1);
    linha->addWidget(FFrameCategoria, 1);
    FFrameCategoria->hide();
    LayoutDetalhes()->addRow(u"Categoria:"_s, categoria);
    LayoutDetalhes()->addRow(u"&Descrição:"_s, FEditDescricao);
    LayoutDetalhes()->addRow(u"&Valor:"_s, FEditValor);
    resize(420, 170);
}

void TFormLancamentoCategoriaMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    FCategorias = qobject_cast<TDmFinanceiroCategoriaClient*>(ADataModule);
    Q_ASSERT_X(FCategorias, "TFormLancamentoCategoriaMan", "the category lines of an entry");
    // The binding on FEditDescricao stands for both, so a repeated call does not bind the editors
    // twice.
    if (!TDataBinding::De(FEditDescricao)) {
        new TDataBinding(FEditDescricao, DataSource(), FCategorias->DESCRICAO->FieldName());
        new TDataBinding(FEditValor, DataSource(), FCategorias->VALOR->FieldName());
    }
}

bool TFormLancamentoCategoriaMan::SeletorVisivel() const { return FSeletor; }

void TFormLancamentoCategoriaMan::mostrarCategoria()
{
    // The entry editor adds the line (insert state) with its category before opening this one.
    FSeletor = DataSet()->State() != TDataSetState::dsInsert;
    FLabelCategoria->setVisible(!FSeletor);
    FFrameCategoria->setVisible(FSeletor);
    if (FSeletor) {
        const QString tipo = FCategorias->TIPO->AsString();
        // Only R and D narrow the picker; with another TIPO no filter is applied.
        if (tipo == u"R"_s || tipo == u"D"_s)
            FFrameCategoria->FiltrarTipo(tipo);
        FFrameCategoria->SetCategoriaID(FCategorias->CATEGORIA_FINANCEIRO_ID->AsString());
    } else {
        FLabelCategoria->setText(FCategorias->CATEGORIA_NOME->AsString());
    }
}

void TFormLancamentoCategoriaMan::IniciarEdicao()
{
    // The base class goes first, because mostrarCategoria reads the dataset state to choose
    // between label and picker.
    TFormBaseEditDx::IniciarEdicao();
    mostrarCategoria();
}

void TFormLancamentoCategoriaMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    mostrarCategoria();
}

void TFormLancamentoCategoriaMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    if (FSeletor)
        FFrameCategoria->Validar();
}

void TFormLancamentoCategoriaMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    // The picker has no data binding here, so its choice is copied over by hand. Confirming a line
    // with its category unchanged skips the replacement; going from 12 to 15 calls it with 15.
    if (FSeletor && FFrameCategoria->CategoriaID() != FCategorias->CATEGORIA_FINANCEIRO_ID->AsString())
        FCategorias->SubstituirCategoriaID(FFrameCategoria->CategoriaID());
}
