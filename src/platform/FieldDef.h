#pragma once

#include "platform/DataPacket.h"
#include "platform/FieldType.h"

#include <QString>

// The definition of one column of a dataset: what a field is created from.
class TFieldDef
{
public:
    TFieldDef() = default;
    TFieldDef(const QString& name, TFieldType type, int size = 0, bool required = false)
        : Name(name), DataType(type), Size(size), Required(required) {}

    static TFieldDef fromPacketField(const TPacketField& f);
    TPacketField toPacketField() const;

    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    int Precision = 0;
    int Scale = 0;
    bool Required = false;
    bool ReadOnly = false;
    TProviderFlags ProviderFlags = pfInUpdate | pfInWhere;
    QString Origin;
    // fkData or fkInternalCalc: the kinds whose values live in the records.
    TFieldKind Kind = TFieldKind::fkData;
};
