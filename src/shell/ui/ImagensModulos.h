#pragma once

#include <QIcon>
#include <QString>

// The pictures of the program's image list by index (the modules' images, the status bar's, the
// notifications bell's), drawn from the desktop's icon theme through TAppImages.
class TImagensModulos
{
public:
    TImagensModulos() = delete;

    // The theme name of an index; empty for an index without a picture.
    static QString Nome(int Indice);
    // Empty icon for an index without a picture (and for -1).
    static QIcon Icone(int Indice);
};
