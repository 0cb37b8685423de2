/*
 * Filters the category dataset through a lambda that reads this object's criteria for each record.
 * The setters and Filtrar store a changed value and call reaplicar, which makes the dataset test
 * its rows again; an empty criterion restricts nothing. The constructor installs the lambda
 * without switching filtering on, so the first change does that.
 */
#include "finance/ui/FiltroSelecaoDeCategorias.h"

#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "platform/Field.h"

#include <QLocale>

TFiltroSelecaoDeCategorias::TFiltroSelecaoDeCategorias(TDmCategoriaFinanceiro* Categoria, QObject* owner)
    : QObject(owner), FCategoria(Categoria)
{
    Q_ASSERT_X(FCategoria, "TFiltroSelecaoDeCategorias", "a category module");
    // OnFilterRecord is overwritten just below, so a filter set earlier would be lost.
    Q_ASSERT_X(!FCategoria->cds->OnFilterRecord, "TFiltroSelecaoDeCategorias", "the categories are filtered already");
    FCategoria->cds->OnFilterRecord = [this](TDataSet&, bool& accept) {
        if (!FCategoriaOcultaID.isEmpty() && FCategoria->CATEGORIA_FINANCEIRO_ID->AsString() == FCategoriaOcultaID) {
            accept = false;
            return;
        }
        if (!FTipo.isEmpty() && FCategoria->TIPO->AsString() != FTipo) {
            accept = false;
            return;
        }
        // FTexto is already normalised, so only the description is converted here: searching "
        // ÁGUA " stores "agua", which is found in "Conta de Água".
        accept = FTexto.isEmpty() || Normalizar(FCategoria->DESCRICAO->AsString()).contains(FTexto);
    };
}

TFiltroSelecaoDeCategorias::~TFiltroSelecaoDeCategorias()
{
    // The lambda captures this, so it must leave the dataset before the object is gone. FCategoria
    // is null if the module died first.
    if (FCategoria && FCategoria->cds)
        FCategoria->cds->OnFilterRecord = nullptr;
}

QString TFiltroSelecaoDeCategorias::Normalizar(const QString& Texto)
{
    return QLocale().toLower(TStringUtils::RemoverCaracteresEspeciais(Texto).trimmed());
}

void TFiltroSelecaoDeCategorias::Filtrar(const QString& Texto)
{
    const QString texto = Normalizar(Texto);
    if (texto == FTexto)
        return;
    FTexto = texto;
    reaplicar();
}

void TFiltroSelecaoDeCategorias::LimparFiltro() { Filtrar(QString()); }

void TFiltroSelecaoDeCategorias::SetTipo(const QString& Value)
{
    if (Value == FTipo)
        return;
    FTipo = Value;
    reaplicar();
}

void TFiltroSelecaoDeCategorias::SetCategoriaOcultaID(const QString& Value)
{
    if (Value == FCategoriaOcultaID)
        return;
    FCategoriaOcultaID = Value;
    reaplicar();
}

void TFiltroSelecaoDeCategorias::reaplicar()
{
    TQueryDataSet* ds = FCategoria->cds;
    ds->setFiltered(false);
    ds->setFiltered(true);
}
