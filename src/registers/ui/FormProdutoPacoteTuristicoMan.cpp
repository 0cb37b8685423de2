/*
 * Adds a tab with a packages list to the product editor. The constructor hides the services memo
 * and listens for page changes. The first show embeds the list form of the packages module in a
 * new tab, and paginaAlterada runs its search when that tab is first opened. FTabPacotes and
 * FPacotes stay null when the module isn't found, so they are checked before use.
 */
#include "registers/ui/FormProdutoPacoteTuristicoMan.h"

#include "forms/GridColumn.h"
#include "forms/IEntityModule.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "registers/ui/PacoteModule.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormProdutoPacoteTuristicoMan::TFormProdutoPacoteTuristicoMan(QWidget* parent) : TFormProdutoMan(parent)
{
    LayoutDetalhes()->setRowVisible(MemoDescricao(), false);
    connect(cxPageControl(), &QTabWidget::currentChanged, this, &TFormProdutoPacoteTuristicoMan::paginaAlterada);
}

void TFormProdutoPacoteTuristicoMan::showEvent(QShowEvent* event)
{
    // Without the module FTabPacotes stays null, so the next show looks the module up again.
    if (!FTabPacotes) {
        auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(TPacoteModule::ModuleIDPacote)));
        if (modulo) {
            FTabPacotes = new QWidget(cxPageControl());
            auto* layout = new QVBoxLayout(FTabPacotes);
            layout->setContentsMargins(0, 0, 0, 0);
            FPacotes = qobject_cast<TFormBaseConsultaCadastro*>(modulo->GetFormInstance(FTabPacotes));
            if (FPacotes) {
                FPacotes->HideFilterBar();
                FPacotes->ActionPesquisar->setVisible(false);
                layout->addWidget(FPacotes);
                cxPageControl()->addTab(FTabPacotes, u"Pacotes"_s);
                cxPageControl()->tabBar()->show();
            }
        }
        cxPageControl()->setCurrentWidget(cxTabSheetDetalhes());
    }
    TFormProdutoMan::showEvent(event);
}

void TFormProdutoPacoteTuristicoMan::paginaAlterada(int indice)
{
    const bool pacotes = FTabPacotes && cxPageControl()->widget(indice) == FTabPacotes;
    // Enter confirms the product only on its details.
    ButtonOk()->setDefault(!pacotes);
    // FPesquisado is set before the search, so coming back to the tab doesn't search again.
    if (pacotes && FPacotes && !FPesquisado) {
        FPesquisado = true;
        FPacotes->ActionPesquisarExecute();
        setFocus();
    }
}
