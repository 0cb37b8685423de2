#pragma once

#include "platform/Field.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

// Operations on a field of any dataset: change detection against the change log, the value a
// record had before, conditional assignment, and pairs of a JSON memo.
class TFieldHelper
{
public:
    // Whether the current record changed this field. A client dataset in browse state answers
    // from the update status (a deleted record raises "UpdateStatus não suportado."), in edit
    // state from the old value, in any other state false; another dataset: the new value is set.
    static bool Alterado(const TField& f);
    // Insert state: the field is not null; otherwise Alterado.
    static bool AlteradoOuPreenchido(const TField& f);
    static bool AlteradoOuInserindo(const TField& f);
    // The new value when the field changed, else the old one.
    static QVariant ValorAtual(const TField& f);
    static bool ValorAnteriorVazio(const TField& f);
    static bool ValorAnteriorBooleano(const TField& f);
    // Identity, not names.
    static bool EstaEm(const TField& f, const std::vector<TField*>& campos);
    static void DefinirSeDiferenteDeZero(TField& f, double valor);
    static void DefinirSeDiferenteDeZero(TField& f, Currency valor);
    static void DefinirSeNulo(TField& f, const QVariant& valor);
    static void DefinirNulo(TField& f);
    static QDateTime DataOuPadrao(const TField& f, const QDateTime& padrao);
    // TDataSetHelper::ValoresCampo over the field's own dataset.
    static QStringList Valores(TField& f);
    // f is a memo holding a JSON object: the pair chave := the value's text, replacing a pair
    // already there (an empty or broken text starts a new object); non-ASCII escaped.
    static void DefinirValorJSON(TField& f, const QString& chave, const QVariant& valor);
};
