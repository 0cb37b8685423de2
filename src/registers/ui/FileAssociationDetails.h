#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>

// The type names and small icons of file extensions, from the desktop's MIME database and icon
// theme (nothing on disk is read). Extensions are kept upper case, with their dot (".PDF"),
// sorted and without repeats; Descriptions and Images follow them after a refresh.
class TFileAssociationDetails
{
public:
    TFileAssociationDetails();
    ~TFileAssociationDetails();

    const QStringList& Extensions() const { return FExtensions; }
    const QStringList& Descriptions() const { return FDescriptions; }
    const QList<QIcon>& Images() const { return FImages; }

    // The file's extension (none: nothing added).
    void AddFile(const QString& FileName);
    // With or without its dot.
    void AddExtension(const QString& Extension);
    void Clear();
    // Names and icons of every extension, in the order of Extensions.
    void GetFileIconsAndDescriptions();

    // The type name and icon of one extension.
    static QString Descricao(const QString& Extension);
    static QIcon Icone(const QString& Extension);

private:
    QStringList FExtensions;
    QStringList FDescriptions;
    QList<QIcon> FImages;
};
