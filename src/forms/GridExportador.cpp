/*
 * Writes a grid table (columns, header rows and a callback that delivers the data rows) as xlsx,
 * HTML, XML or tab-separated text. Gravar picks the format; each writer puts out the header first
 * and then hands its row lambda to ParaCadaLinha, so rows are not collected here. All four fill a
 * file reserved beside the target: three through TArquivoTexto, the spreadsheet by giving the
 * reserved path to libxlsxwriter. The target changes only in the last step, concluir() or
 * substituir(), and an exception before it leaves the reserved file to the destructor.
 */
#include "forms/GridExportador.h"

#include "forms/GridTabelaExportacao.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

enum TTipoCelula { tcVazio, tcTexto, tcInteiro, tcReal, tcMoeda, tcData, tcDataHora, tcHora, tcBooleano };

// Goes by the stored type, not by the displayed text. Null is tested before any type, and types
// without a branch, strings among them, end as tcTexto.
TTipoCelula tipoCelula(const QVariant& v)
{
    if (isNullValue(v))
        return tcVazio;
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return tcInteiro;
    case QMetaType::Double: case QMetaType::Float: return tcReal;
    case QMetaType::QDate: return tcData;
    case QMetaType::QDateTime: return tcDataHora;
    case QMetaType::QTime: return tcHora;
    case QMetaType::Bool: return tcBooleano;
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>())
        return tcMoeda;
    return tcTexto;
}

void verificarPasta(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.absoluteDir().exists())
        throw EFCreateError(u"Não foi possível criar o arquivo \"%1\": a pasta não existe."_s.arg(arquivo));
}

// The export goes to a name reserved beside the target, which it replaces only once every byte
// went out: a failed export leaves the older file as it was and nothing beside it. Not synced
// to disk: an export is written again at will.
class TReservaArquivo
{
public:
    explicit TReservaArquivo(const QString& arquivo) : m_arquivo(arquivo)
    {
        verificarPasta(arquivo);
        const QFileInfo info(arquivo);
        QTemporaryFile reserva(info.absoluteDir().filePath(info.fileName() + u".XXXXXX"_s));
        // The QTemporaryFile only claims a unique name: without this line its destructor would
        // delete the file as the constructor ends. From here on ~TReservaArquivo removes it.
        reserva.setAutoRemove(false);
        if (!reserva.open())
            throw EFCreateError(u"Não foi possível criar o arquivo \"%1\": %2"_s.arg(arquivo, reserva.errorString()));
        m_reserva = reserva.fileName();
    }
    // Runs after success and while an exception unwinds; once renamed, the reserved name is no
    // longer ours to delete.
    ~TReservaArquivo()
    {
        if (!m_substituido)
            QFile::remove(m_reserva);
    }
    TReservaArquivo(const TReservaArquivo&) = delete;
    TReservaArquivo& operator=(const TReservaArquivo&) = delete;

