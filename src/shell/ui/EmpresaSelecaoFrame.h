#pragma once

#include "forms/ui/Frame.h"
#include "shell/EmpresasPorUsuario.h"

#include <QStringList>

#include <memory>

class TClientDataSet;
class TField;
class TGrid;
class TGridColumn;
class TGridTableView;

// A check list of the companies in which the logged-in user holds a permission, headed by the
// row "[ Todas ]": checking it checks every company, unchecking a company unchecks it again.
class TFrameEmpresaSelecao : public TFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameEmpresaSelecao(QWidget* parent = nullptr);
    ~TFrameEmpresaSelecao() override;

    static QString TextoTodas() { return QStringLiteral("[ Todas ]"); }

    // The companies of the permission, those of EmpresasSelecionadas checked.
    void CarregarEmpresas(const QString& PermissaoID, const QStringList* EmpresasSelecionadas);
    void CarregarEmpresas(const QString& PermissaoID);
    // With "[ Todas ]" checked every company loaded; else the checked (or unchecked) rows, in order.
    QStringList Empresas(TStatusEmpresa StatusEmpresa) const;
    // The check of the current row as the user's click leaves it (the rules of "[ Todas ]").
    void DefinirDisponivel(bool Disponivel);

    TClientDataSet* cds() const { return FCds.get(); }
    TGrid* Grid() const { return FGrid; }
    TGridTableView* GridView() const { return FGridView; }
    TGridColumn* GridViewColumnDisponivel() const { return FColumnDisponivel; }
    const QStringList& EmpresasDisponiveis() const { return FEmpresasDisponiveis; }

protected:
    // The check column keeps its width; the company column takes the rest.
    void resizeEvent(QResizeEvent* event) override;

private:
    void PrepararLista();
    void disponivelAlterado();
    void acrescentar(bool disponivel, const QString& id, const QString& nome);

    std::unique_ptr<TClientDataSet> FCds;
    TField *FDisponivel, *FEmpresaID, *FEmpresaNome;
    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
    TGridColumn* FColumnDisponivel = nullptr;
    TGridColumn* FColumnEmpresa = nullptr;
    QStringList FEmpresasSelecionadas;
    QStringList FEmpresasDisponiveis;
    bool FAtualizando = false;
};
