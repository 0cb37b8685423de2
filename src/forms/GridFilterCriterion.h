#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class TGridColumn;

enum TGridFilterOperator : int {
    foEqual = 0, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual, foLike, foNotLike,
    foBlanks, foNonBlanks, foInList
};

// One condition of a view's filter: a column, an operator and its value (foInList: Values).
// DisplayValue is the text shown in the filter box for the value.
struct TGridFilterCriterion
{
    TGridColumn* Item = nullptr;
    TGridFilterOperator Operator = foEqual;
    QVariant Value;
    QVariantList Values;
    QString DisplayValue;
};
