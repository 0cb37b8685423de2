#pragma once

#include <QIcon>
#include <QString>

// The program's images by name: the desktop theme's icon when it has one, else the style's
// nearest standard icon, else an empty icon. Actions, menus and image combos ask here.
class TAppImages
{
public:
    TAppImages() = delete;
    // Freedesktop icon names ("document-save", "edit-delete", "dialog-warning" ...).
    static QIcon Icone(const QString& nome);
    // Where the pictures come from when the platform names no icon theme (offscreen, a bare X
    // server): the system's icon folders, Adwaita behind the desktop's theme. Once, at start-up.
    static void ConfigurarTemaIcones();
};