    const QString& reserva() const { return m_reserva; }
    const QString& arquivo() const { return m_arquivo; }
    void substituir()
    {
        // On POSIX std::rename replaces an existing target in one step, whereas QFile::rename
        // refuses if the new name exists. Both names lie in the same folder, which keeps the move
        // within one file system.
        if (std::rename(QFile::encodeName(m_reserva).constData(), QFile::encodeName(m_arquivo).constData()) != 0) {
            const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
            throw EFCreateError(u"Não foi possível criar o arquivo \"%1\": %2"_s.arg(m_arquivo, motivo));
        }
        m_substituido = true;
        // The reserved name was private to this user; the export gets the usual permissions.
        QFile::setPermissions(m_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

private:
    QString m_arquivo;
    QString m_reserva;
    bool m_substituido = false;
};

// A text export: UTF-8 out in large blocks, into the reserved file.
class TArquivoTexto
{
public:
    explicit TArquivoTexto(const QString& arquivo) : m_reserva(arquivo), m_file(m_reserva.reserva())
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError(u"Não foi possível criar o arquivo \"%1\": %2"_s.arg(arquivo, m_file.errorString()));
    }
    QFile& file() { return m_file; }
    // Text is held back until 32768 UTF-16 units are waiting. The flush comes after a whole string
    // was appended, so a surrogate pair inside one call is not split between blocks.
    void escrever(const QString& texto)
    {
        m_texto += texto;
        if (m_texto.size() >= 1 << 15)
            descarregar();
    }
    void escrever(const char* ascii) { escrever(QString::fromLatin1(ascii)); }
    // Must end every successful text or XML export: without it the destructor discards the file.
    // close() still flushes what QFile has buffered, so the error is read after it and before the
    // target is replaced.
    void concluir()
    {
        descarregar();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            falhar();
        m_reserva.substituir();
    }

private:
    void descarregar()
    {
        if (m_texto.isEmpty())
            return;
        // resize(0) empties the buffers but keeps their memory for the next block, which clear()
        // would release.
        m_bytes.resize(0);
        m_bytes += m_texto.toUtf8();
        m_texto.resize(0);
        if (m_file.write(m_bytes) != m_bytes.size())
            falhar();
    }
    [[noreturn]] void falhar()
    {
        throw EGridExportError(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(m_reserva.arquivo(), m_file.errorString()));
    }
    // Order matters: m_file is built from the reserved name, and members are destroyed in reverse,
    // so the file is closed before the reservation deletes it.
    TReservaArquivo m_reserva;
    QFile m_file;
    QString m_texto;
    QByteArray m_bytes;
};

// The typed value as the machine-readable text of the XML ("1234.56", ISO dates).
QString textoValorXml(const QVariant& v, TTipoCelula tipo)
{
    switch (tipo) {
    case tcMoeda: return v.value<Currency>().toString(-1);
    case tcInteiro: return QString::number(v.toLongLong());
    // 17 significant digits are enough to read back the same double, at the price of 0.1 coming
    // out as 0.10000000000000001.
    case tcReal: return QString::number(v.toDouble(), 'g', 17);
    case tcData: return v.toDate().toString(Qt::ISODate);
    // Qt::ISODate stops at whole seconds: 10:20:30.750 is written as 10:20:30.
    case tcDataHora: return v.toDateTime().toString(Qt::ISODate);
    case tcHora: return v.toTime().toString(Qt::ISODate);
    case tcBooleano: return v.toBool() ? u"true"_s : u"false"_s;
    default: return {};
    }
}

QString nomeTipo(TTipoCelula tipo)
{
    switch (tipo) {
    case tcMoeda: return u"Moeda"_s;
    case tcInteiro: return u"Inteiro"_s;
    case tcReal: return u"Numero"_s;
    case tcData: return u"Data"_s;
    case tcDataHora: return u"DataHora"_s;
    case tcHora: return u"Hora"_s;
    case tcBooleano: return u"Booleano"_s;
    case tcVazio: return u"Vazio"_s;
    default: return u"Texto"_s;
    }
}

QString nomeLinha(TGridLinhaExportacao::TTipo t)
{
    switch (t) {
    case TGridLinhaExportacao::tlCabecalho: return u"Cabecalho"_s;
    case TGridLinhaExportacao::tlGrupo: return u"Grupo"_s;
    case TGridLinhaExportacao::tlTotal: return u"Total"_s;
    case TGridLinhaExportacao::tlRodape: return u"Rodape"_s;
    default: return u"Dados"_s;
    }
}

// A text cell of the text export: one line per row, cells apart by tabs.
QString textoPlano(const QString& t)
{
    const auto quebra = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; };
    if (std::none_of(t.begin(), t.end(), quebra))
        return t;
    // Each break becomes one space, so a CR LF pair gives two. Left in place, a tab would start a
    // new column and a line break a new row.
    QString r = t;
    std::replace_if(r.begin(), r.end(), quebra, u' ');
    return r;
}

