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
    if (!m_dataSet || !m_dataSet->Active())
        return true;
    return ExecutarTratandoExcecao(editor, [&] {
        TField& campo = m_dataSet->FieldByName(m_campo);
        if (m_dataSet->State() == TDataSetState::dsBrowse)
            m_dataSet->Edit();
        campo.setValue(valor);
    });
}
