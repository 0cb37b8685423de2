#pragma once

#include "forms/GridFilterCriterion.h"

#include <QObject>
#include <QVariant>

#include <functional>

class TGridColumn;
class TGridTableView;

// Hides the records of a view by one fixed condition (deleted attachments: "Excluído" equal to
// false) that the user may lift: the condition shows in the view's filter as "Não", and when the
// user empties the filter, OnStatusDoFiltro tells whether the records stay shown (true) or are
// hidden again (false). One per view: it takes the view's filter changes.
class TFiltroRegistrosGrid : public QObject
{
    Q_OBJECT

public:
    // Raises EAssertionFailed when the view's filter already follows another record filter.
    TFiltroRegistrosGrid(QObject* AOwner, TGridTableView* View, TGridColumn* Coluna, const QVariant& Valor,
                         TGridFilterOperator Filtro);
    ~TFiltroRegistrosGrid() override;

    // Every record.
    void Mostrar();
    // Only the records the condition lets through.
    void Ocultar();

    std::function<bool()> OnStatusDoFiltro;

    static constexpr const char* PropriedadeTratador = "zinvoFiltroRegistrosGrid";

private:
    void atualizar(bool ocultar);
    void filtroAlterado();

    TGridTableView* FGridView;
    TGridColumn* FColuna;
    QVariant FValorOculto;
    TGridFilterOperator FFiltro;
    bool FAtualizando = false;
    QMetaObject::Connection FConexao;
};