// A spreadsheet cell holds at most 32 767 characters: a longer text (a long memo) is cut rather
// than failing the whole export, never inside a surrogate pair.
QByteArray textoXlsx(const QString& t)
{
    constexpr qsizetype limite = 32767;
    if (t.size() <= limite)
        return t.toUtf8();
    // The last unit kept would be the one at index 32766. If that is a high surrogate, its other
    // half lies past the limit, so the cut moves back and 32766 units remain.
    const qsizetype n = t.at(limite - 1).isHighSurrogate() ? limite - 1 : limite;
    return t.left(n).toUtf8();
}

// An invalid date or time leaves its fields at zero. A time alone thus becomes a bare fraction of
// a day, 06:00:00 being 0.25. Milliseconds go into the seconds: 30 s and 250 ms give 30.25.
lxw_datetime dataHoraXlsx(const QDate& d, const QTime& t)
{
    lxw_datetime r{};
    r.year = d.isValid() ? d.year() : 0;
    r.month = d.isValid() ? d.month() : 0;
    r.day = d.isValid() ? d.day() : 0;
    r.hour = t.isValid() ? t.hour() : 0;
    r.min = t.isValid() ? t.minute() : 0;
    r.sec = t.isValid() ? t.second() + t.msec() / 1000.0 : 0;
    return r;
}

} // namespace

void TGridExportador::Gravar(const TGridTabelaExportacao& Tabela, int Tipo, const QString& Arquivo)
{
    // HTML and text print Texto, so they accept a table without typed values; the spreadsheet and
    // the XML need Valor. Q_ASSERT vanishes from release builds, so callers must keep this rule
    // themselves.
    Q_ASSERT(Tabela.ComValores || Tipo == 1 || Tipo == 3);
    switch (Tipo) {
    case 0: GravarXlsx(Tabela, Arquivo); break;
    case 1: GravarHtml(Tabela, Arquivo); break;
    case 2: GravarXml(Tabela, Arquivo); break;
    case 3: GravarTexto(Tabela, Arquivo); break;
    default: throw EGridExportError(u"Tipo de exportação desconhecido: %1"_s.arg(Tipo));
    }
}

void TGridExportador::GravarTexto(const TGridTabelaExportacao& Tabela, const QString& Arquivo)
{
    TArquivoTexto f(Arquivo);
    QString texto;
    auto linha = [&](const TGridLinhaExportacao& l) {
        // fill() also resizes, so this drops the previous row and sets an indent of two spaces per
        // level: Nivel 2 starts with four spaces.
        texto.fill(u' ', l.Nivel * 2);
        for (size_t i = 0; i < l.Celulas.size(); ++i) {
            if (i > 0)
                texto += u'\t';
            texto += textoPlano(l.Celulas[i].Texto);
        }
        texto += u'\n';
        f.escrever(texto);
    };
    if (Tabela.Cabecalho.empty()) {
        QStringList titulos;
        for (const TGridColunaExportacao& c : Tabela.Colunas)
            titulos << textoPlano(c.Titulo);
        f.escrever(titulos.join(u'\t') + u'\n');
    }
    for (const TGridLinhaExportacao& l : Tabela.Cabecalho)
        linha(l);
    if (Tabela.ParaCadaLinha)
        Tabela.ParaCadaLinha(linha);
    f.concluir();
}

