/*
 * Maps layout names to dataset fields through an alias list, steps through the rows a data band
 * prints, and converts field values for expressions. Row stepping works as a loop: Primeiro sets
 * m_linha and m_fim, then Proximo advances until Eof reports the end. The cursor moved is that of
 * the dataset itself, so its other users see the movement.
 */
#include "platform/RelatorioDataSet.h"

#include "platform/Currency.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

void TRelatorioDataSet::DefinirAlias(const QString& campo, const QString& alias)
{
    for (auto& [c, a] : m_aliases)
        if (c.compare(campo, Qt::CaseInsensitive) == 0) {
            a = alias;
            return;
        }
    m_aliases.emplace_back(campo, alias);
}

TField* TRelatorioDataSet::Campo(const QString& nome) const
{
    if (!m_dataSet)
        return nullptr;
    // Aliases go first, so an alias equal to another field's real name hides that field. A field
    // with a non-empty alias still answers to its own name through the last lookup.
    for (const auto& [c, a] : m_aliases)
        if (!a.isEmpty() && a.compare(nome, Qt::CaseInsensitive) == 0)
            return m_dataSet->FindField(c);
    for (const auto& [c, a] : m_aliases)
        if (a.isEmpty() && c.compare(nome, Qt::CaseInsensitive) == 0)
            return nullptr;
    return m_dataSet->FindField(nome);
}

QStringList TRelatorioDataSet::NomesCampos() const
{
    QStringList r;
    if (!m_dataSet)
        return r;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
        const QString nome = m_dataSet->Fields(i)->FieldName();
        QString mostrado = nome;
        bool oculto = false;
        for (const auto& [c, a] : m_aliases)
            if (c.compare(nome, Qt::CaseInsensitive) == 0) {
                oculto = a.isEmpty();
                mostrado = a;
            }
        if (!oculto)
            r << mostrado;
    }
    return r;
}

// Must run before the loop, since m_fim starts out true and Proximo does nothing while it is.
void TRelatorioDataSet::Primeiro()
{
    m_linha = 0;
    if (!m_dataSet || !Habilitado || !m_dataSet->Active()) {
        m_fim = true;
        return;
    }
    if (RangeInicio == Inicio::Primeiro) {
        m_dataSet->First();
        m_fim = m_dataSet->Eof();
    } else {
        // Starting at the current row, the cursor stays where it is and only an empty dataset ends
        // the loop at once.
        m_fim = m_dataSet->IsEmpty();
    }
    if (RangeFim == Fim::Contagem && RangeContagem <= 0)
        m_fim = true;
}

void TRelatorioDataSet::Proximo()
{
    if (m_fim)
        return;
    ++m_linha;
    // The end is flagged before moving, so the cursor stays on the last printed row. With
    // RangeContagem 3, the first two calls advance and the third only sets m_fim.
    if (RangeFim == Fim::Atual || (RangeFim == Fim::Contagem && m_linha >= RangeContagem)) {
        m_fim = true;
        return;
    }
    m_dataSet->Next();
    m_fim = m_dataSet->Eof();
}

bool TRelatorioDataSet::Eof() const
{
    return m_fim;
}

// Moves only the cursor; m_linha and m_fim keep their values.
void TRelatorioDataSet::Anterior()
{
    if (m_dataSet && m_dataSet->Active())
        m_dataSet->Prior();
}

QVariant TRelatorioDataSet::Valor(const TField& campo)
{
    if (campo.IsNull())
        return QVariant();
    switch (campo.DataType()) {
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return QVariant::fromValue(campo.AsCurrency());
    case TFieldType::ftFMTBcd: {
        // Goes through the text form to reach Currency without passing through a double; text that
        // Currency cannot parse falls back to a floating-point value.
        const QString s = campo.Value().toString();
        if (auto c = Currency::parse(s))
            return QVariant::fromValue(*c);
        return campo.AsFloat();
    }
    case TFieldType::ftFloat:
    case TFieldType::ftSingle:
    case TFieldType::ftExtended:
        return campo.AsFloat();
    // All integer widths end up as one type, so expressions need not tell them apart.
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord: case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint: case TFieldType::ftLongWord: case TFieldType::ftShortint: case TFieldType::ftByte:
        return qlonglong(campo.AsLargeInt());
    case TFieldType::ftBoolean:
        return campo.AsBoolean();
    case TFieldType::ftDate:
        return campo.AsDate();
    case TFieldType::ftTime:
        return campo.AsTime();
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return campo.AsDateTime();
    case TFieldType::ftBlob: case TFieldType::ftGraphic: case TFieldType::ftTypedBinary:
    case TFieldType::ftBytes: case TFieldType::ftVarBytes:
        return campo.AsBytes();
    default:
        return campo.AsString();
    }
}
