/*
 * Checks how the provider catalogue turns a provider's JSON permission entries into the fields of
 * its definition. The first test wraps each fragment in a catalogue of one provider, loads it and
 * compares the normalised ids: braces dropped, letters lowered, a list joined with commas. Entries
 * of the wrong JSON type must make the load throw. No server or database is involved.
 */
#include "ProviderCatalogue.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fragment is spliced in as raw text after a comma, so it must be at least one complete
// member, with no comma at its end.
QByteArray catalogo(const QByteArray& permissao)
{
    return R"({"providers": {"dspTeste": {"sql": "SELECT 1 AS x", )" + permissao + "}}}";
}

TEST(ProviderPermission, LeituraEGravacaoGuardadasPeloCatalogo)
{
    // Expected fields left out of a row are empty strings and are still compared: a single id must
    // fill read and apply while insert, update and delete stay empty.
    const struct
    {
        const char* caso;
        QByteArray json;
        QString leitura, gravacao, inclusao, edicao, exclusao;
    } casos[] = {
        {"sem permissão", R"("table": "t")", {}, {}},
        {"um id guarda as duas", R"("permission": "{35EDD3ED-F380-41FF-B97B-9872FC365D66}")",
         u"35edd3ed-f380-41ff-b97b-9872fc365d66"_s, u"35edd3ed-f380-41ff-b97b-9872fc365d66"_s},
        {"cada uma a sua", R"("permission": {"read": "AB-1", "apply": "acesso_total"})", u"ab-1"_s, u"acesso_total"_s},
        {"só a gravação", R"("permission": {"apply": "x"})", {}, u"x"_s},
        {"por tipo de linha", R"("permission": {"insert": "{F628851C-B275-4771-8CFC-63F67750A22F}", "update": "U", "delete": "D"})",
         {}, {}, u"f628851c-b275-4771-8cfc-63f67750a22f"_s, u"u"_s, u"d"_s},
        {"uma lista admite qualquer um", R"("permission": {"apply": ["{86847829-6AC9-4FBC-84D5-EF0093DEE800}", "X"]})", {},
         u"86847829-6ac9-4fbc-84d5-ef0093dee800,x"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TProviderCatalogue cat;
        cat.loadJson(catalogo(c.json), u"teste"_s);
        const TProviderDef* p = cat.find(u"dspTeste"_s);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->readPermission, c.leitura);
        EXPECT_EQ(p->applyPermission, c.gravacao);
        EXPECT_EQ(p->insertPermission, c.inclusao);
        EXPECT_EQ(p->updatePermission, c.edicao);
        EXPECT_EQ(p->deletePermission, c.exclusao);
    }
    TProviderCatalogue cat;
    EXPECT_THROW(cat.loadJson(catalogo(R"("permission": 7)"), u"teste"_s), Exception);
    EXPECT_THROW(cat.loadJson(catalogo(R"("permission": {"read": true})"), u"teste"_s), Exception);
    // One entry that is not a string spoils the list, even beside a valid one.
    EXPECT_THROW(cat.loadJson(catalogo(R"("permission": {"apply": ["a", 1]})"), u"teste"_s), Exception);
}

// The plain permission "p" of dspDois must not spill over into mergePermission.
TEST(ProviderPermission, MergePermissionIsDeclaredByTheCatalogueAlone)
{
    TProviderCatalogue cat;
    cat.loadJson(R"({"providers": {"dspUm": {"sql": "SELECT 1 AS x", "table": "t", "mergePermission": "{5D0C3B9E-6F14-4A8B-9C27-3E1F0A2B4C6D}"},
                                   "dspDois": {"sql": "SELECT 1 AS x", "table": "t", "permission": "p"}}})",
                 u"teste"_s);
    EXPECT_EQ(cat.find(u"dspUm"_s)->mergePermission, u"5d0c3b9e-6f14-4a8b-9c27-3e1f0a2b4c6d"_s);
    EXPECT_TRUE(cat.find(u"dspDois"_s)->mergePermission.isEmpty());
    EXPECT_THROW(cat.loadJson(catalogo(R"("mergePermission": 1)"), u"outro"_s), Exception);
}

} // namespace
