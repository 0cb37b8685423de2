#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The ANSI code page of the system's Windows peers. Characters it lacks become "?".
QByteArray ParaWindows1252(QStringView text);
QString DeWindows1252(QByteArrayView bytes);
