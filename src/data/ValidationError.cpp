/*
 * Splits a message at its first "|" on request: "A|b|c" gives headline "A" and explanation "b|c".
 */
#include "data/ValidationError.h"

QString EValidation::headline() const
{
    const qsizetype bar = message().indexOf(u'|');
    return bar < 0 ? QString() : message().left(bar);
}

QString EValidation::explanation() const
{
    const qsizetype bar = message().indexOf(u'|');
    return bar < 0 ? message() : message().mid(bar + 1);
}
