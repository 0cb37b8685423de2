/*
 * Offers the supplies of one product, less the one being removed, and hands back the chosen one.
 * The constructor stores the ids and builds an empty combo; the first show loads the supplies of
 * FProdutoID and connects them to it. ValidarEntradas refuses an empty choice, and ID and Nome
 * read the result from the combo.
 */
#include "registers/ui/FormSelecaoFornecedor.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/FornecedorDataClient.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

TFormSelecaoFornecedor::TFormSelecaoFornecedor(const QString& ProdutoID, QWidget* parent, const QString& FornecedorDescricao,
                                               const QString& FornecedorID)
    : TFormBaseDialog(parent), FProdutoID(ProdutoID), FFornecedorID(FornecedorID), FFornecedorDescricao(FornecedorDescricao)
{
    setWindowTitle(u"Mover os cadastros vinculados ao fornecedor atual para"_s);
    FFornecedores = TCustomDM::Criar<TDmFornecedorClient>(this);
    FCombo = new TLookupComboBox(TabDetalhes());
    FCombo->setObjectName(u"ComboFornecedor"_s);
    FCombo->setMinimumWidth(Escalar(360));
    LayoutDetalhes()->addRow(u"Fornecedor:"_s, FCombo);
    resize(Escalar(520), Escalar(110));
}

void TFormSelecaoFornecedor::CarregarFornecedores()
{
    FFornecedores->cdsFornecedor->GetRecordsByField(FFornecedores->PRODUTO_ID, FProdutoID);
    // Works on the records just fetched, so it must follow the load; it precedes Recarregar so
    // that the combo doesn't offer a supply as its own merge target.
    FFornecedores->RemoverFornecedorASerExcluido(FFornecedorID, FFornecedorDescricao);
    TLookupComboBoxProperties& p = FCombo->Properties();
    p.ListSource = FFornecedores->cdsFornecedor;
    p.KeyFieldName = u"FORNECIMENTO_ID"_s;
    p.ListFieldNames = {u"NOME"_s, u"DESCRICAO"_s};
    p.EditableList = false;
    p.CaseInsensitiveSearch = true;
    p.DropDownAutoSize = true;
    p.SortColumn = 0;
    FCombo->Recarregar();
    FCarregado = true;
}

void TFormSelecaoFornecedor::showEvent(QShowEvent* event)
{
    // CarregarFornecedores is public and may have run before the show; the flag then spares a
    // second load.
    if (!FCarregado)
        CarregarFornecedores();
    TFormBaseDialog::showEvent(event);
}

// A null or blank value comes out as an empty string, which ValidarEntradas takes as no choice.
QString TFormSelecaoFornecedor::ID() const { return FCombo->Value().toString().trimmed(); }

QString TFormSelecaoFornecedor::Nome() const { return FCombo->currentText(); }

void TFormSelecaoFornecedor::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (ID().isEmpty())
        throw EValidationError(u"Selecione um fornecedor."_s, FCombo);
}
