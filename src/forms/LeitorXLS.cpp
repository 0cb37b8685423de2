/*
 * Leaves the parsing of the workbook to a helper program and only decodes its answer. Ler finds
 * the helper through xlsPrograma, runs it on the file, waits for it to end and reads its standard
 * output as a QDataStream laid out as LeitorXLSProtocolo describes, so both sides must change
 * together. A crash, a hang or a garbled answer ends as a refusal of the file.
 */
#include "forms/LeitorXLS.h"

#include "forms/LeitorXLSProtocolo.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void xlsRecusar(const QString& detalhe)
{
    TTabelaImportacao::Recusar(u"O arquivo não é uma planilha do Excel (.xls) válida (%1)."_s.arg(detalhe));
}

// Next to the running program first (an installed client), then where the build put it.
QString xlsPrograma()
{
    // applicationDirPath needs an application object; without one only the path set at build time
    // can be tried.
    if (QCoreApplication::instance()) {
        const QString aoLado = QCoreApplication::applicationDirPath() + u"/zinvo-leitor-xls"_s;
        if (QFileInfo(aoLado).isExecutable())
            return aoLado;
    }
#ifdef ZINVO_LEITOR_XLS_COMPILADO
    const QString compilado = QString::fromUtf8(ZINVO_LEITOR_XLS_COMPILADO);
    if (QFileInfo(compilado).isExecutable())
        return compilado;
#endif
    return {};
}

} // namespace

TTabelaImportacao TLeitorXLS::Ler(const QString& arquivo)
{
    if (!QFile::exists(arquivo))
        TTabelaImportacao::Recusar(u"O arquivo \"%1\" não existe."_s.arg(arquivo));
    const QString programa = xlsPrograma();
    if (programa.isEmpty())
        xlsRecusar(u"o leitor de planilhas .xls (zinvo-leitor-xls) não foi encontrado junto ao programa"_s);

    QProcess leitor;
    leitor.setStandardErrorFile(QProcess::nullDevice());
    leitor.start(programa, {QFileInfo(arquivo).absoluteFilePath()});
    if (!leitor.waitForStarted(30000))
        xlsRecusar(u"o leitor de planilhas .xls não pôde ser iniciado"_s);
    // A damaged file can make the reader loop: five minutes is far beyond any real workbook.
    if (!leitor.waitForFinished(300000)) {
        leitor.kill();
        // Gives the killed process time to end before its QProcess is destroyed.
        leitor.waitForFinished(5000);
        xlsRecusar(u"a leitura da pasta de trabalho não terminou"_s);
    }
    if (leitor.exitStatus() != QProcess::NormalExit || leitor.exitCode() != 0)
        xlsRecusar(u"a pasta de trabalho está danificada e não pôde ser lida"_s);

    const QByteArray saida = leitor.readAllStandardOutput();
    QDataStream s(saida);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 assinatura = 0, n = 0;
    quint8 resultado = 0;
    QString texto;
    s >> assinatura >> resultado >> texto >> n;
    if (s.status() != QDataStream::Ok || assinatura != LeitorXLSProtocolo::Assinatura)
        xlsRecusar(u"a resposta do leitor de planilhas .xls não foi entendida"_s);
    // This text is a whole sentence and goes out as it is; any other refusal carries only a
    // detail, which xlsRecusar wraps.
    if (resultado == LeitorXLSProtocolo::rxProblema)
        TTabelaImportacao::Recusar(texto);
    if (resultado != LeitorXLSProtocolo::rxPlanilha)
        xlsRecusar(texto);
    TTabelaImportacao::TCelulasPlanilha celulas;
    for (quint32 i = 0; i < n; ++i) {
        qint32 linha = 0, coluna = 0;
        quint8 tipo = 0;
        TCelulaImportacao cel;
        s >> linha >> coluna >> tipo >> cel.Texto;
        // Checked for each cell: if n promises ten and nine arrive, the tenth read sets the status
        // and nothing is stored for it. The type is tested before it is cast to the enum.
        if (s.status() != QDataStream::Ok || tipo > TCelulaImportacao::tcLogico)
            xlsRecusar(u"a resposta do leitor de planilhas .xls não foi entendida"_s);
        cel.Tipo = TCelulaImportacao::TTipo(tipo);
        celulas[linha][coluna] = std::move(cel);
    }
    return TTabelaImportacao::DePlanilha(celulas, u"Planilha XLS (%1)"_s.arg(texto));
}
