#pragma once

#include "platform/Exception.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class TIniFile;

// A stored layout could not be written.
ZINVO_DECLARE_EXCEPTION(EFileStreamError, Exception)

// Grid layout files: one section per object (a view, a column, a summary, a pivot field) named
// by its path ("GridView/GridViewNOME"), with its class and properties, between a header and an
// end section that counts the objects, so a cut file is told from a whole one:
//
//   [Layout]            Formato=ZinvoGrid, Versao=1
//   [GridView]          Class=TGridTableView, ...
//   [GridView/GridViewNOME]  Class=TGridColumn, Index=0, Width=120, ...
//   [Fim]               Objetos=2
//
// The reader takes the whole file at once. A file that cannot be opened raises EFOpenError; one
// whose bytes are not UTF-8 raises EEncodingError (the callers delete it). A file that is not
// whole (no end section, a wrong count, an unknown format) is not Valido and offers no objects.
class TcxIniFileReader
{
public:
    static QString SecaoCabecalho();   // "Layout"
    static QString SecaoFim();         // "Fim"
    static QString Formato();          // "ZinvoGrid"
    static constexpr int Versao = 1;

    explicit TcxIniFileReader(const QString& FileName);
    virtual ~TcxIniFileReader();
    TcxIniFileReader(const TcxIniFileReader&) = delete;
    TcxIniFileReader& operator=(const TcxIniFileReader&) = delete;

    bool Valido() const { return m_valido; }
    // The objects in file order.
    QStringList ObjectNames() const;
    bool ObjectExists(const QString& AObjectName) const;
    // The object's class ("" when absent) and its properties as the reader offers them.
    QString ObjectClass(const QString& AObjectName) const;
    QMap<QString, QString> Properties(const QString& AObjectName);

protected:
    // Every property of the object except its class; descendants drop what must not be read.
    virtual void ReadProperties(const QString& AObjectName, const QString& AClassName,
                                QMap<QString, QString>& AProperties);

private:
    std::unique_ptr<TIniFile> m_ini;
    QStringList m_objetos;
    bool m_valido = false;
};
