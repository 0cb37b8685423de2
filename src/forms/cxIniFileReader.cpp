/*
 * Loads a layout file and settles in the constructor whether it can be used. A file that opens but
 * fails a check on its structure leaves m_objetos empty and m_valido false. The queries go through
 * ObjectExists, so such a reader answers as if the file held no objects, and the header and end
 * sections are not offered as objects either.
 */
#include "forms/cxIniFileReader.h"

#include "data/FileUtils.h"
#include "platform/IniFile.h"

#include <QFile>

using namespace Qt::StringLiterals;

QString TcxIniFileReader::SecaoCabecalho() { return u"Layout"_s; }
QString TcxIniFileReader::SecaoFim() { return u"Fim"_s; }
QString TcxIniFileReader::Formato() { return u"ZinvoGrid"_s; }

TcxIniFileReader::TcxIniFileReader(const QString& FileName)
{
    QFile arquivo(FileName);
    // TIniFile also starts on a missing file, as the writer relies on, so absence has to be found
    // here.
    if (!arquivo.exists())
        throw EFOpenError(u"O arquivo \"%1\" não existe."_s.arg(FileName));
    try {
        m_ini = std::make_unique<TIniFile>(FileName);
    } catch (const EIniFileError& e) {
        // A UTF-16 file is a broken layout; any other reading failure leaves the file alone.
        if (e.message().contains(u"UTF-16"_s))
            throw EEncodingError(e.message());
        throw EFOpenError(e.message());
    }
    // Layouts are always written as UTF-8: other bytes mean the file was damaged.
    if (m_ini->IsWindows1252())
        throw EEncodingError(u"O arquivo \"%1\" não está em UTF-8."_s.arg(FileName));

    const QStringList secoes = m_ini->ReadSections();
    // The order of the sections matters: a file cut before its end section finishes with some
    // other section and is refused.
    if (secoes.size() < 2 || secoes.first() != SecaoCabecalho() || secoes.last() != SecaoFim())
        return;
    // A missing Versao reads as 0, which differs from the constant 1.
    if (m_ini->ReadString(SecaoCabecalho(), u"Formato"_s) != Formato() ||
        m_ini->ReadInteger(SecaoCabecalho(), u"Versao"_s, 0) != Versao)
        return;
    // Drops the first and last names: of the four sections Layout, GridView, GridView/GridViewNOME
    // and Fim two remain, so Objetos must be 2. A missing count reads as -1, which no list size
    // equals.
    const QStringList objetos = secoes.mid(1, secoes.size() - 2);
    if (m_ini->ReadInteger(SecaoFim(), u"Objetos"_s, -1) != objetos.size())
        return;
    m_objetos = objetos;
    m_valido = true;
}

TcxIniFileReader::~TcxIniFileReader() = default;

QStringList TcxIniFileReader::ObjectNames() const { return m_objetos; }

bool TcxIniFileReader::ObjectExists(const QString& AObjectName) const { return m_objetos.contains(AObjectName); }

QString TcxIniFileReader::ObjectClass(const QString& AObjectName) const
{
    return ObjectExists(AObjectName) ? m_ini->ReadString(AObjectName, u"Class"_s) : QString();
}

QMap<QString, QString> TcxIniFileReader::Properties(const QString& AObjectName)
{
    QMap<QString, QString> propriedades;
    if (ObjectExists(AObjectName))
        ReadProperties(AObjectName, ObjectClass(AObjectName), propriedades);
    return propriedades;
}

void TcxIniFileReader::ReadProperties(const QString& AObjectName, const QString& AClassName,
                                      QMap<QString, QString>& AProperties)
{
    Q_UNUSED(AClassName);
    // The map is ordered by key, so the order of the properties in the file is lost.
    for (const QString& chave : m_ini->ReadSection(AObjectName))
        if (chave != u"Class")
            AProperties.insert(chave, m_ini->ReadString(AObjectName, chave));
}
