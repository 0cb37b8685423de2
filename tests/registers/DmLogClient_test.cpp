/*
 * Checks how the log data module builds its DESCRICAO text. InserirLog opens the entry with an id,
 * an origin, an action and a first text; AdicionarCampoLog and AdicionarTextoAoLog then add lines
 * to that entry, so InserirLog has to come first. The action given there decides how a field's old
 * and new values are worded. Each log under test is a fresh TLogLocal, so no text carries over
 * from another.
 */
#include "data/QueryDataSet.h"
#include "platform/ClientDataSet.h"
#include "registers/DmLogClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TLogLocal
{
    std::unique_ptr<TDmLogClient> dm{TCustomDM::Criar<TDmLogClient>()};
    QString descricao() const { return dm->DESCRICAO->AsString(); }
};

} // namespace

TEST(DmLogClient, LinhasDeUmValorPorAcao)
{
    // An edit tells both values and leaves out a field that did not change, so 10 to 10 gives an
    // empty text. A deletion tells the old value, an insertion the new one, and the custom action
    // is worded like the insertion.
    struct Caso
    {
        const char16_t* acao;
        const char16_t* anterior;
        const char16_t* novo;
        const char16_t* linha;
    } casos[] = {
        {u"Edição", u"10", u"12", u"VALOR de \"10\" para \"12\" "},
        {u"Edição", u"10", u"10", u""},
        {u"Exclusão", u"10", u"12", u"VALOR: \"10\""},
        {u"Inserção", u"10", u"12", u"VALOR: \"12\""},
        {u"Personalizada", u"", u"12", u"VALOR: \"12\""},
    };
    for (const Caso& c : casos) {
        TLogLocal log;
        log.dm->InserirLog(u"id-1"_s, u"FINANCEIRO"_s, QString::fromUtf16(c.acao), QString());
        log.dm->AdicionarCampoLog(u"VALOR"_s, QString::fromUtf16(c.anterior), QString::fromUtf16(c.novo));
        EXPECT_EQ(log.descricao(), QString::fromUtf16(c.linha)) << QString::fromUtf16(c.acao).toStdString();
        EXPECT_EQ(log.dm->ORIGEM->AsString(), u"financeiro"_s);
    }
}

TEST(DmLogClient, LinhasSeparadasPorUmCRLF)
{
    TLogLocal log;
    // The first text is two blanks. They stay in the description, but count as blank when deciding
    // on a line break.
    log.dm->InserirLog(u"id-1"_s, u"pessoa"_s, u"Edição"_s, u"  "_s);
    log.dm->AdicionarTextoAoLog(u"primeira"_s);
    log.dm->AdicionarTextoAoLog(u"segunda"_s);
    EXPECT_EQ(log.descricao(), u"  primeira\r\nsegunda"_s) << "a blank text gets no line break before it";
    EXPECT_EQ(log.dm->LOG_ID->AsString(), u"id-1"_s);
    EXPECT_EQ(log.dm->cdsLog->RecordCount(), 1);
}

TEST(DmLogClient, CampoDeQualquerDataSetSemSegredos)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"SENHA"_s, TFieldType::ftString, 20);
    ds.FieldDefs().Add(u"NUMERO_CARTAO"_s, TFieldType::ftString, 20);
    ds.CreateDataSet();
    ds.FieldByName(u"VALOR"_s).setDisplayLabel(u"Valor"_s);
    ds.Append();
    ds.FieldByName(u"VALOR"_s).setAsInteger(10);
    ds.FieldByName(u"SENHA"_s).setAsString(u"antiga1"_s);
    ds.FieldByName(u"NUMERO_CARTAO"_s).setAsString(u"4111111111111111"_s);
    ds.Post();
    // Merging makes 10 and the first password the old values; without it the row would still be a
    // pending insertion when the edit begins.
    ds.MergeChangeLog();
    ds.Edit();
    ds.FieldByName(u"VALOR"_s).setAsInteger(12);
    ds.FieldByName(u"SENHA"_s).setAsString(u"nova123"_s);

    TLogLocal log;
    log.dm->InserirLog(u"id-1"_s, u"usuario"_s, u"Edição"_s, QString());
    for (const QString& campo : {u"VALOR"_s, u"SENHA"_s, u"NUMERO_CARTAO"_s})
        log.dm->AdicionarCampoLog(ds.FieldByName(campo));
    EXPECT_EQ(log.descricao(), u"Valor de \"10\" para \"12\" \r\nSENHA de \"\" para \"********\" "_s)
        << "unchanged card number not written; the password's change told, never its value";

    TLogLocal exclusao;
    // A deletion writes the old value even though the field is unchanged, so here the card number
    // does reach the log, masked.
    exclusao.dm->InserirLog(u"id-1"_s, u"usuario"_s, u"Exclusão"_s, QString());
    exclusao.dm->AdicionarCampoLog(ds.FieldByName(u"NUMERO_CARTAO"_s));
    EXPECT_EQ(exclusao.descricao(), u"NUMERO_CARTAO: \"********\""_s);
}
