#pragma once

#include "platform/Exception.h"

#include <QPointer>
#include <QObject>
#include <QString>

// A check failed. `component` is the control holding the wrong value (may be none); screens mark
// and focus it. A message may be "headline|explanation", split at the first "|".
class EValidation : public Exception
{
public:
    explicit EValidation(const QString& message, QObject* component = nullptr)
        : Exception(message), m_component(component) {}

    QObject* component() const { return m_component.data(); }
    void setComponent(QObject* component) { m_component = component; }
    // The field whose value the server refused (a duplicate key), when no control is known: the
    // screen focuses the editor bound to it.
    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& fieldName) { m_fieldName = fieldName; }
    // What a message box shows only on request ("Detalhes"): e.g. the start of a server answer.
    const QString& details() const { return m_details; }
    void setDetails(const QString& details) { m_details = details; }

    // Text before the first "|" (empty when there is none) and everything after it.
    QString headline() const;
    QString explanation() const;

    [[noreturn]] void raise() const override { throw *this; }

private:
    QPointer<QObject> m_component;
    QString m_fieldName;
    QString m_details;
};

ZINVO_DECLARE_EXCEPTION(EValidationError, EValidation)
ZINVO_DECLARE_EXCEPTION(EValidationAlert, EValidation)
ZINVO_DECLARE_EXCEPTION(EAccessDenied, EValidation)
