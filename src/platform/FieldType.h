#pragma once

#include <QMetaType>

// Field data types, with the platform's ordinals: they travel on the wire (packed parameters,
// data packets), so the numbers never change.
enum class TFieldType : int {
    ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5,
    ftFloat = 6, ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11,
    ftBytes = 12, ftVarBytes = 13, ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftGraphic = 17,
    ftFmtMemo = 18, ftParadoxOle = 19, ftDBaseOle = 20, ftTypedBinary = 21, ftCursor = 22,
    ftFixedChar = 23, ftWideString = 24, ftLargeint = 25, ftADT = 26, ftArray = 27,
    ftReference = 28, ftDataSet = 29, ftOraBlob = 30, ftOraClob = 31, ftVariant = 32,
    ftInterface = 33, ftIDispatch = 34, ftGuid = 35, ftTimeStamp = 36, ftFMTBcd = 37,
    ftFixedWideChar = 38, ftWideMemo = 39, ftOraTimeStamp = 40, ftOraInterval = 41,
    ftLongWord = 42, ftShortint = 43, ftByte = 44, ftExtended = 45, ftConnection = 46,
    ftParams = 47, ftStream = 48, ftTimeStampOffset = 49, ftObject = 50, ftSingle = 51,
};

// Parameter directions, with the platform's ordinals (they travel in packed parameters).
enum class TParamType : int { ptUnknown = 0, ptInput = 1, ptOutput = 2, ptInputOutput = 3, ptResult = 4 };

// How a dataset field gets its value.
enum class TFieldKind : int { fkData = 0, fkCalculated = 1, fkLookup = 2, fkInternalCalc = 3 };

// Provider flags of a field: which statements of an apply use it.
enum TProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = unsigned;

inline bool isStringType(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftWideString || t == TFieldType::ftFixedChar ||
           t == TFieldType::ftFixedWideChar || t == TFieldType::ftGuid;
}
inline bool isMemoType(TFieldType t)
{
    return t == TFieldType::ftMemo || t == TFieldType::ftWideMemo || t == TFieldType::ftFmtMemo;
}
inline bool isBlobType(TFieldType t)
{
    return isMemoType(t) || t == TFieldType::ftBlob || t == TFieldType::ftGraphic ||
           t == TFieldType::ftTypedBinary || t == TFieldType::ftBytes || t == TFieldType::ftVarBytes;
}

Q_DECLARE_METATYPE(TFieldType)
