/*
 * Copies a column definition to and from its packet form, value by value. Kind is left out in both
 * directions, so a definition rebuilt from a packet has the default fkData.
 */
#include "platform/FieldDef.h"

TFieldDef TFieldDef::fromPacketField(const TPacketField& f)
{
    TFieldDef d(f.name, f.dataType, f.size, f.required);
    d.Precision = f.precision;
    d.Scale = f.scale;
    d.ReadOnly = f.readOnly;
    d.ProviderFlags = f.providerFlags;
    d.Origin = f.origin;
    return d;
}

TPacketField TFieldDef::toPacketField() const
{
    TPacketField f;
    f.name = Name;
    f.dataType = DataType;
    f.size = Size;
    f.precision = Precision;
    f.scale = Scale;
    f.required = Required;
    f.readOnly = ReadOnly;
    f.providerFlags = ProviderFlags;
    f.origin = Origin;
    return f;
}
