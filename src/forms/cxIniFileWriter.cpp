/*
 * Gathers objects through WriteObject and turns them into a file in Gravar: header, one section
 * per object in the order of the calls, then the end section with the count. Nothing reaches the
 * file until Gravar runs.
 */
#include "forms/cxIniFileWriter.h"

#include "forms/cxIniFileReader.h"
#include "platform/IniFile.h"

#include <QFile>

using namespace Qt::StringLiterals;

TcxIniFileWriter::TcxIniFileWriter(const QString& FileName) : m_arquivo(FileName) {}

void TcxIniFileWriter::WriteObject(const QString& AObjectName, const QString& AClassName,
                                   const QList<QPair<QString, QString>>& AProperties)
{
    // Names must be unique: two objects of one name would share a section while the count says 2,
    // and the reader would refuse the file.
    m_objetos.push_back({AObjectName, AClassName, AProperties});
}

void TcxIniFileWriter::Gravar()
{
    try {
        // The layout is written whole: whatever an older file held goes.
        std::unique_ptr<TIniFile> ini;
        try {
            // Opening also reads what is already there, so unreadable old content raises here. The
            // file is then removed and the second attempt starts empty; if it cannot be removed,
            // the first error goes on to the outer catch.
            ini = std::make_unique<TIniFile>(m_arquivo);
        } catch (const EIniFileError&) {
            if (!QFile::remove(m_arquivo))
                throw;
            ini = std::make_unique<TIniFile>(m_arquivo);
        }
        // A damaged older file would make the new text Windows-1252: start from nothing.
        if (ini->IsWindows1252()) {
            if (!QFile::remove(m_arquivo))
                throw EFileStreamError(u"Não foi possível substituir o arquivo \"%1\"."_s.arg(m_arquivo));
            ini = std::make_unique<TIniFile>(m_arquivo);
        }
        // Sections left from an older layout would upset both the section order and the count that
        // the reader checks.
        for (const QString& secao : ini->ReadSections())
            ini->EraseSection(secao);
        ini->WriteString(TcxIniFileReader::SecaoCabecalho(), u"Formato"_s, TcxIniFileReader::Formato());
        ini->WriteInteger(TcxIniFileReader::SecaoCabecalho(), u"Versao"_s, TcxIniFileReader::Versao);
        for (const TObjeto& o : m_objetos) {
            // Written even when the object has no properties, so that its section exists and
            // matches the count.
            ini->WriteString(o.nome, u"Class"_s, o.classe);
            for (const auto& [chave, valor] : o.propriedades)
                ini->WriteString(o.nome, chave, valor);
        }
        // Has to be the last section written, because the reader expects it at the end.
        ini->WriteInteger(TcxIniFileReader::SecaoFim(), u"Objetos"_s, int(m_objetos.size()));
        ini->UpdateFile();
    } catch (const EIniFileError& e) {
        throw EFileStreamError(e.message());
    }
}
