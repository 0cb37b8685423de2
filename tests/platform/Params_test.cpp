#include "platform/Exception.h"
#include "platform/Params.h"

#include <gtest/gtest.h>

TEST(Params, ParamByNameIgnoresCaseAndRaisesWhenMissing)
{
    TParams params;
    params.CreateParam(TFieldType::ftInteger, QStringLiteral("ID_Venda"), TParamType::ptInput).Value = 7;
    params.CreateParam(TFieldType::ftString, QStringLiteral("id_venda"), TParamType::ptInput).Value = 8;

    EXPECT_EQ(params.ParamByName(QStringLiteral("ID_VENDA")).Value.toInt(), 7); // the first wins
    EXPECT_EQ(params.FindParam(QStringLiteral("nada")), nullptr);
    try {
        params.ParamByName(QStringLiteral("CLIENTE"));
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parâmetro 'CLIENTE' não encontrado."));
    }
}

TEST(Params, ReferencesSurviveGrowthAndCopiesAreDeep)
{
    TParams params;
    TParam& first = params.CreateParam(TFieldType::ftString, QStringLiteral("A"), TParamType::ptInput);
    for (int i = 0; i < 100; ++i)
        params.CreateParam(TFieldType::ftInteger, QStringLiteral("P%1").arg(i), TParamType::ptInput);
    first.Value = QStringLiteral("ainda aqui");
    EXPECT_EQ(params[0].Value.toString(), QStringLiteral("ainda aqui"));

    TParams copy = params;
    EXPECT_EQ(copy, params);
    copy.ParamByName(QStringLiteral("a")).Value = QStringLiteral("mudou");
    EXPECT_EQ(params[0].Value.toString(), QStringLiteral("ainda aqui"));
    EXPECT_NE(copy, params);

    copy.Assign(copy); // self-assignment keeps the content
    EXPECT_EQ(copy.Count(), 101);

    params.ClearValues();
    EXPECT_TRUE(params[0].IsNull());
    EXPECT_EQ(params.Count(), 101);
    int names = 0;
    for (const TParam& p : std::as_const(params))
        names += p.Name.isEmpty() ? 0 : 1;
    EXPECT_EQ(names, 101);
}

TEST(Params, ParamTypesSet)
{
    const TParamTypes in{TParamType::ptInput, TParamType::ptInputOutput};
    EXPECT_TRUE(in.contains(TParamType::ptInput));
    EXPECT_TRUE(in.contains(TParamType::ptInputOutput));
    EXPECT_FALSE(in.contains(TParamType::ptOutput));
    EXPECT_TRUE(TParamTypes().isEmpty());
    for (int t = 0; t <= int(TParamType::ptResult); ++t)
        EXPECT_TRUE(TParamTypes::all().contains(TParamType(t)));
}
