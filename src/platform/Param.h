/*
 * A parameter is a plain value with public fields, compared member by member. The set of
 * directions packs parameter types into one unsigned, one bit per enumerator, so building and
 * testing a set is bit arithmetic that can also run at compile time.
 */
#pragma once

#include "platform/FieldType.h"

#include <QString>
#include <QVariant>
#include <initializer_list>

// One query parameter of a dataset. A Null value is an invalid QVariant.
class TParam
{
public:
    TParam() = default;
    explicit TParam(const QString& name, TFieldType dataType = TFieldType::ftUnknown,
                    TParamType paramType = TParamType::ptUnknown)
        : Name(name), DataType(dataType), ParamType(paramType) {}

    // Two cases count as null: no value at all, as after Clear(), and a variant that has a type
    // but reports itself null.
    bool IsNull() const { return !Value.isValid() || Value.isNull(); }
    // Forgets the value only; name and description stay.
    void Clear() { Value = QVariant(); }

    bool operator==(const TParam&) const = default;

    QString Name;
    QVariant Value;
    TFieldType DataType = TFieldType::ftUnknown;
    TParamType ParamType = TParamType::ptUnknown;
    int Size = 0;
    int Precision = 0;
    int NumericScale = 0;
};

// A set of parameter directions.
class TParamTypes
{
public:
    constexpr TParamTypes() = default;
    constexpr TParamTypes(std::initializer_list<TParamType> types)
    {
        for (const TParamType t : types)
            m_bits |= bit(t);
    }
    static constexpr TParamTypes all()
    {
        return {TParamType::ptUnknown, TParamType::ptInput, TParamType::ptOutput,
                TParamType::ptInputOutput, TParamType::ptResult};
    }

    constexpr bool contains(TParamType t) const { return (m_bits & bit(t)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }

private:
    // The enumerator's number is the bit position, so it must stay below the width of unsigned:
    // number 2 gives 1u << 2 = 4.
    static constexpr unsigned bit(TParamType t) { return 1u << unsigned(t); }
    unsigned m_bits = 0;
};
