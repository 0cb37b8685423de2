/*
 * Turns a class name into a live widget through Qt's meta-object system: the registry supplies the
 * meta-object, whose invokable constructor then builds the instance.
 */
#include "shell/ui/ClassePorNome.h"

#include "data/AppRegistry.h"

#include <QMetaObject>
#include <QWidget>

const QMetaObject* TClassePorNome::Classe(const QString& ClassName)
{
    return ClassName.isEmpty() ? nullptr : TAppRegistry::Instance().FindClassByName(ClassName);
}

QWidget* TClassePorNome::CriarWidget(const QString& ClassName, QWidget* Parent)
{
    const QMetaObject* classe = Classe(ClassName);
    if (!classe)
        return nullptr;
    QObject* objeto = classe->newInstance(Q_ARG(QWidget*, Parent));
    Q_ASSERT_X(objeto, "TClassePorNome::CriarWidget", "the class needs a Q_INVOKABLE constructor taking the parent");
    auto* widget = qobject_cast<QWidget*>(objeto);
    // A registered class need not be a widget; such an object is deleted here and the caller gets
    // null.
    if (!widget)
        delete objeto;
    return widget;
}
