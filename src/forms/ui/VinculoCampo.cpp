/*
 * Writes an editor's value to its field through one guarded path: both public writers hand gravar
 * just the assignment, and it deals with dataset state and errors.
 */
#include "forms/ui/VinculoCampo.h"

#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

void TVinculoCampo::Vincular(TDataSet* dataSet, const QString& campo)
{
    m_dataSet = dataSet;
    m_campo = campo;
}

TField* TVinculoCampo::Campo() const
{
    return m_dataSet && m_dataSet->Active() ? m_dataSet->FindField(m_campo) : nullptr;
}

bool TVinculoCampo::Gravar(const QVariant& valor, QWidget* editor) const
{
    return gravar(editor, [&](TField& campo) { campo.setValue(valor); });
}

bool TVinculoCampo::GravarTexto(const QString& texto, QWidget* editor) const
{
    return gravar(editor, [&](TField& campo) {
        if (texto.isEmpty())
            campo.Clear();
        else
            campo.setAsString(texto);
    });
}

bool TVinculoCampo::gravar(QWidget* editor, const std::function<void(TField&)>& atribuir) const
{
    // Unbound or closed counts as success, so the editor sees no refusal.
    if (!m_dataSet || !m_dataSet->Active())
        return true;
    return ExecutarTratandoExcecao(editor, [&] {
        // Looked up inside the guarded call, so an exception here is handled like a refused value.
        TField& campo = m_dataSet->FieldByName(m_campo);
        // An insert or edit already under way is kept.
        if (m_dataSet->State() == TDataSetState::dsBrowse)
            m_dataSet->Edit();
        atribuir(campo);
    });
}
