/*
 * Builds a checkable tree of rights and translates between its check marks and a list of right
 * ids. The data stored under Qt::UserRole links the two: MontarArvoreDireitos writes it, and
 * IDDoNo reads the id back for marking, toggling and collecting. All state lives in the tree
 * itself, so it has to be built before it is marked or read.
 */
#include "shell/ui/ArvoreDireitos.h"

#include "shell/Module.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermission.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

void TArvoreDireitos::MontarArvoreDireitos(QTreeWidget& Tree, const TModuleManager& Modulos)
{
    Tree.setUpdatesEnabled(false);
    // Keeps slots connected to the tree from running for each node built; signals come back when
    // the function ends.
    const QSignalBlocker bloqueio(Tree);
    Tree.clear();
    for (int i = 0; i < Modulos.ModuleCount(); ++i) {
        const TModule* modulo = Modulos.GetModules(i);
        if (!modulo->RequirePermission())
            continue;
        // Looked up by the cleaned text, so modules whose categories come out equal share one
        // node.
        const QString categoria = RemoverPrimeiroEComercial(modulo->MenuCategory());
        QTreeWidgetItem* noCategoria = NoPorTexto(Tree, categoria);
        if (!noCategoria) {
            noCategoria = new QTreeWidgetItem(&Tree, QStringList{categoria});
            noCategoria->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        auto* noModulo = new QTreeWidgetItem(noCategoria, QStringList{RemoverPrimeiroEComercial(modulo->MenuCaption())});
        // Without Qt::ItemIsUserCheckable, Qt draws the box but doesn't toggle it on a click;
        // AlternarNo does the toggling.
        noModulo->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        noModulo->setData(0, Qt::UserRole, modulo->ID());
        noModulo->setCheckState(0, Qt::Unchecked);
        if (const auto* permissoes = dynamic_cast<const TModulePermission*>(modulo->ModulePermission()))
            for (const QString& linha : permissoes->Permissions()) {
                // Shows everything after the first "=", so "id=A=B" appears as "A=B", while the
                // whole line is kept as data.
                auto* no = new QTreeWidgetItem(noModulo, QStringList{linha.section(u'=', 1)});
                no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                no->setData(0, Qt::UserRole, linha);
                no->setCheckState(0, Qt::Unchecked);
            }
    }
    Tree.sortItems(0, Qt::AscendingOrder);
    Tree.setUpdatesEnabled(true);
}

QString TArvoreDireitos::IDDoNo(const QTreeWidgetItem& No)
{
    return No.data(0, Qt::UserRole).toString().left(36);
}

QTreeWidgetItem* TArvoreDireitos::NoPorTexto(const QTreeWidget& Tree, const QString& Texto)
{
    for (int i = 0; i < Tree.topLevelItemCount(); ++i)
        if (Tree.topLevelItem(i)->text(0) == Texto)
            return Tree.topLevelItem(i);
    return nullptr;
}

void TArvoreDireitos::MarcarDireitos(QTreeWidget& Tree, bool AcessoTotal,
                                     const std::function<bool(const QString& ID)>& Localizar)
{
    if (AcessoTotal) {
        MarcarTodosDireitos(Tree);
        return;
    }
    // Nodes without an id are passed over and keep the state they have. With an empty Localizar,
    // all the others are unchecked.
    for (QTreeWidgetItemIterator it(&Tree); *it; ++it)
        if (const QString id = IDDoNo(**it); !id.isEmpty())
            definir(**it, Localizar && Localizar(id));
}

void TArvoreDireitos::MarcarTodosDireitos(QTreeWidget& Tree)
{
    for (QTreeWidgetItemIterator it(&Tree); *it; ++it)
        definir(**it, true);
}

void TArvoreDireitos::AlternarNo(QTreeWidgetItem& No)
{
    const bool marcar = !Marcado(No);
    definir(No, marcar);
    // The id test stops the mark at the module: checking a permission checks its module, but
    // checking a module leaves the category alone.
    if (marcar && No.parent() && !IDDoNo(*No.parent()).isEmpty())
        definir(*No.parent(), true);
    for (int i = 0; i < No.childCount(); ++i)
        definir(*No.child(i), marcar);
}

QStringList TArvoreDireitos::DireitosMarcados(const QTreeWidget& Tree)
{
    QStringList ids;
    // The iterator takes only a non-const tree, hence the cast; the loop just reads.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&Tree)); *it; ++it)
        if (const QString id = IDDoNo(**it); !id.isEmpty() && Marcado(**it) && !ids.contains(id))
            ids << id;
    return ids;
}

bool TArvoreDireitos::Marcado(const QTreeWidgetItem& No)
{
    // A node that was never given a check state has invalid data here and counts as unchecked.
    return No.data(0, Qt::CheckStateRole).isValid() && No.checkState(0) == Qt::Checked;
}

QTreeWidgetItem* TArvoreDireitos::NoNaCaixa(const QTreeWidget& Tree, const QPoint& Ponto)
{
    QTreeWidgetItem* no = Tree.itemAt(Ponto);
    if (!no || !no->data(0, Qt::CheckStateRole).isValid())
        return nullptr;
    const QRect linha = Tree.visualItemRect(no);
    const QStyle* estilo = Tree.style();
    const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Tree) + 1;
    const int largura = estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &Tree);
    // The clickable area starts at the row's left edge and spans its full height. With a focus
    // margin of 2 and an indicator of 13, margem is 3 and the width 2 * 3 + 13 = 19 pixels.
    const QRect caixa(linha.left(), linha.top(), 2 * margem + largura, linha.height());
    return caixa.contains(Ponto) ? no : nullptr;
}

void TArvoreDireitos::definir(QTreeWidgetItem& No, bool Marcado)
{
    No.setCheckState(0, Marcado ? Qt::Checked : Qt::Unchecked);
}
