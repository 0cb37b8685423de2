/*
 * Shared ground for the import tests: it locates a fixture's input and expected text, creates the
 * demo's fields in a dataset and turns the loaded records into text. That text is compared whole
 * with expected.txt, so a change in how a value or a line is written here invalidates the
 * fixtures.
 */
#pragma once

#include "data/QueryDataSet.h"
#include "forms/CargaImportacao.h"
#include "forms/LeitorArquivoImportacao.h"
#include "forms/LeitorCSV.h"
#include "forms/LeitorXLSX.h"
#include "forms/MapeamentoImportacao.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "support/PastasTeste.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// The import fixtures: tests/forms/data/import/<case>/{input.csv|input.xlsx|input.xls, expected.txt}.
inline QString PastaImportacao() { return PastaFonte() + QStringLiteral("/tests/forms/data/import"); }

// Finds the input whatever its extension; with several, the first by name is taken. Without one
// the result is empty.
inline QString ArquivoEntradaImportacao(const QString& caso)
{
    const QDir d(PastaImportacao() + u'/' + caso);
    const QStringList entradas = d.entryList({QStringLiteral("input.*")}, QDir::Files);
    return entradas.isEmpty() ? QString() : d.filePath(entradas.first());
}

// A file that cannot be opened gives the same empty text as an empty one, so the caller has to
// refuse it. Trimming keeps a final line break from counting.
inline QString EsperadoImportacao(const QString& caso)
{
    QFile f(PastaImportacao() + u'/' + caso + QStringLiteral("/expected.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

inline TTabelaImportacao LerArquivoImportacao(const QString& arquivo)
{
    return TLeitorArquivoImportacao::Ler(arquivo);
}

// The fields of the import demo (server/schema/26-importacao.sql, provider "dspImportacaoRegistro").
inline void CriarCamposImportacao(TQueryDataSet& ds)
{
    // Returns the field so that a call can be chained to it. Labels have accents and are read as
    // UTF-8.
    auto campo = [&](const char* nome, const char* rotulo, TFieldType tipo, int tamanho = 0) {
        TField* f = ds.CreateField(QString::fromLatin1(nome), tipo, tamanho);
        f->setDisplayLabel(QString::fromUtf8(rotulo));
        return f;
    };
    campo("REGISTRO_ID", "Código", TFieldType::ftString, 36)->setVisible(false);
    campo("NOME", "Nome", TFieldType::ftString, 60)->setRequired(true);
    campo("DOCUMENTO", "Documento", TFieldType::ftString, 20);
    campo("NASCIMENTO", "Nascimento", TFieldType::ftDate);
    campo("CADASTRADO_EM", "Cadastrado em", TFieldType::ftDateTime);
    campo("QUANTIDADE", "Quantidade", TFieldType::ftInteger);
    TField* valor = campo("VALOR", "Valor", TFieldType::ftBCD);
    valor->setPrecision(18);
    valor->setScale(2);
    campo("TAXA", "Taxa", TFieldType::ftFloat);
    campo("ATIVO", "Ativo", TFieldType::ftBoolean);
    campo("OBSERVACAO", "Observação", TFieldType::ftWideMemo);
    campo("LOTE", "Lote", TFieldType::ftString, 36)->setVisible(false);
}

// Every record as "FIELD=value | ...", over the given fields; dates in ISO, money exact.
inline QString ValorImportadoTexto(const TField& f)
{
    if (f.IsNull())
        return {};
    const QVariant v = f.Value();
    switch (f.DataType()) {
    case TFieldType::ftDate: return f.AsDate().toString(Qt::ISODate);
    case TFieldType::ftDateTime: return f.AsDateTime().toString(Qt::ISODate);
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency: return f.AsCurrency().toString(-1);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    case TFieldType::ftFloat: return QString::number(f.AsFloat(), 'g', 15);
    case TFieldType::ftBoolean: return f.AsBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default: break;
    }
    QString s = f.AsString();
    // The pair goes first; replacing the lone line feed first would leave a stray carriage return.
    // Written as a visible \n, a memo keeps its record on one line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(u'\n', QStringLiteral("\\n"));
    return s;
}

// Writes the record count, then one line per record, and leaves the cursor at the end of the
// dataset.
inline QString DespejarImportacao(TDataSet& ds, const std::vector<TField*>& campos)
{
    QStringList linhas{QStringLiteral("linhas: %1").arg(ds.RecordCount())};
    ds.First();
    while (!ds.Eof()) {
        QStringList partes;
        for (const TField* f : campos)
            partes << f->FieldName() + u'=' + ValorImportadoTexto(*f);
        linhas << partes.join(QStringLiteral(" | "));
        ds.Next();
    }
    return linhas.join(u'\n');
}

// The map has one entry per file column, null where no field was matched. The rest keep the column
// order, which is also the order in the dump.
inline std::vector<TField*> CamposMapeados(const std::vector<TField*>& mapa)
{
    std::vector<TField*> r;
    for (TField* f : mapa)
        if (f)
            r.push_back(f);
    return r;
}
