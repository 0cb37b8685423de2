#pragma once

#include "platform/DataPacket.h"
#include "platform/Exception.h"

#include <functional>

class TDataSet;
class TClientDataSet;
class TField;

enum class TDataSetState : int {
    dsInactive = 0, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsInternalCalc, dsFilter, dsOldValue
};

// What a post-error handler decides.
enum class TDataAction : int { daFail = 0, daAbort, daRetry };

// What a reconcile-error handler decides for a refused row.
enum class TReconcileAction : int { raSkip = 0, raAbort, raMerge, raCorrect, raCancel, raRefresh };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;

// Which update statuses the cursor shows (bit per TUpdateStatus).
enum TUpdateStatusBit : unsigned {
    usbUnmodified = 1u << 0, usbModified = 1u << 1, usbInserted = 1u << 2, usbDeleted = 1u << 3
};
using TUpdateStatusSet = unsigned;
constexpr TUpdateStatusSet usbDefault = usbUnmodified | usbModified | usbInserted;

// Notifications to the views of a dataset (grids, item models).
enum class TDataEvent : int {
    deDataSetChange = 0, // everything may have changed: reset
    deRecordChange,      // the fields of the current record changed (editing)
    deDataSetScroll,     // the cursor moved
    deRowAboutToInsert,  // info = visible row index the record will take
    deRowInserted,       // info = visible row index
    deRowAboutToRemove,  // info = visible row index
    deRowRemoved,        // info = visible row index
    deRowChanged,        // info = visible row index
    deStateChange,
    deDataSetDestroy,    // the dataset is being freed: views let go of it
};

ZINVO_DECLARE_EXCEPTION(EAbort, Exception) // silent stop of an operation

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;
using TDataSetErrorEvent = std::function<void(TDataSet&, class EDatabaseError&, TDataAction&)>;

// An error the server reported for a row of an apply.
class EReconcileError : public EDatabaseError
{
public:
    EReconcileError(const QString& message, int errorCode, const QString& context)
        : EDatabaseError(message), m_errorCode(errorCode), m_context(context) {}
    int ErrorCode() const { return m_errorCode; }
    const QString& Context() const { return m_context; }
    [[noreturn]] void raise() const override { throw *this; }

private:
    int m_errorCode = 0;
    QString m_context;
};

using TReconcileErrorEvent =
    std::function<void(TClientDataSet& reconcileDataSet, EReconcileError&, TUpdateKind, TReconcileAction&)>;
