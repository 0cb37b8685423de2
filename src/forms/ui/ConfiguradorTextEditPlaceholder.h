#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

// A grey hint in an empty text edit, shown also while the edit has the focus. It is a child
// of the edit.
class TConfiguradorTextEditPlaceholder : public QObject
{
    Q_OBJECT

public:
    TConfiguradorTextEditPlaceholder(QLineEdit* editor, const QString& texto);
    TConfiguradorTextEditPlaceholder(QPlainTextEdit* editor, const QString& texto);

    QWidget* editor() const { return m_editor; }

private:
    QWidget* m_editor;
};
