#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "platform/RecordStore.h"
#include "platform/ZonaLocal.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Puts TZ back as it was (set or unset) when the test ends.
class TZonaGuardada
{
public:
    TZonaGuardada()
    {
        if (const char* tz = std::getenv("TZ"))
            m_tz = tz;
    }
    ~TZonaGuardada() { definir(m_tz ? m_tz->c_str() : nullptr); }
    static void definir(const char* tz)
    {
        if (tz)
            ::setenv("TZ", tz, 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_tz;
};

struct TLeitura
{
    QDate data;
    QTime hora;
    qint64 msUtc;
    int deslocamento;
    bool valido;
    bool operator==(const TLeitura&) const = default;
};

// Local wall times around the summer-time changes Brazil had until 2019: nonexistent hours
// (clocks went forward at midnight), hours that happened twice, and plain ones.
const QDateTime kHorarios[] = {
    {QDate(2018, 11, 4), QTime(0, 30)},        {QDate(2018, 11, 4), QTime(1, 30)},
    {QDate(2018, 2, 17), QTime(23, 30)},       {QDate(2018, 2, 18), QTime(0, 30)},
    {QDate(2016, 10, 16), QTime(0, 0)},        {QDate(2017, 2, 18), QTime(23, 59, 59, 999)},
    {QDate(2012, 10, 21), QTime(0, 15)},       {QDate(2018, 1, 10), QTime(12, 0)},
    {QDate(2018, 6, 10), QTime(12, 0)},        {QDate(1990, 6, 1), QTime(8, 0)},
};

std::vector<TLeitura> gravarELer()
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"D"_s, TFieldType::ftDateTime);
    ds.CreateDataSet();
    for (const QDateTime& h : kHorarios) {
        if (!QDateTime(h.date(), h.time()).isValid())
            continue; // a nonexistent hour is refused on writing
        ds.Append();
        ds.FieldByName(u"D"_s).setAsDateTime(QDateTime(h.date(), h.time()));
        ds.Post();
    }
    ds.MergeChangeLog();
    std::vector<TLeitura> lidos;
    ds.First();
    for (const QDateTime& h : kHorarios) {
        // Slots are zone-free wall times: one stored elsewhere may fall in a local gap.
        const QDateTime direto(h.date(), h.time());
        const QDateTime lido =
            TRecordStore::slotToDateTime(h.date().toJulianDay() * 86400000 + h.time().msecsSinceStartOfDay());
        EXPECT_EQ(lido.isValid(), direto.isValid());
        if (direto.isValid()) {
            EXPECT_EQ(lido, direto) << direto.toString(Qt::ISODateWithMs).toStdString();
            EXPECT_EQ(ds.FieldByName(u"D"_s).AsDateTime(), direto);
            EXPECT_EQ(ds.FieldByName(u"D"_s).AsDateTime().time(), h.time());
            ds.Next();
        }
        lidos.push_back({lido.date(), lido.time(), lido.isValid() ? lido.toMSecsSinceEpoch() : 0,
                         lido.isValid() ? lido.offsetFromUtc() : 0, lido.isValid()});
    }
    EXPECT_TRUE(ds.Eof());
    return lidos;
}

} // namespace

// Stored date-times read back as the same local ones, whether the zone is named or given as the
// file glibc keeps in cache.
TEST(ZonaLocal, DateTimesReadBackAlikeAroundBrazilianSummerTime)
{
    if (::access("/usr/share/zoneinfo/America/Sao_Paulo", R_OK) != 0)
        GTEST_SKIP() << "no zone data";
    TZonaGuardada guarda;
    TZonaGuardada::definir("America/Sao_Paulo");
    const std::vector<TLeitura> porNome = gravarELer();
    ASSERT_EQ(porNome.size(), std::size(kHorarios));
    EXPECT_EQ(porNome[7].deslocamento, -2 * 3600); // summer time in January 2018
    EXPECT_EQ(porNome[8].deslocamento, -3 * 3600);
    EXPECT_FALSE(porNome[0].valido); // 2018-11-04 00:30 did not happen
    TZonaGuardada::definir(":/usr/share/zoneinfo/America/Sao_Paulo");
    EXPECT_EQ(gravarELer(), porNome);
}

TEST(ZonaLocal, NamesTheSystemFileOnlyWhenTZIsUnset)
{
    TZonaGuardada guarda;
    TZonaGuardada::definir("America/Sao_Paulo");
    EXPECT_FALSE(TZonaLocal::ManterEmCache());
    EXPECT_STREQ(std::getenv("TZ"), "America/Sao_Paulo");

    if (::access("/etc/localtime", R_OK) != 0)
        GTEST_SKIP() << "no /etc/localtime";
    TZonaGuardada::definir(nullptr);
    const QByteArray sistema = QTimeZone::systemTimeZoneId();
    const std::vector<TLeitura> semTZ = gravarELer();
    EXPECT_TRUE(TZonaLocal::ManterEmCache());
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), sistema);
    EXPECT_EQ(gravarELer(), semTZ);
}
