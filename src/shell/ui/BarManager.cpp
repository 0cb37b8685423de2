/*
 * Lays out a window's menu area in two rows: the menu bar above, the optional tool bars below. The
 * constructor makes only the menu and an empty second row; each Criar method then adds its bar, in
 * either order.
 */
#include "shell/ui/BarManager.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QToolBar* novaBarra(QWidget* parent, const QString& nome)
{
    auto* barra = new QToolBar(parent);
    barra->setObjectName(nome);
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return barra;
}
} // namespace

TBarManager::TBarManager(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"BarManager"_s);
    auto* linhas = new QVBoxLayout(this);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(0);
    FMainMenu = new QMenuBar(this);
    FMainMenu->setObjectName(u"MenuPrincipal"_s);
    // Keeps the menu inside this widget on platforms that would move it to a system-wide menu bar.
    FMainMenu->setNativeMenuBar(false);
    linhas->addWidget(FMainMenu);
    FSegundaLinha = new QHBoxLayout;
    FSegundaLinha->setContentsMargins(0, 0, 0, 0);
    FSegundaLinha->setSpacing(0);
    FSegundaLinha->addStretch(1);
    linhas->addLayout(FSegundaLinha);
}

QToolBar* TBarManager::CriarModuleToolBar()
{
    // One call per instance: a second would take the first bar's own item out of the layout
    // instead of the stretch.
    Q_ASSERT(!FModuleToolBar);
    FModuleToolBar = novaBarra(this, u"BarraModulos"_s);
    // In place of the stretch: it uses the rest of the row.
    delete FSegundaLinha->takeAt(0);
    FSegundaLinha->insertWidget(0, FModuleToolBar, 1);
    return FModuleToolBar;
}

QToolBar* TBarManager::CriarRightBar()
{
    Q_ASSERT(!FRightBar);
    FRightBar = novaBarra(this, u"BarraDireita"_s);
    FSegundaLinha->addWidget(FRightBar, 0, Qt::AlignRight);
    return FRightBar;
}
