#include "data/DataSetIterator.h"

#include "data/Log.h"

#include <exception>

using namespace Qt::StringLiterals;

TDataSetIterator::TDataSetIterator(TDataSet& dataSet) : FDataSet(dataSet), FBookmark(dataSet) {}

TDataSetIterator::~TDataSetIterator()
{
    // Released by an exception: FBookmark's own destructor gives the position back.
    if (std::uncaught_exceptions() > 0)
        return;
    try {
        FBookmark.Restaurar();
    } catch (...) {
        // A destructor cannot raise: the position stays where the walk left it.
        TLog::Exception(std::current_exception(), u"Posição do dataset não restaurada"_s);
    }
}

bool TDataSetIterator::Next()
{
    if (FFunctionCalled)
        return FPasso.Proximo(FDataSet);
    return primeiro(false);
}

bool TDataSetIterator::Prev()
{
    if (FFunctionCalled)
        return FPasso.Anterior(FDataSet);
    return primeiro(true);
}

bool TDataSetIterator::primeiro(bool doFim)
{
    FFunctionCalled = true;
    doFim ? FDataSet.Last() : FDataSet.First();
    FPasso.Marcar(FDataSet);
    return !FDataSet.IsEmpty();
}

std::shared_ptr<IDataSetIterator> IterateDataSet(TDataSet& dataSet)
{
    return std::make_shared<TDataSetIterator>(dataSet);
}
