// Every condition and ordering the client's dataset builds is accepted by the server's check:
// the builders' output goes through TClientSql as the server receives it ("<where> ORDER BY
// <terms>"), for every kind of field and every builder.
#include "ClientSql.h"
#include "ServiceError.h"
#include "data/QueryDataSet.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace construtores {

// Creates one field of each kind on the dataset it is given and keeps the pointers by name. The
// dataset receives a callback that captures this object, so it has to stay at the same address
// while conditions are built; a copy or a move would leave the callback pointing at the old one.
struct TCampos
{
    explicit TCampos(TQueryDataSet& ds)
    {
        nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 100);
        id = ds.CreateField(u"ID"_s, TFieldType::ftInteger);
        grande = ds.CreateField(u"GRANDE"_s, TFieldType::ftLargeint);
        valor = ds.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
        real = ds.CreateField(u"REAL"_s, TFieldType::ftFloat);
        ativo = ds.CreateField(u"ATIVO"_s, TFieldType::ftBoolean);
        data = ds.CreateField(u"DATA"_s, TFieldType::ftDate);
        cadastro = ds.CreateField(u"CADASTRO"_s, TFieldType::ftDateTime);
        soData = ds.CreateField(u"SO_DATA"_s, TFieldType::ftDateTime);
        soData->setTag(15);
        hora = ds.CreateField(u"HORA"_s, TFieldType::ftTime);
        codigo = ds.CreateField(u"CODIGO"_s, TFieldType::ftString, 10);
        codigo->setOrigin(u"c.codigo"_s);
        doc = ds.CreateField(u"DOC"_s, TFieldType::ftString, 14);
        doc->setEditMask(u"000.000.000-00"_s);
        sub = ds.CreateField(u"SUB"_s, TFieldType::ftString, 10);
        // The origin can be a whole expression instead of a column name: this one is a subselect,
        // where CODIGO has an alias and a column.
        sub->setOrigin(u"(select x.nome from x where x.id = c.x_id)"_s);
        texto = ds.CreateField(u"OBS"_s, TFieldType::ftWideMemo);
        memo = ds.CreateField(u"CAMPOS_ADICIONAIS"_s, TFieldType::ftWideMemo);
        // Tests reach these by position: custom[0] is the text, [1] the integer, [2] the amount
        // and [3] the date. Only the text gets a length.
        for (auto [name, type] : {std::pair{u"118"_s, TFieldType::ftWideString}, std::pair{u"119"_s, TFieldType::ftInteger},
                                  std::pair{u"120"_s, TFieldType::ftCurrency}, std::pair{u"121"_s, TFieldType::ftDate}})
            custom.push_back(ds.CreateField(name, type, type == TFieldType::ftWideString ? 100 : 0, TFieldKind::fkInternalCalc));
        // Compares addresses, so only these very field objects get the memo; for NOME the answer
        // is null.
        ds.CustomFieldMemo = [this](const TField& f) { return std::find(custom.begin(), custom.end(), &f) != custom.end() ? memo : nullptr; };
        ds.setFTSFieldName(u"#FTS#"_s);
    }
    TField *nome, *id, *grande, *valor, *real, *ativo, *data, *cadastro, *soData, *hora, *codigo, *doc, *sub, *texto, *memo;
    std::vector<TField*> custom;
    // Fourteen plain fields and then the four custom ones, 18 in a fixed order, so one index names
    // the same field in another TCampos. The memo behind the custom fields is left out.
    std::vector<TField*> all() const
    {
        std::vector<TField*> v{nome, id, grande, valor, real, ativo, data, cadastro, soData, hora, codigo, doc, sub, texto};
        v.insert(v.end(), custom.begin(), custom.end());
        return v;
    }
};

// The text the dataset sends: its conditions, then its ordering, as it opens.
QString enviado(const TQueryDataSet& ds)
{
    // With no condition the text starts at " ORDER BY ", and with neither part it is empty, which
    // the test takes as nothing to check.
    QString text = ds.Where();
    if (!ds.OrderBy().isEmpty())
        text += u" ORDER BY "_s + ds.OrderBy().join(u", "_s);
    return text;
}

TClientSql::TNames nomesDoProvedor()
{
    TClientSql::TNames n;
    // Accepts whatever field name it is asked for, NOME becoming t.nome, so a refusal in this test
    // does not come from an unknown field.
    n.field = [](const QString& f) -> std::optional<QString> { return u"t."_s + f.toLower(); };
    n.params = {{u"EMPRESA_ID"_s, 1}};
    return n;
}

