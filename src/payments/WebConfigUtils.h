#pragma once

#include <QString>

// Company texts with a suggestion of the web API: a text left blank is fetched once from
// "config/defaults/<setting>" and kept in the company's setting, so later prints read it there.
class TWebConfigUtils
{
public:
    // The setting's text for the company; the web API's errors pass on.
    static QString Texto(const QString& Param, const QString& EmpresaID);
};
