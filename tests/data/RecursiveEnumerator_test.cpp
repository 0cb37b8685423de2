/*
 * Walks a small QObject tree to pin down the order and filtering of the recursive enumerator, then
 * checks the GUID text helpers. The enumerator is driven by MoveNext followed by Current, or by
 * range-for, and both must give the same sequence. Class filters either pick what is returned or
 * cut off whole branches. One test deletes objects in mid-walk, which the enumerator has to
 * survive.
 */
#include "data/RecursiveEnumerator.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace {

// Q_OBJECT gives each of these classes its own staticMetaObject, which the class filters compare.
// Since they are declared in a .cpp, the generated .moc has to be included at the end.
class Panel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

class Edit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

class SpecialEdit : public Edit
{
    Q_OBJECT
public:
    using Edit::Edit;
};

// form > panel > (edit1, edit2 > inner), form > dataset
struct Tree
{
    // Must stay the first member: the others name it as parent while being initialised, in
    // declaration order, and it deletes them when the Tree goes. Creation order is also the child
    // order the tests expect.
    QObject form;
    Panel* panel = new Panel(&form);
    Edit* edit1 = new Edit(panel);
    SpecialEdit* edit2 = new SpecialEdit(panel);
    QObject* inner = new QObject(edit2);
    QObject* dataset = new QObject(&form);
};

QList<QObject*> walk(TRecursiveComponentsEnum e)
{
    QList<QObject*> out;
    while (e.MoveNext())
        out.append(e.Current());
    return out;
}

} // namespace

TEST(RecursiveEnumerator, ParentBeforeChildrenDepthFirst)
{
    Tree t;
    const QList<QObject*> expected{&t.form, t.panel, t.edit1, t.edit2, t.inner, t.dataset};
    EXPECT_EQ(walk(RecursiveComponents(&t.form)), expected);
    // range-for sees the same sequence
    QList<QObject*> ranged;
    for (QObject* o : RecursiveComponents(&t.form))
        ranged.append(o);
    EXPECT_EQ(ranged, expected);
}

TEST(RecursiveEnumerator, FilterClassKeepsDescendants)
{
    Tree t;
    // The form and the panel don't match but are still walked through, otherwise the edits below
    // them would never be reached. SpecialEdit counts as an Edit by inheritance.
    EXPECT_EQ(walk(RecursiveComponents(&t.form, Edit::staticMetaObject)),
              (QList<QObject*>{t.edit1, t.edit2}));
    EXPECT_EQ(RecursiveComponentsOf<SpecialEdit>(&t.form), QList<SpecialEdit*>{t.edit2});
}

TEST(RecursiveEnumerator, IgnoredClassSkipsWholeSubtree)
{
    Tree t;
    // Ignoring the panel also drops edit1, edit2 and inner, while dataset, its sibling, is still
    // visited.
    EXPECT_EQ(walk(RecursiveComponentsExceto(&t.form, {&Panel::staticMetaObject})),
              (QList<QObject*>{&t.form, t.dataset}));
    // ignoring a base class ignores its descendants too
    EXPECT_EQ(walk(RecursiveComponentsExceto(&t.form, {&Edit::staticMetaObject})),
              (QList<QObject*>{&t.form, t.panel, t.dataset}));
}

TEST(RecursiveEnumerator, ObjectsDeletedDuringTheLoopAreSkipped)
{
    Tree t;
    TRecursiveComponentsEnum e = RecursiveComponents(&t.form);
    QList<QObject*> seen;
    while (e.MoveNext()) {
        seen.append(e.Current());
        // edit2 would be the next object returned, so the enumerator must notice that it is gone.
        // From here on t.edit2 and t.inner dangle and can't be used.
        if (e.Current() == t.edit1)
            delete t.edit2; // takes inner with it
    }
    EXPECT_EQ(seen, (QList<QObject*>{&t.form, t.panel, t.edit1, t.dataset}));
    // Once exhausted, the enumerator stays at its end and Current gives null rather than the last
    // object.
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(e.Current(), nullptr);
}

TEST(RecursiveEnumerator, NullContainerYieldsNothing)
{
    EXPECT_TRUE(walk(RecursiveComponents(nullptr)).isEmpty());
}

TEST(RecursiveEnumerator, OwnerFormOfNonWidgetsIsNone)
{
    Tree t;
    // No object in the chain from inner up to the root is a widget, so the search ends with null.
    EXPECT_EQ(GetOwnerForm(t.inner), nullptr);
    EXPECT_EQ(GetOwnerForm(&t.form), nullptr);
    EXPECT_EQ(GetOwnerForm(nullptr), nullptr);
}

TEST(GuidText, Normalise)
{
    // Accepted lengths are 38 characters with braces and 36 without. The last case is one digit
    // short, 37 in all, so it keeps both its braces and its upper case.
    const struct
    {
        const char16_t* input;
        const char16_t* expected;
    } cases[] = {
        {u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}", u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"},
        {u"{b1c96ce9-2acd-438e-9f6c-d038bf6df411}", u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"},
        // bare upper-case and mixed ids compare equal to the stored lower-case form
        {u"B1C96CE9-2ACD-438E-9F6C-D038BF6DF411", u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"},
        {u"b1C96ce9-2ACD-438e-9F6C-d038BF6DF411", u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"},
        {u"b1c96ce9-2acd-438e-9f6c-d038bf6df411", u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"},
        // other lengths are not GUIDs: unchanged
        {u"", u""},
        {u"ABC", u"ABC"},
        {u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF41}", u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF41}"},
    };
    for (const auto& c : cases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(NormalizarGUID(input), QString::fromUtf16(c.expected)) << input.toStdString();
    }
}

TEST(GuidText, NewGuidIsNormalisedAndUnique)
{
    const QString a = NovoGUID();
    const QString b = NovoGUID();
    EXPECT_EQ(a.size(), 36);
    // Being unchanged by normalisation shows that the new text is already lower-case and without
    // braces.
    EXPECT_EQ(NormalizarGUID(a), a);
    EXPECT_FALSE(QUuid::fromString(a).isNull());
    EXPECT_NE(a, b);
}

#include "RecursiveEnumerator_test.moc"
