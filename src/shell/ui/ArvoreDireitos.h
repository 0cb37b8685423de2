#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class TModuleManager;

// The rights tree of the group editor: categories of the menus, under them the modules that
// need a permission and under each module the lines of its permission set, sorted by text. A
// module node carries the module's id, a permission node its line ("id=caption"); categories
// carry nothing. A node is checked or unchecked through its check state (categories start
// without one).
class TArvoreDireitos
{
public:
    TArvoreDireitos() = delete;

    // The tree of the registered modules, built afresh.
    static void MontarArvoreDireitos(QTreeWidget& Tree, const TModuleManager& Modulos);
    // The first 36 characters of the node's data: the module or permission id; empty for a category.
    static QString IDDoNo(const QTreeWidgetItem& No);
    // A root node with exactly that text; null when none.
    static QTreeWidgetItem* NoPorTexto(const QTreeWidget& Tree, const QString& Texto);
    // Full access checks every node; otherwise each node with an id is checked when the group
    // holds that right (Localizar) and unchecked when not.
    static void MarcarDireitos(QTreeWidget& Tree, bool AcessoTotal, const std::function<bool(const QString& ID)>& Localizar);
    // Every node, categories included, checked.
    static void MarcarTodosDireitos(QTreeWidget& Tree);
    // The user's toggle: a node checked also checks its module; unchecked leaves the module as
    // it is; the node's children take its new state.
    static void AlternarNo(QTreeWidgetItem& No);
    // The ids of the checked nodes, in the tree's order, each once.
    static QStringList DireitosMarcados(const QTreeWidget& Tree);
    static bool Marcado(const QTreeWidgetItem& No);
    // The node whose check box (state image) is under the point of the tree's viewport; null elsewhere.
    static QTreeWidgetItem* NoNaCaixa(const QTreeWidget& Tree, const QPoint& Ponto);

private:
    static void definir(QTreeWidgetItem& No, bool Marcado);
};
