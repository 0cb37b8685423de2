/*
 * Stops a form whose required editor is blank by throwing an error that names the caption and
 * carries the editor.
 */
#include "forms/ui/LayoutItemHelper.h"

#include "data/ValidationError.h"
#include "forms/ui/ControlHelpers.h"

#include <QLabel>

using namespace Qt::StringLiterals;

void ValidarObrigatorio(const QString& legenda, QWidget* edit)
{
    Q_ASSERT_X(edit, "ValidarObrigatorio", "no editor");
    Q_ASSERT_X(!legenda.isEmpty(), "ValidarObrigatorio", "no caption");
    const QString texto = TextoDoEditor(edit);
    if (!texto.trimmed().isEmpty())
        return;
    QString nome = legenda;
    nome.remove(u':');
    // A doubled "&&" is a literal ampersand, parked as \x01 while single ones go: "R&&D" becomes
    // "R&D".
    nome.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    throw EValidationError(u"%1 é obrigatório."_s.arg(nome.trimmed()), edit);
}

void ValidarObrigatorio(const QLabel* rotulo)
{
    Q_ASSERT(rotulo);
    ValidarObrigatorio(rotulo->text(), rotulo->buddy());
}
