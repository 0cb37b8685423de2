#pragma once

#include "shell/ModulePermissionSetIntf.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

// The permissions of one module: one line per action the user may or may not perform, as
// "normalised id=caption", and the refusal messages of some of them as "normalised id=message".
// Registered with TModulePermissionManager, which owns it from then on.
class TModulePermission : public IModulePermissionSet
{
public:
    TModulePermission() = default;
    // The caption is kept as given (an "&" stays); use SetCaption to drop the accelerators.
    TModulePermission(const QString& AModuleID, const QString& AMenuCaption);
    ~TModulePermission() override = default;
    TModulePermission(const TModulePermission&) = delete;
    TModulePermission& operator=(const TModulePermission&) = delete;

    QString ModuleID() const { return FModuleID; }
    void SetModuleID(const QString& v);
    const QStringList& Permissions() const { return FPermissions; }
    const QStringList& Messages() const { return FMessages; }
    QString MenuCaption() const { return FMenuCaption; }
    // Stores the text with every "&" removed.
    void SetCaption(const QString& v);

    // Under the normalised id: the caption and the message; an empty text removes its line.
    void AddPermission(const QString& ID, const QString& Caption, const QString& Message = QString()) override;

    // The name refusals and assertions give the set: the class's, or the one a catalogue set.
    virtual QString ClassName() const;
    void SetClassName(const QString& v) { FClassName = v; }

    virtual void RegistrarPermissoesDataModule() {}
    // The default refusal messages of the standard actions, as lines "normalised id=message".
    virtual QStringList GetMensagensPadrao() const { return {}; }

    // "Você não tem permissão para <action> <caption>." in lower case, as a message line.
    QString MensagemPadrao(const QString& ID, const QString& Acao) const;

    // Value of the line named Name of a "name=value" list; empty when none.
    static QString Valor(const QStringList& Lista, const QString& Name);
    // Sets (or, for an empty value, removes) the line named Name.
    static void DefinirValor(QStringList& Lista, const QString& Name, const QString& Value);

protected:
    // A standard action's id: kept as written, and added with its caption and no message.
    void DefinirPermissaoPadrao(QString& Campo, const QString& ID, const QString& Caption);
    // The default message lines of the (id, action) pairs whose id is set, in that order.
    QStringList MensagensPadrao(std::initializer_list<std::pair<QString, QString>> IdsEAcoes) const;

    QString FModuleID;
    QStringList FPermissions;
    QStringList FMessages;
    QString FMenuCaption;
    QString FClassName;
};
