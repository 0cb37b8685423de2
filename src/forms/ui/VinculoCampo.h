#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class TDataSet;
class TField;

// The field of a dataset an editor is bound to. Editors post at once: every value the user
// gives is written to the field, putting a browsing dataset into edit first.
class TVinculoCampo
{
public:
    void Vincular(TDataSet* dataSet, const QString& campo);
    bool Vinculado() const { return m_dataSet != nullptr; }

    // The field while bound to an open dataset, else null.
    TField* Campo() const;
    // Nothing while not bound to an open dataset. A refused value (a read-only field, the
    // field's own check) is shown beside the editor and answers false.
    bool Gravar(const QVariant& valor, QWidget* editor) const;
    // A typed text, read as the field reads text ("12,50" for a number); empty is null.
    bool GravarTexto(const QString& texto, QWidget* editor) const;

private:
    bool gravar(QWidget* editor, const std::function<void(TField&)>& atribuir) const;

    TDataSet* m_dataSet = nullptr;
    QString m_campo;
};
