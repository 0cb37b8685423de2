/*
 * Lets the base reader fill the map and then takes the ignored names out, whatever the object's
 * class.
 */
#include "forms/cxIniFileReaderZinvo.h"

using namespace Qt::StringLiterals;

const QStringList& TcxIniFileReaderZinvo::PropriedadesIgnoradas()
{
    // Names must match the file's keys exactly, as the map compares case-sensitively.
    static const QStringList lista{u"AlignmentHorz"_s};
    return lista;
}

void TcxIniFileReaderZinvo::ReadProperties(const QString& AObjectName, const QString& AClassName,
                                           QMap<QString, QString>& AProperties)
{
    TcxIniFileReader::ReadProperties(AObjectName, AClassName, AProperties);
    for (const QString& nome : PropriedadesIgnoradas())
        AProperties.remove(nome);
}
