/*
 * Resolves a class name to a Qt meta-object and, through the lookup registry, to a shared or
 * cloned data module. Classe does the search that Compartilhado and Clonar start from, and Valor
 * reads one field through the shared module's dataset.
 */
#include "shell/LookupPorNome.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"

#include <QByteArrayView>
#include <QMetaObject>

namespace {

bool lookupMesmoNome(const QMetaObject* classe, const QByteArray& nome)
{
    for (const QMetaObject* c = classe; c; c = c->superClass()) {
        const QByteArrayView completo(c->className());
        const qsizetype fim = completo.lastIndexOf(QByteArrayView("::"));
        // Only the text after the last "::" counts: "a::b::TFoo" matches "TFoo".
        if ((fim < 0 ? completo : completo.sliced(fim + 2)) == nome)
            return true;
    }
    return false;
}

} // namespace

const QMetaObject* TLookupPorNome::Classe(const QString& ClassName)
{
    const QByteArray nome = ClassName.toLatin1();
    // The first match wins, so when two listed classes descend from the requested one, the earlier
    // in the list is returned. The service registry is asked only when none matches.
    for (const QMetaObject* classe : GetLookup().ClassesRegistradas())
        if (lookupMesmoNome(classe, nome))
            return classe;
    if (const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(ClassName))
        return classe;
    return nullptr;
}

TCustomDM* TLookupPorNome::Compartilhado(const QString& ClassName)
{
    const QMetaObject* classe = Classe(ClassName);
    return classe ? GetLookup().Obter(*classe) : nullptr;
}

TCustomDM* TLookupPorNome::Clonar(const QString& ClassName, QObject* AOwner)
{
    const QMetaObject* classe = Classe(ClassName);
    return classe ? GetLookup().Clonar(*classe, AOwner) : nullptr;
}

QString TLookupPorNome::Valor(const QString& ClassName, const QString& KeyField, const QString& Key,
                              const QString& ResultField)
{
    if (Key.isEmpty())
        return {};
    TCustomDM* dm = Compartilhado(ClassName);
    TQueryDataSet* ds = dm ? dm->DataSet() : nullptr;
    // An inactive dataset or an unknown field name also gives an empty text, not an error.
    if (!ds || !ds->Active() || !ds->FindField(KeyField) || !ds->FindField(ResultField))
        return {};
    return ds->Lookup(KeyField, Key, ResultField).toString();
}