void TGridExportador::GravarHtml(const TGridTabelaExportacao& Tabela, const QString& Arquivo)
{
    TArquivoTexto f(Arquivo);
    const int n = int(Tabela.Colunas.size());
    QString inicio = u"<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>"_s +
                     Tabela.Titulo.toHtmlEscaped() +
                     u"</title>\n<style>\n"
                     "table { border-collapse: collapse; font-family: sans-serif; font-size: 10pt; }\n"
                     "th, td { border: 1px solid #c8c8c8; padding: 2px 6px; }\n"
                     "th { background: #eeeeee; }\n"
                     "td.num { text-align: right; }\n"
                     "tr.grupo td, tr.total td, tr.rodape td { font-weight: bold; background: #f4f4f4; }\n"
                     "</style>\n</head>\n<body>\n<table>\n<thead>\n"_s;
    f.escrever(inicio);
    auto celulas = [&](const TGridLinhaExportacao& l, const QString& tag) {
        QString t;
        for (size_t i = 0; i < l.Celulas.size(); ++i) {
            const TGridCelulaExportacao& c = l.Celulas[i];
            const TTipoCelula tipo = tipoCelula(c.Valor);
            const bool num = tipo == tcInteiro || tipo == tcReal || tipo == tcMoeda ||
                             (tag == u"td" && i < Tabela.Colunas.size() && Tabela.Colunas[i].Direita);
            t += u'<' + tag;
            if (num)
                t += u" class=\"num\""_s;
            // Only the first cell shows the level. 6 px is the side padding of the style sheet and
            // each level adds 16, so Nivel 2 gives 38 px.
            if (i == 0 && l.Nivel > 0)
                t += u" style=\"padding-left: %1px\""_s.arg(6 + 16 * l.Nivel);
            t += u'>' + c.Texto.toHtmlEscaped() + u"</"_s + tag + u'>';
        }
        return t;
    };
    if (Tabela.Cabecalho.empty()) {
        QString t = u"<tr>"_s;
        for (const TGridColunaExportacao& c : Tabela.Colunas)
            t += u"<th>"_s + c.Titulo.toHtmlEscaped() + u"</th>"_s;
        f.escrever(t + u"</tr>\n"_s);
    }
    for (const TGridLinhaExportacao& l : Tabela.Cabecalho)
        f.escrever(u"<tr>"_s + celulas(l, u"th"_s) + u"</tr>\n"_s);
    f.escrever("</thead>\n<tbody>\n");
    if (Tabela.ParaCadaLinha)
        Tabela.ParaCadaLinha([&](const TGridLinhaExportacao& l) {
            QString t;
            switch (l.Tipo) {
            case TGridLinhaExportacao::tlGrupo:
                // A group row is one cell across the table, spanning at least 1 even without
                // columns. Its text is filled in last: inserted earlier, a %2 inside it would be
                // taken for a marker by the next arg().
                t = u"<tr class=\"grupo\"><td colspan=\"%1\" style=\"padding-left: %2px\">%3</td></tr>\n"_s.arg(
                    qMax(n, 1)).arg(6 + 16 * l.Nivel).arg(l.Celulas.empty() ? QString() : l.Celulas[0].Texto.toHtmlEscaped());
                break;
            case TGridLinhaExportacao::tlTotal: t = u"<tr class=\"total\">"_s + celulas(l, u"td"_s) + u"</tr>\n"_s; break;
            case TGridLinhaExportacao::tlRodape: t = u"<tr class=\"rodape\">"_s + celulas(l, u"td"_s) + u"</tr>\n"_s; break;
            default: t = u"<tr>"_s + celulas(l, u"td"_s) + u"</tr>\n"_s; break;
            }
            f.escrever(t);
        });
    f.escrever("</tbody>\n</table>\n</body>\n</html>\n");
    f.concluir();
}

