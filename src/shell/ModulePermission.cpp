/*
 * Holds a module's permissions and refusal messages as two lists of "name=value" lines keyed by
 * normalised id. AddPermission writes both through DefinirValor, and indexOfName does the search
 * for reading and writing alike. The default messages are built from FMenuCaption when asked for
 * and are not stored in either list.
 */
#include "shell/ModulePermission.h"

#include "data/RecursiveEnumerator.h"

using namespace Qt::StringLiterals;

namespace {

// Index of the line whose name (the text before the first "=") is Name; -1 when none.
qsizetype indexOfName(const QStringList& lista, const QString& name)
{
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString& l = lista[i];
        // For the name "ab" the line "AB=x" matches, while "abc=x" fails because the character
        // after the name is not "=". The size test comes first so that the index stays inside the
        // line.
        if (l.size() > name.size() && l[name.size()] == u'=' && l.startsWith(name, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace

TModulePermission::TModulePermission(const QString& AModuleID, const QString& AMenuCaption)
{
    SetModuleID(AModuleID);
    FMenuCaption = AMenuCaption;
}

void TModulePermission::SetModuleID(const QString& v) { FModuleID = NormalizarGUID(v); }

void TModulePermission::SetCaption(const QString& v)
{
    FMenuCaption = v;
    FMenuCaption.remove(u'&');
}

void TModulePermission::AddPermission(const QString& ID, const QString& Caption, const QString& Message)
{
    const QString key = NormalizarGUID(ID);
    // Calling again without a Message also removes the message stored earlier for this id.
    DefinirValor(FPermissions, key, Caption);
    DefinirValor(FMessages, key, Message);
}

QString TModulePermission::ClassName() const
{
    return FClassName.isEmpty() ? u"TModulePermission"_s : FClassName;
}

QString TModulePermission::MensagemPadrao(const QString& ID, const QString& Acao) const
{
    // Both texts go into one arg call, so a "%2" inside the action stays plain text.
    return NormalizarGUID(ID) + u'=' +
           u"Você não tem permissão para %1 %2."_s.arg(Acao.toLower(), FMenuCaption.toLower());
}

void TModulePermission::DefinirPermissaoPadrao(QString& Campo, const QString& ID, const QString& Caption)
{
    Campo = ID;
    AddPermission(ID, Caption);
}

QStringList TModulePermission::MensagensPadrao(std::initializer_list<std::pair<QString, QString>> IdsEAcoes) const
{
    QStringList r;
    for (const auto& [id, acao] : IdsEAcoes)
        if (!id.isEmpty())
            r << MensagemPadrao(id, acao);
    return r;
}

QString TModulePermission::Valor(const QStringList& Lista, const QString& Name)
{
    const qsizetype i = indexOfName(Lista, Name);
    // Only the name and its "=" are cut off: "ab=x=y" gives "x=y".
    return i < 0 ? QString() : Lista[i].mid(Name.size() + 1);
}

void TModulePermission::DefinirValor(QStringList& Lista, const QString& Name, const QString& Value)
{
    const qsizetype i = indexOfName(Lista, Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            Lista.removeAt(i);
    } else if (i >= 0) {
        // The line keeps its position but takes the new spelling of the name: "AB=x" set with "ab"
        // and "y" becomes "ab=y".
        Lista[i] = Name + u'=' + Value;
    } else {
        Lista.append(Name + u'=' + Value);
    }
}
