#pragma once

#include "data/QueryDataSetView.h"
#include "platform/Exception.h"

#include <QString>
#include <QtGlobal>

// Enumerations and small values shared by the grid's views, data controller and painters.

enum TGridSortOrder : int { soNone = 0, soAscending, soDescending };

// The summary kinds are the dataset views' (none, sum, minimum, maximum, count, average).
using TGridSummaryKind = TSummaryKind;

// Where the edit buttons of an editable column show (the date picker's arrow, a combo's arrow).
enum TGridShowEditButtons : int { isebDefault = 0, isebNever, isebAlways };

// Horizontal and vertical lines between cells.
enum TGridLines : int { glNone = 0, glHorizontal, glVertical, glBoth };

// When the filter box under the rows shows.
enum TGridFilterBoxVisible : int { fvNever = 0, fvNonEmpty, fvAlways };

// What changed, for the painters of a view.
enum TGridChange : unsigned {
    gcLayout = 1,    // the rows (sort, grouping, filter, expansion, records added or removed)
    gcData = 2,      // values of records
    gcFocus = 4,     // the focused row
    gcSelection = 8, // the selected rows or columns
    gcStructure = 16 // the dataset's fields (a new dataset, opened or closed)
};

// One visible row of a view: a group row (a value of the grouping columns) or a data row.
struct TGridRowInfo
{
    int Index = -1;       // row index, -1 for none
    int RecordIndex = -1; // data row: the record; group row: its first record
    int Level = 0;        // group rows 0 .. groups - 1; data rows = number of grouping columns
    int Group = -1;       // group row: the group's id, else -1
    bool IsGroup() const { return Group >= 0; }
    bool IsData() const { return Index >= 0 && Group < 0; }
    bool Valid() const { return Index >= 0; }
};

// A broken call contract of the grid layer: an assertion in debug builds, EAssertionFailed in
// release builds.
[[noreturn]] inline void GridFalhaContrato(const QString& texto)
{
    Q_ASSERT_X(false, "grid", qPrintable(texto));
    throw EAssertionFailed(texto);
}
inline void GridVerificar(bool ok, const QString& texto)
{
    if (!ok)
        GridFalhaContrato(texto);
}