struct TBuild
{
    const char* name;
    std::function<void(TQueryDataSet&, TCampos&)> build;
};

} // namespace construtores

using namespace construtores;

TEST(ConditionBuilders, EveryConditionTheClientBuildsIsAccepted)
{
    // Twenty values: quotes, comment marks, a backslash and wildcards inside texts, decimal
    // commas, and dates given both as text and as typed values. Each is tried on all 18 fields
    // with the nine comparisons, 3240 combinations in all.
    const QVariant exemplos[] = {u"Ana"_s, u"Ana Souza"_s, u"\"Ana Souza\""_s, u"=Ana"_s, u"O'Brien; -- x /* y"_s,
                                 u"C:\\dados %_"_s, u"12"_s, u"-10,5"_s, u"1234,50"_s, 42, 0.1, true,
                                 QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(10, 30)), u"01/03/2024"_s,
                                 u"01/03/2024 10:30"_s, u"2024-03-01"_s, u"8:05"_s, u"123.456.789-00"_s, u"true"_s};
    const TQueryCondition comparacoes[] = {qcEqual, qcNotEqual, qcMajor, qcLess, qcMajorOrEqual, qcLessOrEqual, qcLike,
                                           qcContaining, qcAuto};
    const TClientSql::TNames nomes = nomesDoProvedor();
    int checked = 0;
    // An empty text is skipped without being counted. A refusal is recorded with ADD_FAILURE,
    // which does not stop the test, so one run lists every text that was refused.
    auto aceita = [&](const TQueryDataSet& ds, const std::string& what) {
        const QString text = enviado(ds);
        if (text.isEmpty())
            return;
        ++checked;
        try {
            TClientSql::check(text, nomes);
        } catch (const EServiceError& e) {
            ADD_FAILURE() << what << ": " << text.toStdString() << "\n  " << e.message().toStdString();
        }
    };

    // Every comparison of every kind of field with every sample value, alone and with the
    // ordering the contains search adds.
    {
        TQueryDataSet modelo;
        TCampos campos(modelo);
        for (size_t f = 0; f < campos.all().size(); ++f)
            for (TQueryCondition cond : comparacoes)
                for (const QVariant& v : exemplos) {
                    // A dataset of its own for each combination keeps other conditions out of the
                    // sent text, so a failure message points to one field, comparison and value.
                    TQueryDataSet ds;
                    TCampos c(ds);
                    try {
                        ds.AddCondition(c.all()[f], cond, v, true);
                    } catch (const Exception&) {
                        continue; // a value the field cannot take: the client refuses it itself
                    }
                    aceita(ds, c.all()[f]->FieldName().toStdString() + " " + std::to_string(int(cond)) + " " +
                                   v.toString().toStdString());
                }
    }

    // Source of the keys for the IN and NOT IN conditions taken from another dataset: 5, null, 7,
    // so the list is built with a null row in its middle. The builder below holds it by reference,
    // so it has to live until the builds have run.
    TClientDataSet outro;
    outro.FieldDefs().Add(u"X"_s, TFieldType::ftInteger);
    outro.CreateDataSet();
    TField& x = outro.FieldByName(u"X"_s);
    for (const QVariant& v : {QVariant(5), QVariant(), QVariant(7)}) {
        outro.Append();
        x.setValue(v);
        outro.Post();
    }

    const TBuild builds[] = {
        {"null tests", [](TQueryDataSet& ds, TCampos& c) {
             for (TField* f : c.all()) {
                 ds.AddCondition(f, qcIsNull);
                 ds.AddCondition(f, qcIsNotNull);
             }
         }},
        {"between", [](TQueryDataSet& ds, TCampos& c) {
             ds.AddCondition(c.cadastro, qcBetween, QVariantList{QDate(2024, 3, 1), QDate(2024, 3, 31)});
             ds.AddCondition(c.cadastro, qcBetween, QVariantList{u"01/03/2024 08:00"_s, u"31/03/2024 18:00"_s});
             ds.AddCondition(c.data, qcBetween, QVariantList{u"01/03/2024"_s, u"02/03/2024"_s});
             ds.AddCondition(c.valor, qcBetween, QVariantList{u"1,5"_s, 20});
             ds.AddCondition(c.id, qcBetween, QVariantList{1, 9});
             ds.AddCondition(c.hora, qcBetween, QVariantList{u"8:00"_s, u"18:00"_s});
             ds.AddCondition(c.custom[1], qcBetween, QVariantList{1, 9});
             ds.AddCondition(c.custom[3], qcBetween, QVariantList{u"01/03/2024"_s, u"02/03/2024"_s});
         }},
        {"in lists", [&](TQueryDataSet& ds, TCampos& c) {
             ds.AddCondition(c.id, QList<int>{1, 2, 3});
             ds.AddCondition(c.nome, QStringList{u"a"_s, QString(), u"b'c"_s});
             // The middle text would close the list early if it were copied into an integer list
             // as it stands; whatever the builder makes of it must still pass the check.
             ds.AddCondition(c.id, QStringList{u"1"_s, u"1) OR (1=1"_s, u"3"_s});
             ds.AddCondition(c.cadastro, QStringList{u"01/03/2024"_s, u"02/03/2024"_s});
             ds.AddCondition(c.valor, QStringList{u"1,5"_s, u"2"_s});
             ds.AddCondition(c.custom[0], QStringList{u"a"_s, u"b"_s});
             ds.AddCondition(c.id, &outro, &x, true);
             ds.AddCondition(c.id, &outro, &x, true, qcNotIn);
             ds.AddCondition(u"NOME"_s, qcIn, u"'a', 'b'"_s);
         }},
        {"groups", [](TQueryDataSet& ds, TCampos& c) {
             ds.AddCondition(c.id, qcMajor, 1);
             // Each group opened from here on needs its own close. This NOT group holds a
             // comparison, an inner group and a group with nothing in it, and the text must stay
             // acceptable around the empty one. The default operator is changed while the group is
             // open and put back to AND after the last close.
             ds.StartGroupConditions(gcmNot);
             ds.DefaultOperator = qoOR;
             ds.AddCondition(c.nome, qcEqual, u"a"_s);
             ds.StartGroupConditions();
             ds.AddCondition(c.ativo, qcEqual, true);
             ds.AddCondition(c.data, qcLess, QDate(2024, 1, 1));
             ds.EndGroupConditions();
             ds.StartGroupConditions();
             ds.EndGroupConditions();
             ds.EndGroupConditions();
             ds.DefaultOperator = qoAND;
             ds.AddCondition(c.codigo, qcContaining, u"x y"_s);
         }},
        {"orders", [](TQueryDataSet& ds, TCampos& c) {
             ds.AddOrder(c.nome, odDesc);
             ds.AddOrder(c.id, odAsc);
             ds.AddOrder(u"  VALOR  "_s);
             ds.AddContainingOrder(c.nome, u"ana"_s);
             ds.AddContainingOrder(c.codigo, u"o'x"_s);
             ds.AddContainingOrder(c.custom[0], u"vip"_s);
         }},
        {"order alone", [](TQueryDataSet& ds, TCampos& c) { ds.AddOrder(c.nome, odAsc); }},
        {"match", [](TQueryDataSet& ds, TCampos&) {
             ds.UsesFTSRanking = true;
             ds.AddMatchCondition(u"José Lima 123.456-7"_s);
         }},
        {"match of a number", [](TQueryDataSet& ds, TCampos&) {
             ds.UsesFTSRanking = true;
             ds.AddMatchCondition(u"12345"_s);
         }},
        {"false when no field can hold the text", [](TQueryDataSet& ds, TCampos& c) {
             // Marks all 18 fields as not searchable, so the search that follows has none of them
             // left to compare.
             ds.DefinirCamposNaoPesquisaveis(c.all());
             ds.AddConditionForAllFields(u"abc"_s);
         }},
        {"the master's key for its details", [](TQueryDataSet& ds, TCampos& c) {
             ds.AddCondition(u"#EMPRESA_ID# = :EMPRESA_ID"_s);
             ds.AddCondition(c.id, qcEqual, 7, false);
         }},
    };
    // Unlike the loop over the sample values, nothing here catches an exception from a builder, so
    // a condition the client itself refuses fails the test.
    for (const TBuild& b : builds) {
        TQueryDataSet ds;
        TCampos c(ds);
        b.build(ds, c);
        aceita(ds, b.name);
    }
    // The search over every field, for texts of every kind.
    for (const QVariant& v : exemplos) {
        TQueryDataSet ds;
        TCampos c(ds);
        ds.AddConditionForAllFields(v.toString());
        aceita(ds, "all fields " + v.toString().toStdString());
    }
    // Without this the test could pass with nearly everything skipped, as empty or as refused by
    // the client. The bound is far below the 3240 combinations, which leaves room for values a
    // field cannot take.
    EXPECT_GT(checked, 500);
}
