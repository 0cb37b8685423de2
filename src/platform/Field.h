#pragma once

#include "platform/Currency.h"
#include "platform/DataPacket.h"
#include "platform/FieldType.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

class TDataSet;

// A value with an "assigned" mark: OldValue of an inserted record, or NewValue of a field a
// modified record did not change, is unassigned (which is not the same as Null).
using TFieldValue = TDeltaValue;

// One column of a dataset as seen through its cursor: the value of the current record, typed
// accessors, display properties and events. Values are read from the dataset's record buffers.
class TField
{
public:
    TField(TDataSet* dataSet, const QString& name, TFieldType type, int size = 0,
           TFieldKind kind = TFieldKind::fkData);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    int Index() const { return m_index; }
    int Size() const { return m_size; }
    int Precision() const { return m_precision; }
    int Scale() const { return m_scale; }
    void setPrecision(int v) { m_precision = v; }
    void setScale(int v) { m_scale = v; }
    bool Required() const { return m_required; }
    void setRequired(bool v);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool v);
    bool Visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString& v) { m_displayLabel = v; }
    int DisplayWidth() const;
    void setDisplayWidth(int v) { m_displayWidth = v; }
    const QString& EditMask() const { return m_editMask; }
    void setEditMask(const QString& v) { m_editMask = v; }
    int Tag() const { return m_tag; }
    void setTag(int v) { m_tag = v; }
    const QString& Origin() const { return m_origin; }
    void setOrigin(const QString& v) { m_origin = v; }
    TProviderFlags ProviderFlags() const { return m_providerFlags; }
    void setProviderFlags(TProviderFlags v) { m_providerFlags = v; }

    bool Calculated() const { return m_kind == TFieldKind::fkCalculated || m_kind == TFieldKind::fkInternalCalc; }
    bool Lookup() const { return m_kind == TFieldKind::fkLookup; }
    bool IsBlob() const { return isBlobType(m_type); }
    bool isStored() const { return m_storeSlot >= 0; }

    // Lookup fields: the value of LookupResultField in the record of LookupDataSet whose
    // LookupKeyFields equal this dataset's KeyFields ("A;B").
    TDataSet* LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;

    std::function<void(TField&)> OnChange;
    std::function<void(TField&)> OnValidate; // runs with the new value in place; throwing refuses it
    std::function<void(TField&, QString& text, bool displayText)> OnGetText;

    // Runs escrever with OnChange held back for this field (a rule writing what it worked out),
    // nested writes of it included; the handler itself stays assigned (rules write thousands of
    // values per change, and moving a handler out and back costs more than the write).
    template <typename F> void semOnChange(const F& escrever)
    {
        ++m_semOnChange;
        try {
            escrever();
        } catch (...) {
            --m_semOnChange;
            throw;
        }
        --m_semOnChange;
    }
    // The same held back and let go by hand, in pairs, for several fields at once.
    void suspenderOnChange() { ++m_semOnChange; }
    void retomarOnChange() { --m_semOnChange; }
    bool OnChangeSuspenso() const { return m_semOnChange > 0; }

    bool IsNull() const;
    void Clear() { setValue(QVariant()); }

    QVariant Value() const;
    void setValue(const QVariant& v);
    QVariant AsVariant() const { return Value(); }
    void setAsVariant(const QVariant& v) { setValue(v); }

    QString AsString() const;
    void setAsString(const QString& v);
    int AsInteger() const;
    void setAsInteger(int v) { setValue(QVariant(v)); }
    qint64 AsLargeInt() const;
    void setAsLargeInt(qint64 v) { setValue(QVariant(qlonglong(v))); }
    double AsFloat() const;
    void setAsFloat(double v) { setValue(QVariant(v)); }
    Currency AsCurrency() const;
    void setAsCurrency(Currency v);
    bool AsBoolean() const;
    void setAsBoolean(bool v) { setValue(QVariant(v)); }
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime& v) { setValue(QVariant(v)); }
    QDate AsDate() const;
    void setAsDate(const QDate& v) { setValue(QVariant(v)); }
    QTime AsTime() const;
    void setAsTime(const QTime& v) { setValue(QVariant(v)); }
    QByteArray AsBytes() const;
    void setAsBytes(const QByteArray& v) { setValue(QVariant(v)); }

    // Text for editing and for display (both through OnGetText when set).
    QString Text() const;
    QString DisplayText() const;

    // Values of the current record: as fetched, as changed, and as the server holds it (the
    // latter only in a reconcile dataset).
    TFieldValue OldValue() const;
    TFieldValue NewValue() const;
    TFieldValue CurValue() const;

    // Text of a value of this field's type, as AsString gives it.
    QString formatValue(const QVariant& v) const;

private:
    friend class TDataSet;
    friend class TClientDataSet;

    TDataSet* m_dataSet;
    QString m_name;
    TFieldType m_type;
    TFieldKind m_kind;
    int m_size;
    int m_precision = 0;
    int m_scale = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    QString m_displayLabel;
    int m_displayWidth = -1;
    QString m_editMask;
    int m_tag = 0;
    QString m_origin;
    TProviderFlags m_providerFlags = pfInUpdate | pfInWhere;
    int m_index = -1;
    int m_storeSlot = -1; // slot in the shared records
    int m_calcSlot = -1;  // slot in the cursor's calculated part
    int m_semOnChange = 0;
};
