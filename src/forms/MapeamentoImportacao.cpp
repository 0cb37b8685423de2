/*
 * Pairs the columns of an import file with the fields of a dataset. CamposOferecidos narrows the
 * dataset to the fields that can be filled, PorRotulo uses such a list to guess a map from the
 * captions, and Validar rejects a map that cannot be used. The map runs parallel to the header,
 * one entry per column. Nothing is kept between calls.
 */
#include "forms/MapeamentoImportacao.h"

#include "data/ValidationError.h"
#include "forms/ConversorValorImportacao.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QSet>

using namespace Qt::StringLiterals;

QList<TField*> TMapeamentoImportacao::CamposOferecidos(const TDataSet& dataSet)
{
    QList<TField*> r;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        TField* f = dataSet.Fields(i);
        if (f->FieldKind() != TFieldKind::fkData && f->FieldKind() != TFieldKind::fkInternalCalc)
            continue;
        if (f->ReadOnly() || !TConversorValorImportacao::TipoImportavel(*f))
            continue;
        r << f;
    }
    return r;
}

QString TMapeamentoImportacao::Normalizar(const QString& rotulo)
{
    // Form D splits an accented letter into its base and a combining mark, and the loop drops the
    // marks: "Código " and "CODIGO" both end as "codigo".
    const QString decomposto = rotulo.trimmed().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (const QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toCaseFolded();
    // Inner runs of whitespace also shrink to one space, so line breaks inside a caption do not
    // stop a match.
    return r.simplified();
}

std::vector<TField*> TMapeamentoImportacao::PorRotulo(const QStringList& cabecalho, const QList<TField*>& campos)
{
    std::vector<TField*> mapa(size_t(cabecalho.size()), nullptr);
    QSet<TField*> usados;
    // The first unused field in list order wins, so two fields with the same label go in turn to
    // two columns with that caption.
    auto procurar = [&](const QString& coluna, bool porNome) -> TField* {
        for (TField* f : campos)
            if (!usados.contains(f) && Normalizar(porNome ? f->FieldName() : f->DisplayLabel()) == coluna)
                return f;
        return nullptr;
    };
    // Labels first over every column, so a name never takes the field a label asks for.
    for (const bool porNome : {false, true})
        for (qsizetype i = 0; i < cabecalho.size(); ++i) {
            // The second pass, by name, must not replace what the first pass found by label.
            if (mapa[size_t(i)])
                continue;
            if (TField* f = procurar(Normalizar(cabecalho[i]), porNome)) {
                mapa[size_t(i)] = f;
                usados.insert(f);
            }
        }
    return mapa;
}

void TMapeamentoImportacao::Validar(const QStringList& cabecalho, const std::vector<TField*>& mapa)
{
    QSet<TField*> usados;
    bool algum = false;
    for (size_t i = 0; i < mapa.size(); ++i) {
        TField* f = mapa[i];
        if (!f)
            continue;
        algum = true;
        // The repeat is reported at the later column, numbered from 1 for the user.
        if (usados.contains(f))
            throw EValidationError(u"O campo \"%1\" foi associado a mais de uma coluna.|Associe cada campo a uma coluna só (a coluna %2, \"%3\", repete o campo)."_s
                                       .arg(f->DisplayLabel())
                                       .arg(i + 1)
                                       .arg(cabecalho.value(qsizetype(i))));
        usados.insert(f);
    }
    if (!algum)
        throw EValidationError(u"Nenhuma coluna do arquivo foi associada a um campo.|Escolha, para cada coluna a importar, o campo que ela preenche."_s);
}
