/*
 * Declares the forms that edit one product of a sale, in two branches: kinds that carry passengers
 * derive from TFormProdutoVendaComPaxMan, and the rest from TFormBaseProdutoVendaMan through
 * TFormProdutoVendaSemPaxMan. The bases drive the work through virtual methods, and each class
 * overrides just those where its product differs. The row pointers are public members filled by
 * the constructors. The produtovenda functions are the shared tools for making, locating and
 * renaming rows.
 */
#pragma once

#include "sales/ui/FormProdutoVendaComPaxMan.h"

class TEditItem;
class TVerticalGrid;
class TVerticalGridRow;

// The product forms by type: each renames rows to its product's vocabulary, adds the rows its
// product needs, chooses the passenger editor and view and adds its own checks.

class TFormProdutoVendaHospedagem : public TFormProdutoVendaComPaxMan
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the form be created from its meta-object with only a parent, so the
    // signature has to stay callable that way.
    Q_INVOKABLE explicit TFormProdutoVendaHospedagem(QWidget* parent = nullptr);

    // These titles repeat the captions that the constructor gives to the rows; change both
    // together.
    QString TituloDataInicio() const override { return QStringLiteral("Check-in"); }
    QString TituloDataFim() const override { return QStringLiteral("Check-out"); }
    QString TituloFornecedor() const override { return QStringLiteral("Hotel"); }
    const QMetaObject* ClassePassageiroMan() const override;

    // Null until the constructor fills them. The grids create the rows, and this class does not
    // delete them.
    TVerticalGridRow *Espacador2 = nullptr, *EditDiarias = nullptr, *EditDestino = nullptr, *EditTipoAcomodacao = nullptr,
                     *EditCategoriaQuarto = nullptr, *EditRegime = nullptr;

protected:
    void PrepararTipo() override;
    // Shows the inherited spacer together with Espacador2.
    void AjustarEspacador() override;
};

class TFormProdutoVendaLocacaoVeiculos : public TFormProdutoVendaComPaxMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaLocacaoVeiculos(QWidget* parent = nullptr);

    // Only the dates have their own words here; the supplier's title is the inherited one, since
    // the constructor does not rename that row.
    QString TituloDataInicio() const override { return QStringLiteral("Retirada"); }
    QString TituloDataFim() const override { return QStringLiteral("Devolução"); }
    const QMetaObject* ClassePassageiroMan() const override;

    TVerticalGridRow *Espacador2 = nullptr, *EditDiarias = nullptr, *EditDestino = nullptr, *EditCategoriaVeiculo = nullptr,
                     *EditLocalRetirada = nullptr, *EditLocalDevolucao = nullptr;

protected:
    void PrepararTipo() override;
    void AjustarEspacador() override;
};

class TFormProdutoVendaCruzeiro : public TFormProdutoVendaComPaxMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaCruzeiro(QWidget* parent = nullptr);

    QString TituloDataInicio() const override { return QStringLiteral("Embarque"); }
    QString TituloDataFim() const override { return QStringLiteral("Retorno"); }
    const QMetaObject* ClassePassageiroMan() const override;
    // Chooses the passenger view by name; the other forms declared here keep the inherited name.
    QString NomeViewPassageiros() const override { return QStringLiteral("Cruzeiro"); }

    TVerticalGridRow *EditDestino = nullptr, *EditDestinoNavio = nullptr, *EditAcomodacao = nullptr,
                     *EditNumeroCabine = nullptr, *EditTipoCabine = nullptr, *EditCategoriaCabine = nullptr,
                     *EditRegime = nullptr, *EditNavio = nullptr;

protected:
    void PrepararTipo() override;
    // Adds a required ship name to the inherited checks.
    void ValidarEntradas() override;
};

class TFormProdutoVendaPacote : public TFormProdutoVendaComPaxMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaPacote(QWidget* parent = nullptr);

    const QMetaObject* ClassePassageiroMan() const override;

    // EditNomePacote and EditTransporte sit in the included-services grid, EditDestino in the
    // product grid.
    TVerticalGridRow *EditDestino = nullptr, *EditNomePacote = nullptr, *EditTransporte = nullptr;

protected:
    void PrepararTipo() override;
    // Adds the sale's destination check and a required package name.
    void ValidarEntradas() override;
};

class TFormProdutoVendaSeguroViagem : public TFormProdutoVendaComPaxMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaSeguroViagem(QWidget* parent = nullptr);

    // The one row this form adds; it overrides neither the passenger editor nor the date titles.
    TVerticalGridRow* EditDestino = nullptr;

protected:
    void PrepararTipo() override;
    void ValidarEntradas() override;
};

class TFormProdutoVendaOutros : public TFormProdutoVendaComPaxMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaOutros(QWidget* parent = nullptr);

    TVerticalGridRow* EditDestino = nullptr;

protected:
    void PrepararTipo() override;
};

// Lines without passengers: quantity, unit value and taxes.
class TFormProdutoVendaSemPaxMan : public TFormBaseProdutoVendaMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaSemPaxMan(QWidget* parent = nullptr);

    // The first four form a group in the included-services grid; EditTaxaServicoOculta belongs to
    // the agency's values.
    TVerticalGridRow *CategoriaProduto = nullptr, *EditQuantidade = nullptr, *EditValorUnitario = nullptr,
                     *EditTaxas = nullptr, *EditTaxaServicoOculta = nullptr;

protected:
    void PrepararTipo() override;
};

// A product sold through the tour operator's own stores: a receipt number, sale-currency values.
class TFormProdutoVendaCVC : public TFormProdutoVendaSemPaxMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoVendaCVC(QWidget* parent = nullptr);
    // Shows again two rows that PrepararTipo hides.
    ~TFormProdutoVendaCVC() override;

    TVerticalGridRow* EditNomePacote = nullptr;

protected:
    // Calls the inherited version and then hides the origin-currency column.
    void PrepararTipo() override;
    void ValidarEntradas() override;
    void AjustarEspacador() override;

private:
    bool FPreparadoCVC = false;
};

namespace produtovenda {
// The row made after the given one in its grid (or category).
TVerticalGridRow* Linha(TVerticalGrid* Grade, TVerticalGridRow* Categoria, const char* Nome, const QString& Caption,
                        const QString& Campo, TEditItem* Item = nullptr, bool SomenteLeitura = false);
// The place of a row among its siblings.
int Indice(const TVerticalGridRow* Linha);
// Changes the caption of the row and of all its cells; the bound fields stay the same.
void Renomear(TVerticalGridRow* Linha, const QString& Caption);
} // namespace produtovenda
