#pragma once

#include <QString>

class QMetaObject;
class QWidget;

// Screens of libraries above the shell, reached by their class name in the service registry's
// class list (TAppRegistry::AddClass): each library registers its forms, frames and data modules
// at start-up. A screen class needs a `Q_INVOKABLE explicit TForm(QWidget* parent = nullptr)`
// constructor.
class TClassePorNome
{
public:
    TClassePorNome() = delete;

    // Null when no class of that name (or descending from one) is registered.
    static const QMetaObject* Classe(const QString& ClassName);
    static bool Registrada(const QString& ClassName) { return Classe(ClassName) != nullptr; }
    // A new widget of the registered class, with Parent; null when none is registered. A class
    // without the constructor is a broken contract (assertion).
    static QWidget* CriarWidget(const QString& ClassName, QWidget* Parent);
};
