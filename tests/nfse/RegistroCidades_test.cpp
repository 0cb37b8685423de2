// The city registry against its table (tests/nfse/data/cidades.tsv, copied from the published
// list): every city in the table's order with its id, factory, provider and page.
#include "support/PastasTeste.h"

#include "data/ValidationError.h"
#include "nfse/CidadesNFE.h"
#include "nfse/NFEBase.h"
#include "nfse/NFEManager.h"
#include "nfse/NFEParametroConfig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QStringList>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

// The demangler allocates its result with malloc, so the pointer releases it with free. Its text
// is used only when the status is 0, otherwise the raw name is returned; for example
// "11TNFEGeisWeb" becomes "TNFEGeisWeb", the form the table is written in.
QString nomeClasse(const std::type_info& Tipo)
{
    int estado = 0;
    std::unique_ptr<char, decltype(&std::free)> nome(abi::__cxa_demangle(Tipo.name(), nullptr, nullptr, &estado), &std::free);
    return estado == 0 ? QString::fromLatin1(nome.get()) : QString::fromLatin1(Tipo.name());
}

// The fields follow the column order of the table. The rows are filled by position and every field
// is a QString, so swapping two of them would compile and mix up the columns.
struct TLinhaCidade
{
    QString Numero, Nome, ID, Fabrica, Classe, Frame;
};

// A file that does not open is reported here and yields an empty list, which the size check of the
// calling test then stops on.
std::vector<TLinhaCidade> tabelaCidades()
{
    QFile f(PastaDadosTeste() + u"/cidades.tsv"_s);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<TLinhaCidade> r;
    // Only the line feed is split off, so a carriage return in the table would stay at the end of
    // the last column and break the comparison of the pages.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Starts at 1 because the first line is not a city. A row without exactly six columns is
    // dropped silently; the fixed count in the test is what reveals it.
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QStringList c = linhas[i].split(u'\t');
        if (c.size() == 6)
            r.push_back({c[0], c[1], c[2], c[3], c[4], c[5]});
    }
    return r;
}



// The WebISS cities get the page with the service's address: their provider requires it and the
// plain ABRASF page the list names has no field for it.
const QHash<QString, QString> kPaginasCorrigidas = {{u"21"_s, u"TFrameNFEAbrasfConfigWebservice"_s},
                                                    {u"33"_s, u"TFrameNFEAbrasfConfigWebservice"_s}};

TEST(RegistroCidades, CadaLinhaDaTabelaNaOrdem)
{
    const std::vector<TLinhaCidade> tabela = tabelaCidades();
    ASSERT_EQ(tabela.size(), 91u);
    // A manager of its own keeps the order and the number of cities independent of what other
    // tests register.
    TNFEManager registro;
    RegistrarNotasFiscaisEletronicas(registro);
    QList<QPair<QString, TNFEBaseFactory*>> lista;
    registro.PreencherLista(lista);
    qsizetype i = 0;
    for (const TLinhaCidade& linha : tabela) {
        SCOPED_TRACE(QString(linha.Numero + u" "_s + linha.Nome).toStdString());
        // Stops before the list is read past its end when the registry holds fewer cities than the
        // table.
        ASSERT_LT(i, lista.size());
        const TNFEBaseFactory& f = *lista[i].second;
        EXPECT_EQ(lista[i].first, linha.Nome);
        EXPECT_EQ(f.NomeCidade(), linha.Nome);
        EXPECT_EQ(f.ID(), linha.ID);
        EXPECT_EQ(nomeClasse(typeid(f)), linha.Fabrica);
        // Rows 21 and 33 take the corrected page; for the others value() falls back to the page in
        // the table.
        EXPECT_EQ(f.FrameConfigClass(), kPaginasCorrigidas.value(linha.Numero, linha.Frame));
        const std::unique_ptr<TNFEBase> provedor = f.NFEClass()();
        // Must stop here on null, since typeid on a dereferenced null pointer throws.
        ASSERT_NE(provedor, nullptr);
        EXPECT_EQ(nomeClasse(typeid(*provedor)), linha.Classe);
        // Addresses are compared: the lookup by id has to give the very factory that the list
        // holds.
        EXPECT_EQ(&registro.Obter(linha.ID), &f);
        ++i;
    }
    EXPECT_EQ(i, lista.size()) << "cidades fora da tabela";
}

TEST(RegistroCidades, IdVazioOuDesconhecido)
{
    TNFEManager registro;
    RegistrarNotasFiscaisEletronicas(registro);
    // The third id is Fortaleza's in small letters. It is expected to fail, and the capitals below
    // to succeed, which shows that the lookup distinguishes letter case.
    for (const QString& id : {QString(), u"{00000000-0000-0000-0000-000000000000}"_s,
                              u"{ef776e8b-300f-45f2-8ad5-23d3f3773f48}"_s}) {
        try {
            (void)registro.Obter(id);
            ADD_FAILURE() << id.toStdString();
        } catch (const Exception& e) {
            // The message repeats the id as it was asked for; the empty one leaves two spaces in a
            // row after "Item".
            EXPECT_EQ(e.message(), u"Item %1 não encontrado."_s.arg(id));
        }
    }
    EXPECT_EQ(registro.Obter(u"{EF776E8B-300F-45F2-8AD5-23D3F3773F48}"_s).NomeCidade(), u"Fortaleza, CE"_s);
}

} // namespace

namespace {

// The variants' answers that are not in their documents: Santos takes each invoice's taxes,
// Porto Alegre keeps the NFS-e's XML, Hortolândia needs no municipal tax code.
TEST(RegistroCidades, CapacidadesDasVariantes)
{
    TNFEManager registro;
    RegistrarNotasFiscaisEletronicas(registro);
    const auto provedor = [&](const char16_t* ID) { return registro.Obter(QString::fromUtf16(ID)).NFEClass()(); };
    EXPECT_TRUE(provedor(u"{F33B5700-28FE-41F2-82C0-E3C06F16B45D}")->ImpostosPreCalculados());
    EXPECT_FALSE(provedor(u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}")->ImpostosPreCalculados());
    EXPECT_TRUE(provedor(u"{F4872986-2386-4739-A48A-CAFA228B08DA}")->DeveGravarXML());
    EXPECT_FALSE(provedor(u"{F6F02943-0BDA-4537-9643-22E9F8B2C5B9}")->DeveGravarXML());
    EXPECT_FALSE(provedor(u"{8303F78D-E7F3-46DC-AF45-4D8979C7479D}")->Parametros().GetParametro(u"NFECodigoAtividade"_s).Requerido);
    EXPECT_TRUE(provedor(u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}")->Parametros().GetParametro(u"NFECodigoAtividade"_s).Requerido);
}

} // namespace
