/*
 * Lets the user pick a category while leaving out the one passed as the item to hide.
 * PrepararItens narrows the frame's list, ValidarEntradas demands a choice, and ItemID and
 * ItemNome return it through their reference parameters.
 */
#include "finance/ui/FormSelecaoUnificadorCategoriaFinanceiro.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFormSelecaoUnificadorCategoriaFinanceiro::TFormSelecaoUnificadorCategoriaFinanceiro(QWidget* parent)
    : TFormSelecaoBase(parent)
{
    setObjectName(u"FormSelecaoUnificadorCategoriaFinanceiro"_s);
    setWindowTitle(u"Selecione uma categoria"_s);
    FFrame = new TFrameCategoriaSelecao(TabDetalhes());
    FFrame->setMinimumWidth(Escalar(320));
    FFrame->ButtonEditar()->hide();
    LayoutDetalhes()->addRow(u"Categoria:"_s, FFrame);
    resize(Escalar(430), Escalar(125));
}

void TFormSelecaoUnificadorCategoriaFinanceiro::PrepararItens()
{
    const QString oculta = ItemOcultarID();
    // With nothing to hide there is no kind to match either, so the list stays as it is.
    if (oculta.isEmpty())
        return;
    // The merged category's kind, read before it is hidden from the copy.
    TDmCategoriaFinanceiro* categorias = FFrame->Categoria();
    // The filter is lifted so that Locate can also find a record it hides, then restored to its
    // earlier state before the frame applies its own restrictions.
    const bool filtrado = categorias->cds->Filtered();
    categorias->cds->setFiltered(false);
    const bool achou = categorias->cds->Locate(u"CATEGORIA_FINANCEIRO_ID"_s, oculta);
    const QString tipo = achou ? categorias->TIPO->AsString() : QString();
    categorias->cds->setFiltered(filtrado);
    // If the category is not found or has another kind, the list is not narrowed by kind, but the
    // category is still hidden.
    if (tipo == u"R"_s || tipo == u"D"_s)
        FFrame->FiltrarTipo(tipo);
    FFrame->OcultarCategoria(oculta);
}

void TFormSelecaoUnificadorCategoriaFinanceiro::ItemID(QString& AID) { AID = FFrame->CategoriaID(); }

void TFormSelecaoUnificadorCategoriaFinanceiro::ItemNome(QString& ANome) { ANome = FFrame->CategoriaNome(); }

void TFormSelecaoUnificadorCategoriaFinanceiro::ValidarEntradas()
{
    TFormSelecaoBase::ValidarEntradas();
    if (FFrame->CategoriaID().isEmpty())
        throw EValidationError(u"Por favor selecione uma categoria."_s, FFrame->ComboCategoria());
}
