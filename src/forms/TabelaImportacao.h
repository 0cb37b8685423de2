#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// One cell of a file being imported. Text cells hold what the file says; spreadsheet numbers keep
// the invariant text of the stored value ("1234.5", "1E-3") so that money is read exactly, and
// spreadsheet dates arrive as ISO text ("2024-03-01" or "2024-03-01T10:30:00").
struct TCelulaImportacao
{
    enum TTipo { tcVazia, tcTexto, tcNumero, tcData, tcLogico };
    TTipo Tipo = tcVazia;
    QString Texto;

    static TCelulaImportacao texto(const QString& t) { return {t.isEmpty() ? tcVazia : tcTexto, t}; }
    bool vazia() const { return Tipo == tcVazia || (Tipo == tcTexto && Texto.trimmed().isEmpty()); }
    // What the preview shows and messages quote.
    QString exibicao() const { return Texto; }
};

// What a reader found in a file: the captions of the first line and the data lines after it,
// each with its line number in the file (1 is the caption line), for the messages.
class TTabelaImportacao
{
public:
    struct TLinha
    {
        int Numero = 0;
        std::vector<TCelulaImportacao> Celulas;
    };

    QStringList Cabecalho;
    std::vector<TLinha> Linhas;
    // How the file was read, for the dialog ("UTF-8, separador ;", "Planilha1").
    QString Descricao;

    int ColunaCount() const { return int(Cabecalho.size()); }
    // The cell of a column, empty when the line is shorter.
    const TCelulaImportacao& Celula(const TLinha& linha, int coluna) const;

    // EValidationError with the problem as headline and the note that nothing was imported.
    [[noreturn]] static void Recusar(const QString& problema);

    // A spreadsheet's filled cells by line number (1 first) and column (0 first): the first line
    // present gives the captions (up to its last filled cell; gaps get "Coluna n"), the others
    // the data; a value past the captions' columns is refused.
    using TCelulasPlanilha = std::map<int, std::map<int, TCelulaImportacao>>;
    static TTabelaImportacao DePlanilha(const TCelulasPlanilha& Linhas, const QString& Descricao);
};