void TGridExportador::GravarXml(const TGridTabelaExportacao& Tabela, const QString& Arquivo)
{
    TArquivoTexto f(Arquivo);
    // The writer sends its bytes straight to the QFile, past the text buffer, so escrever() must
    // not be mixed in here: its text would land out of order.
    QXmlStreamWriter w(&f.file());
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(u"Exportacao"_s);
    if (!Tabela.Titulo.isEmpty())
        w.writeAttribute(u"Titulo"_s, Tabela.Titulo);
    w.writeStartElement(u"Colunas"_s);
    for (const TGridColunaExportacao& c : Tabela.Colunas) {
        w.writeEmptyElement(u"Coluna"_s);
        w.writeAttribute(u"Nome"_s, c.Nome);
        w.writeAttribute(u"Titulo"_s, c.Titulo);
    }
    w.writeEndElement();
    w.writeStartElement(u"Linhas"_s);
    auto linha = [&](const TGridLinhaExportacao& l) {
        w.writeStartElement(u"Linha"_s);
        w.writeAttribute(u"Tipo"_s, nomeLinha(l.Tipo));
        w.writeAttribute(u"Nivel"_s, QString::number(l.Nivel));
        for (const TGridCelulaExportacao& c : l.Celulas) {
            w.writeStartElement(u"Celula"_s);
            const TTipoCelula tipo = tipoCelula(c.Valor);
            w.writeAttribute(u"Tipo"_s, nomeTipo(tipo));
            // Valor is the machine-readable form beside the displayed text: an integer shown as
            // 1.500 gets Tipo Inteiro, Valor 1500 and the content 1.500. In a text cell the
            // content is already the value.
            if (tipo != tcTexto && tipo != tcVazio)
                w.writeAttribute(u"Valor"_s, textoValorXml(c.Valor, tipo));
            w.writeCharacters(c.Texto);
            w.writeEndElement();
        }
        w.writeEndElement();
    };
    for (const TGridLinhaExportacao& l : Tabela.Cabecalho)
        linha(l);
    if (Tabela.ParaCadaLinha)
        Tabela.ParaCadaLinha(linha);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // Tested before concluir(), so a document cut short does not replace the target.
    if (w.hasError())
        throw EGridExportError(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(Arquivo, f.file().errorString()));
    f.concluir();
}

