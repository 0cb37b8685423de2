/*
 * Opens the e-mail compose form from an action, for the records of a dataset. SetAction connects
 * the action to Enviar, which checks the permission and then gets to abrir, directly or through
 * the grid's selection helper. abrir hands the form what the owner has set here and passes it to a
 * shared hook, or shows it when no hook is set.
 */
#include "registers/ui/EnviadorDeEmail.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/DataSet.h"
#include "registers/ui/EnviarEmailModule.h"
#include "registers/ui/FormEnviarEmail.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QTimer>
#include <QWidget>

#include <cassert>

using namespace Qt::StringLiterals;

namespace {

TEnviadorDeEmail::TExibirForm& exibirFormEnviadorDeEmail()
{
    // Created on first use and shared by all senders; it starts empty.
    static TEnviadorDeEmail::TExibirForm exibir;
    return exibir;
}

} // namespace

void TEnviadorDeEmail::SetExibirForm(TExibirForm Exibir) { exibirFormEnviadorDeEmail() = std::move(Exibir); }

TEnviadorDeEmail::TEnviadorDeEmail(QObject* owner) : QObject(owner)
{
    // An owner that is not a window gives no title, and Origem keeps its initial value.
    if (auto* janela = qobject_cast<QWidget*>(owner); janela && janela->isWindow())
        Origem = janela->windowTitle();
    Module = ModuleManager().GetModule<TEnviarEmailModule>();
}

TEnviadorDeEmail::~TEnviadorDeEmail() = default;

void TEnviadorDeEmail::SetAction(QAction* Value)
{
    // The property marks an action as taken, and a marked one given again stops a debug build.
    assert(!Value || !Value->property("zinvoEnviadorDeEmail").isValid());
    // Otherwise the former action would go on triggering Enviar.
    if (FAction)
        disconnect(FAction, nullptr, this, nullptr);
    FAction = Value;
    if (!FAction)
        return;
    FAction->setProperty("zinvoEnviadorDeEmail", true);
    connect(FAction, &QAction::triggered, this, &TEnviadorDeEmail::Enviar);
    // The state of the dataset has no signal of its own: looked at while the program is idle.
    if (!FAtualizar) {
        FAtualizar = new QTimer(this);
        FAtualizar->setInterval(250);
        connect(FAtualizar, &QTimer::timeout, this, &TEnviadorDeEmail::AtualizarAction);
        FAtualizar->start();
    }
    // Spares the new action a wait of up to 250 ms for its right state.
    AtualizarAction();
}

void TEnviadorDeEmail::AtualizarAction()
{
    if (FAction)
        FAction->setEnabled(DataSet && !DataSet->IsEmpty());
}

void TEnviadorDeEmail::Enviar()
{
    // No result is looked at, so only an exception from the check can keep the form from opening.
    TAppRegistry::Instance().Get<IAutorizacao>()->CheckPermission(PermissaoEnviarEmail,
                                                                   GetParamManager().CompanyID().toString());
    if (GridView)
        ExecutarComRegistrosSelecionados(GridView, [this] { abrir(); }, 0);
    else
        abrir();
}

void TEnviadorDeEmail::abrir()
{
    auto* form = new TFormEnviarEmail(nullptr, CampoEmail, CampoNome, DataSet);
    form->SetOrigem(Origem);
    form->SetDescricao(Descricao);
    form->SetModule(Module);
    // The form has no parent to free it, so closing it does. Set before the hook runs, this holds
    // for both ways of showing it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (exibirFormEnviadorDeEmail())
        exibirFormEnviadorDeEmail()(form);
    else
        form->show();
}
