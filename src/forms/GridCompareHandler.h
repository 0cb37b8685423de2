#pragma once

#include <QVariant>

class TGridDataController;

// How a data controller compares the values of an item (a column).
enum TGridModoComparacao : int {
    mcPadrao = 0,      // by the values: numbers, dates and money by magnitude, texts by the locale
    mcTexto,           // as texts, locale-aware and ignoring letter case
    mcNumeroComDigito, // as document numbers with a check digit (TComparadorNumeroComDigito)
    mcPersonalizado,   // only through Compare, pair by pair
};

// The compare-handler slot of a data controller. The controller sorts and groups over index
// vectors; for an item whose mode is not mcPersonalizado it compares precomputed keys that
// order exactly as Compare would, and calls Compare itself only for mcPersonalizado items.
class IGridCompareHandler
{
public:
    virtual ~IGridCompareHandler() = default;
    // -1, 0 or 1 for the values V1 and V2 of the item AItemIndex in two records.
    virtual int Compare(TGridDataController* Sender, int ARecordIndex1, int ARecordIndex2, int AItemIndex,
                        const QVariant& V1, const QVariant& V2) = 0;
    virtual TGridModoComparacao ModoComparacao(TGridDataController* Sender, int AItemIndex)
    {
        Q_UNUSED(Sender)
        Q_UNUSED(AItemIndex)
        return mcPersonalizado;
    }
};
