/*
 * Lets a grid cell hold company ids joined with ";" while showing names. DisplayText translates
 * the stored value for display; for editing, CreateEditor builds a check combo with a helper
 * attached, and the value methods find that helper again through the editor widget. The item
 * therefore keeps no editor state of its own.
 */
#include "shell/ui/EditItemCheckComboEmpresa.h"

#include "forms/ui/CheckComboBox.h"
#include "shell/ServicosCadastro.h"
#include "shell/ui/ConfiguradorCheckComboBoxEmpresa.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Relies on the helper being a descendant of the combo; gives nullptr for a null editor or one
// without it.
TConfiguradorCheckComboBoxEmpresa* eiConfigurador(QWidget* editor)
{
    return editor ? editor->findChild<TConfiguradorCheckComboBoxEmpresa*>() : nullptr;
}

} // namespace

TEditItemCheckComboEmpresa::TEditItemCheckComboEmpresa(const QString& PermissaoID, QObject* parent)
    : TEditItem(parent), FPermissaoID(PermissaoID)
{
    SetImmediatePost(true);
}

QString TEditItemCheckComboEmpresa::DisplayText(const QVariant& value) const
{
    const QStringList ids = value.toString().split(u';', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return {};
    const QStringList todas = TServicosCadastro::EmpresasComPermissao(FPermissaoID);
    // A superset test, so order and extra ids do not matter: "3;1;2" with companies 1 and 2 shows
    // "[ Todas ]". The empty check is needed because every set contains the empty one.
    if (!todas.isEmpty() && QSet<QString>(ids.begin(), ids.end()).contains(QSet<QString>(todas.begin(), todas.end())))
        return u"[ Todas ]"_s;
    QStringList nomes;
    for (const QString& id : ids) {
        const QString nome = TServicosCadastro::NomeEmpresa(id);
        // A company without a known name shows its id, so no selected entry vanishes from the
        // cell.
        nomes << (nome.isEmpty() ? id : nome);
    }
    return nomes.join(u", "_s);
}

QWidget* TEditItemCheckComboEmpresa::CreateEditor(QWidget* parent) const
{
    auto* combo = new TCheckComboBox(parent);
    TCheckComboHelper::Criar<TConfiguradorCheckComboBoxEmpresa>(combo, FPermissaoID);
    return combo;
}

void TEditItemCheckComboEmpresa::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    if (auto* c = eiConfigurador(editor))
        c->SetValor(value.toString());
}

QVariant TEditItemCheckComboEmpresa::EditorValue(QWidget* editor) const
{
    auto* c = eiConfigurador(editor);
    return c ? QVariant(c->Valor()) : QVariant();
}

void TEditItemCheckComboEmpresa::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    if (auto* combo = qobject_cast<TCheckComboBox*>(editor))
        QObject::connect(combo, &TCheckComboBox::marcacaoAlterada, combo, [changed] { changed(); });
}