void TGridExportador::GravarXlsx(const TGridTabelaExportacao& Tabela, const QString& Arquivo)
{
    TReservaArquivo reserva(Arquivo);
    const QByteArray caminho = QFile::encodeName(reserva.reserva());

    lxw_workbook_options opcoes{};
    // Finished rows are spilled to a temporary file instead of staying in memory. In return rows
    // must be written from top to bottom: one already left cannot be touched again.
    opcoes.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(caminho.constData(), &opcoes);
    if (!wb) {
        throw EFCreateError(u"Não foi possível criar o arquivo \"%1\"."_s.arg(Arquivo));
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    lxw_format* cabecalho = workbook_add_format(wb);
    format_set_bold(cabecalho);
    format_set_bg_color(cabecalho, 0xEEEEEE);
    format_set_border(cabecalho, LXW_BORDER_THIN);
    // A cell takes a single format, so bold money needs one of its own. The workbook owns the
    // formats and frees them in workbook_close().
    lxw_format* moeda = workbook_add_format(wb);
    format_set_num_format(moeda, "#,##0.00");
    lxw_format* moedaNegrito = workbook_add_format(wb);
    format_set_num_format(moedaNegrito, "#,##0.00");
    format_set_bold(moedaNegrito);
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* dataHora = workbook_add_format(wb);
    format_set_num_format(dataHora, "dd/mm/yyyy hh:mm:ss");
    lxw_format* hora = workbook_add_format(wb);
    format_set_num_format(hora, "hh:mm:ss");
    std::vector<lxw_format*> recuos;
    // Gives the text format for a level and weight, created once per pair and then reused. The
    // slot is nivel * 2, plus 1 for bold: level 3 uses 6 and 7. Level 0 needs no indent and skips
    // the table. Past 15 the indent stops growing.
    auto recuo = [&](int nivel, bool bold) -> lxw_format* {
        if (nivel <= 0)
            return bold ? negrito : nullptr;
        const size_t i = size_t(nivel) * 2 + (bold ? 1 : 0);
        if (recuos.size() <= i)
            recuos.resize(i + 1, nullptr);
        if (!recuos[i]) {
            recuos[i] = workbook_add_format(wb);
            format_set_indent(recuos[i], uint8_t(std::min(nivel, 15)));
            if (bold)
                format_set_bold(recuos[i]);
        }
        return recuos[i];
    };

    // Widths count in characters here: a Largura of 140 gives 20, while 35 would give 5 and is
    // raised to 8.
    for (size_t c = 0; c < Tabela.Colunas.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(8.0, Tabela.Colunas[c].Largura / 7.0), nullptr);

    lxw_row_t linha = 0;
    // Keeps the first cell error, which stops further cells from being written. Rows still arrive
    // until ParaCadaLinha ends, and the exception waits until the workbook is closed.
    lxw_error erro = LXW_NO_ERROR;
    auto escrever = [&](const TGridLinhaExportacao& l) {
        const bool bold = l.Tipo != TGridLinhaExportacao::tlDados;
        for (size_t i = 0; i < l.Celulas.size() && erro == LXW_NO_ERROR; ++i) {
            const TGridCelulaExportacao& c = l.Celulas[i];
            const lxw_col_t col = lxw_col_t(i);
            lxw_error e = LXW_NO_ERROR;
            switch (tipoCelula(c.Valor)) {
            // A cell without a value may still have text, as the titles made below do. An empty
            // header cell is written as a blank to keep its border and background; elsewhere
            // nothing is stored.
            case tcVazio:
                if (!c.Texto.isEmpty())
                    e = worksheet_write_string(ws, linha, col, textoXlsx(c.Texto).constData(),
                                               l.Tipo == TGridLinhaExportacao::tlCabecalho ? cabecalho : recuo(i == 0 ? l.Nivel : 0, bold));
                else if (l.Tipo == TGridLinhaExportacao::tlCabecalho)
                    e = worksheet_write_blank(ws, linha, col, cabecalho);
                break;
            case tcTexto:
                e = worksheet_write_string(ws, linha, col, textoXlsx(c.Texto).constData(),
                                           l.Tipo == TGridLinhaExportacao::tlCabecalho ? cabecalho : recuo(i == 0 ? l.Nivel : 0, bold));
                break;
            case tcInteiro: e = worksheet_write_number(ws, linha, col, double(c.Valor.toLongLong()), bold ? negrito : nullptr); break;
            case tcReal: e = worksheet_write_number(ws, linha, col, c.Valor.toDouble(), bold ? negrito : nullptr); break;
            case tcMoeda:
                e = worksheet_write_number(ws, linha, col, c.Valor.value<Currency>().toDouble(), bold ? moedaNegrito : moeda);
                break;
            case tcData: {
                lxw_datetime dt = dataHoraXlsx(c.Valor.toDate(), QTime());
                e = worksheet_write_datetime(ws, linha, col, &dt, data);
                break;
            }
            case tcDataHora: {
                const QDateTime v = c.Valor.toDateTime();
                lxw_datetime dt = dataHoraXlsx(v.date(), v.time());
                e = worksheet_write_datetime(ws, linha, col, &dt, dataHora);
                break;
            }
            case tcHora: {
                lxw_datetime dt = dataHoraXlsx(QDate(), c.Valor.toTime());
                e = worksheet_write_datetime(ws, linha, col, &dt, hora);
                break;
            }
            case tcBooleano: e = worksheet_write_boolean(ws, linha, col, c.Valor.toBool(), nullptr); break;
            }
            if (e != LXW_NO_ERROR)
                erro = e;
        }
        ++linha;
    };
    if (Tabela.Cabecalho.empty()) {
        TGridLinhaExportacao titulos;
        titulos.Tipo = TGridLinhaExportacao::tlCabecalho;
        for (const TGridColunaExportacao& c : Tabela.Colunas)
            titulos.Celulas.push_back({QVariant(), c.Titulo});
        escrever(titulos);
    }
    for (const TGridLinhaExportacao& l : Tabela.Cabecalho)
        escrever(l);
    // ParaCadaLinha may throw. workbook_close() is what frees the workbook, so it has to run
    // before the exception goes on; the reservation's destructor then deletes the file.
    try {
        if (Tabela.ParaCadaLinha)
            Tabela.ParaCadaLinha(escrever);
    } catch (...) {
        workbook_close(wb);
        throw;
    }
    // The xlsx package is assembled and written only here, so disk errors surface in this result;
    // an earlier cell error takes precedence. wb, ws and the formats are invalid afterwards.
    const lxw_error fim = workbook_close(wb);
    if (erro == LXW_NO_ERROR)
        erro = fim;
    if (erro != LXW_NO_ERROR)
        throw EGridExportError(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(Arquivo, QString::fromUtf8(lxw_strerror(erro))));
    reserva.substituir();
}
