/*
 * Builds the frame shared by the small dialogs and decides how they close. Each button triggers
 * its action and the action calls ActionOKExecute or ActionCancelarExecute, so a click and a
 * programmatic trigger take the same path. OK closes the dialog only after the guarded steps
 * succeed, while cancelling rejects at once.
 */
#include "forms/ui/ControlHelpers.h"
#include "forms/ui/FormBaseDialog.h"

#include "data/CursorEspera.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormBaseDialog::TFormBaseDialog(QWidget* parent)
    : QDialog(parent), TFormBaseCore(*static_cast<QWidget*>(this))
{
    resize(554, 292);

    m_layoutGeral = new QVBoxLayout(this);
    m_layoutGeral->setObjectName(u"dxLayoutControlGeral"_s);

    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(u"PageControl"_s);
    m_pageControl->setDocumentMode(true);
    CorrigirRolagemAbas(m_pageControl);
    m_tabDetalhes = new QWidget(m_pageControl);
    m_tabDetalhes->setObjectName(u"TabDetalhes"_s);
    m_layoutDetalhes = new QFormLayout(m_tabDetalhes);
    m_layoutDetalhes->setObjectName(u"dxLayoutControlDetalhes"_s);
    m_layoutDetalhes->setContentsMargins(0, 0, 0, 0);
    m_pageControl->addTab(m_tabDetalhes, u"Detalhes"_s);
    m_pageControl->tabBar()->hide();
    m_layoutGeral->addWidget(m_pageControl, 1);

    m_actionOK = new QAction(u"OK"_s, this);
    m_actionOK->setObjectName(u"ActionOK"_s);
    m_actionCancelar = new QAction(u"Cancelar"_s, this);
    m_actionCancelar->setObjectName(u"ActionCancelar"_s);
    connect(m_actionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });
    connect(m_actionCancelar, &QAction::triggered, this, [this] { ActionCancelarExecute(); });

    m_layoutBotoes = new QHBoxLayout;
    m_layoutBotoes->setObjectName(u"LayoutGroupBotoes"_s);
    m_layoutBotoes->addStretch(1);
    m_buttonOK = new QPushButton(u"OK"_s, this);
    m_buttonOK->setObjectName(u"ButtonOK"_s);
    m_buttonOK->setDefault(true);
    m_buttonCancelar = new QPushButton(u"Cancelar"_s, this);
    m_buttonCancelar->setObjectName(u"ButtonCancelar"_s);
    // A QDialog makes its push buttons auto-default; with that off, Enter still presses OK while
    // the focus is on Cancelar, and Space presses Cancelar.
    m_buttonCancelar->setAutoDefault(false);
    connect(m_buttonOK, &QPushButton::clicked, m_actionOK, &QAction::trigger);
    connect(m_buttonCancelar, &QPushButton::clicked, m_actionCancelar, &QAction::trigger);
    m_layoutBotoes->addWidget(m_buttonOK);
    m_layoutBotoes->addWidget(m_buttonCancelar);
    m_layoutGeral->addLayout(m_layoutBotoes);
}

TFormBaseDialog::~TFormBaseDialog() = default;

bool TFormBaseDialog::ActionOKExecute()
{
    // The focus moves first so that the value still being typed is taken before ValidarEntradas
    // reads it. An exception in one step skips the rest, so AoConfirmar never copies out unchecked
    // input.
    const bool confirmado = ExecutarTratandoExcecao(this, [this] {
        // Lives as long as the lambda, so it is already gone when a failure is handled or the
        // dialog closes.
        const TCursorEspera espera;
        FocarProximoControle();
        ValidarEntradas();
        AoConfirmar();
    });
    if (!confirmado)
        return false;
    accept();
    return true;
}

void TFormBaseDialog::ActionCancelarExecute()
{
    reject();
}

// A tab bar counts as visible only once its window is shown, so the focus policy is chosen here on
// each show and not in the constructor.
void TFormBaseDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The hidden page bar takes no part in the tab order.
    m_pageControl->setFocusPolicy(m_pageControl->tabBar()->isVisible() ? Qt::TabFocus : Qt::NoFocus);
}
