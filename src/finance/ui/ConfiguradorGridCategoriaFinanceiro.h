#pragma once

#include <QObject>
#include <QString>

class TDmCategoriaFinanceiro;
class TGridColumn;
class TGridStyle;
class TGridTableView;

// Lays out a grid view of finance categories: grouped by category group (and first by kind with
// ExibirTipo), group rows captioned with the kind's name or the group's name, and rows and groups
// painted in the kind's colour (expenses red). Owned by the view; configures at once and again on
// Configurar (after the list re-arranges its columns).
class TConfiguradorGridCategoriaFinanceiro : public QObject
{
    Q_OBJECT

public:
    TConfiguradorGridCategoriaFinanceiro(TGridTableView* GridView, bool ExibirTipo, TDmCategoriaFinanceiro* Categoria);

    void Configurar();
    // The style of a kind: red for "D", the default one for "R", none for anything else.
    static const TGridStyle* EstiloDoTipo(const QString& Tipo);
    // The caption of a group by kind and group ("D;Aluguel" -> "Aluguel").
    static QString TextoGrupo(const QString& TipoGrupoDescricao);

    TGridColumn* ColunaTipo() const { return FColunaTipo; }
    TGridColumn* ColunaGrupo() const { return FColunaGrupo; }
    TGridColumn* ColunaTipoGrupo() const { return FColunaTipoGrupo; }
    TGridColumn* ColunaDescricao() const { return FColunaDescricao; }

private:
    TGridTableView* FGridView;
    TDmCategoriaFinanceiro* FCategoria;
    bool FExibirTipo;
    TGridColumn* FColunaTipo = nullptr;
    TGridColumn* FColunaGrupo = nullptr;
    TGridColumn* FColunaTipoGrupo = nullptr;
    TGridColumn* FColunaDescricao = nullptr;
};
