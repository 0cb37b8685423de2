/*
 * Turns file extensions into type names and icons for display. AddFile and AddExtension fill one
 * sorted list, and GetFileIconsAndDescriptions rebuilds two parallel lists from it. The three
 * match by index only after that call, because adding or clearing extensions leaves the other two
 * as they were.
 */
#include "registers/ui/FileAssociationDetails.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Both "pdf" and ".pdf" become ".PDF"; blank text stays empty and gets no dot, which AddExtension
// relies on to ignore it.
QString normalizarExtensao(const QString& Extension)
{
    QString e = Extension.trimmed().toUpper();
    if (e.isEmpty())
        return e;
    return e.startsWith(u'.') ? e : u'.' + e;
}

QMimeType tipoDaExtensao(const QString& Extension)
{
    // The lookup wants a file name, so ".PDF" is asked as "arquivo.pdf".
    static const QMimeDatabase banco;
    return banco.mimeTypeForFile(u"arquivo"_s + Extension.toLower(), QMimeDatabase::MatchExtension);
}

} // namespace

TFileAssociationDetails::TFileAssociationDetails() = default;
TFileAssociationDetails::~TFileAssociationDetails() = default;

void TFileAssociationDetails::AddFile(const QString& FileName)
{
    // Only the part after the last dot counts: "a.tar.gz" adds ".GZ".
    const QString sufixo = QFileInfo(FileName).suffix();
    if (!sufixo.isEmpty())
        AddExtension(sufixo);
}

void TFileAssociationDetails::AddExtension(const QString& Extension)
{
    const QString e = normalizarExtensao(Extension);
    if (e.isEmpty())
        return;
    // The first entry not less than e is both where a duplicate would sit and where a new one
    // keeps the order.
    const auto pos = std::lower_bound(FExtensions.begin(), FExtensions.end(), e);
    if (pos == FExtensions.end() || *pos != e)
        FExtensions.insert(pos, e);
}

void TFileAssociationDetails::Clear() { FExtensions.clear(); }

void TFileAssociationDetails::GetFileIconsAndDescriptions()
{
    FImages.clear();
    FDescriptions.clear();
    for (const QString& e : std::as_const(FExtensions)) {
        FDescriptions << Descricao(e);
        FImages << Icone(e);
    }
}

QString TFileAssociationDetails::Descricao(const QString& Extension)
{
    const QString e = normalizarExtensao(Extension);
    const QMimeType tipo = tipoDaExtensao(e);
    if (tipo.isValid() && !tipo.isDefault() && !tipo.comment().isEmpty())
        return tipo.comment();
    // What the desktop does not know is named after its extension.
    return e.isEmpty() ? u"Arquivo"_s : u"Arquivo %1"_s.arg(e.mid(1));
}

QIcon TFileAssociationDetails::Icone(const QString& Extension)
{
    const QMimeType tipo = tipoDaExtensao(normalizarExtensao(Extension));
    if (tipo.isValid() && !tipo.isDefault()) {
        QIcon icone = QIcon::fromTheme(tipo.iconName());
        // The specific icon is tried first, then the generic one of its family; with neither in
        // the theme, the plain file icon below is used.
        if (icone.isNull())
            icone = QIcon::fromTheme(tipo.genericIconName());
        if (!icone.isNull())
            return icone;
    }
    static const QFileIconProvider provedor;
    return provedor.icon(QFileIconProvider::File);
}
