#pragma once

#include <QString>

// A local image of the HTML body and the Content-ID by which the body refers to it.
struct THTMLFile
{
    QString FileName;
    QString ContentID;
};
