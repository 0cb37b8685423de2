// Required fields and the "Campos Personalizados" tab of the record editor.
#include "forms/ui/FormBaseEditDx.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "data/ValidationError.h"
#include "forms/ui/AutoEditHelper.h"
#include "forms/ui/DataBinding.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QStackedWidget>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {
// The editor goes into the exception with the message, so whoever catches it knows which control
// is missing its value.
[[noreturn]] void obrigatorioEdicao(const TField& campo, QWidget* editor)
{
    throw EValidationError(u"\"%1\" é obrigatório."_s.arg(campo.DisplayLabel()), editor);
}

// Editors in the order they were laid out; what the program hid (a tab not shown, a hidden
// group) is left out, pages of a tab that is only not the current one are not.
void percorrerEditoresEdicao(QWidget* w, const std::function<void(QWidget*)>& visitar)
{
    visitar(w);
    // Pages are taken by index to keep the tab order. The return matters: going on to the children
    // loop would reach the same pages again through the tab widget's inner stack.
    if (auto* abas = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < abas->count(); ++i)
            if (abas->isTabVisible(i))
                percorrerEditoresEdicao(abas->widget(i), visitar);
        return;
    }
    // A stack explicitly hides every page but the current one, so being hidden says nothing about
    // its children and is ignored for them.
    const bool pilha = qobject_cast<QStackedWidget*>(w) != nullptr;
    for (QObject* filho : w->children()) {
        auto* widget = qobject_cast<QWidget*>(filho);
        // A widget not shown yet also answers isHidden(); only one with an explicit show or hide
        // on record counts as hidden by the program.
        const bool oculto = widget && widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (!widget || widget->isWindow() || (oculto && !pilha))
            continue;
        percorrerEditoresEdicao(widget, visitar);
    }
}
} // namespace

// Runs in two passes and throws at the first empty field, so one message appears at a time. The
// custom fields are checked only while their tab is visible, whatever Container is.
void TFormBaseEditDx::ValidarCamposObrigatorios(QWidget* Container)
{
    Q_ASSERT(Container);
    percorrerEditoresEdicao(Container, [](QWidget* w) {
        TDataBinding* vinculo = TDataBinding::De(w);
        // Tested before PostEditValue, so a disabled editor neither posts its content nor blocks
        // the save.
        if (!vinculo || !w->isEnabled())
            return;
        // What is still being typed counts.
        vinculo->PostEditValue();
        const TField* campo = vinculo->Field();
        if (campo && campo->Required() && vinculo->Vazio())
            obrigatorioEdicao(*campo, w);
    });
    // Custom fields are required by their definitions, not by the dataset.
    if (!FDataSet || !FPageControl->isTabVisible(FPageControl->indexOf(FTabCamposPersonalizaveis)))
        return;
    const TQueryDataSetCustomFields& campos = FDataSet->CamposCustomizaveis();
    for (TField* campo : campos.Fields()) {
        // Required is looked up in the metadata by field name; the TField's own Required() is not
        // consulted here.
        if (!campos.Metadatas().value(campo->FieldName()).Required)
            continue;
        QWidget* editor = editorCampoPersonalizado(campo->FieldName());
        TDataBinding* vinculo = TDataBinding::De(editor);
        if (vinculo && editor->isEnabled() && vinculo->Vazio())
            obrigatorioEdicao(*campo, editor);
    }
}

// Searches the bindings rather than the layout rows, at any depth under the area, and answers null
// when none carries the field name, as for a field criarCamposPersonalizados skipped for not being
// visible.
QWidget* TFormBaseEditDx::editorCampoPersonalizado(const QString& NomeCampo) const
{
    QWidget* area = FLayoutCamposPersonalizaveis->parentWidget();
    for (TDataBinding* vinculo : area->findChildren<TDataBinding*>(QString::fromLatin1(TDataBinding::NomeObjeto)))
        if (vinculo->DataField() == NomeCampo)
            return vinculo->Editor();
    return nullptr;
}

// Appends one row per visible custom field and clears none already there, so it is meant to run
// once per layout.
void TFormBaseEditDx::criarCamposPersonalizados()
{
    if (!FDataSet)
        return;
    for (TField* campo : FDataSet->CamposCustomizaveis().Fields())
        if (campo->Visible())
            FAutoEditHelper->CriarLayoutItemPorField(FLayoutCamposPersonalizaveis, campo);
}

// Depends on the rows already made: called before criarCamposPersonalizados it counts 0 rows and
// hides the tab, which also turns off the required check of the custom fields.
void TFormBaseEditDx::AtualizarAbaCamposPersonalizados()
{
    const bool temCampos = FLayoutCamposPersonalizaveis->rowCount() > 0;
    const bool aplica = temCampos && FDataModule && FDataModule->PossuiRecursoCamposCustomizaveis();
    FPageControl->setTabVisible(FPageControl->indexOf(FTabCamposPersonalizaveis), aplica);
}
