#pragma once

#include "forms/cxIniFileReader.h"

// The program's reader of grid layouts: what the design and the column set-up decide is never
// taken from a file (the horizontal alignment of items).
class TcxIniFileReaderZinvo : public TcxIniFileReader
{
public:
    using TcxIniFileReader::TcxIniFileReader;

    static const QStringList& PropriedadesIgnoradas(); // "AlignmentHorz"

protected:
    void ReadProperties(const QString& AObjectName, const QString& AClassName,
                        QMap<QString, QString>& AProperties) override;
};
