#pragma once

#include <QString>
#include <QVariantList>

// Fills a pattern written in the program's format syntax: "%s", "%d", "%u", "%x", "%f", "%g",
// "%e", "%n", "%%", with optional "-", width and ".precision" ("%5.2f", "%-10s", "%.3d").
// A log line must never fail, so a specifier without an argument, or one not understood, stays
// as written, and arguments left over are ignored.
QString siFormat(const QString& pattern, const QVariantList& args);
