/*
 * Checks how an imported batch of persons is cleaned before it is sent. A batch is built in memory
 * in import mode, a routine of TPessoaImportacao is run on it, and the remaining names are
 * compared with the expected ones. The connection of the batch records its queries and proves when
 * the server was or was not asked.
 */
#include "PessoaServidorTeste.h"

#include "data/QueryDataSet.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaImportacao.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A batch as the person list's import leaves it: new rows, in import mode, not applied.
struct TLoteImportacao
{
    // One line of the batch. An empty document means that the field is left null, and a line that
    // gives just a name is a natural person.
    struct TLinha
    {
        QString nome;
        QString tipo = u"F"_s;
        QString cpf;
        QString cnpj;
    };

    // Import mode starts before the first row so that it covers every Post, and ends in the
    // destructor. The rows are posted but not applied, which leaves them as pending inserts.
    explicit TLoteImportacao(const std::vector<TLinha>& linhas)
    {
        dm.reset(TCustomDM::Criar<TDmPessoaClient>());
        dm->cdsPessoa->setClientConnection(contada.semPosse());
        dm->BeginImport();
        dm->cdsPessoa->OpenEmpty();
        for (const TLinha& l : linhas) {
            dm->Novo(l.tipo == u"J"_s ? tpJuridica : tpFisica);
            dm->NOME->setAsString(l.nome);
            if (!l.cpf.isEmpty())
                dm->CPF->setAsString(l.cpf);
            if (!l.cnpj.isEmpty())
                dm->CNPJ->setAsString(l.cnpj);
            dm->cdsPessoa->Post();
        }
    }
    // Runs before the members are destroyed, so the module is still alive.
    ~TLoteImportacao() { dm->EndImport(); }

    // Walks the set in its own order, so the result also shows that removals kept the order of the
    // file. The cursor is left at the end.
    QStringList nomes() const
    {
        QStringList r;
        for (dm->cdsPessoa->First(); !dm->cdsPessoa->Eof(); dm->cdsPessoa->Next())
            r << dm->NOME->AsString();
        return r;
    }

    // Declared before the module, so it is destroyed after it and the module never outlives its
    // connection.
    TConexaoDemoContada contada;
    std::unique_ptr<TDmPessoaClient> dm;
};

class PessoaImportacao : public TPessoaServidorTest
{
};

TEST_F(PessoaImportacao, RepetidosDoLoteFicamSoNaUltimaLinha)
{
    const QString cpf = pessoa_teste::cpfUnico(), outroCpf = pessoa_teste::cpfUnico();
    const QString cnpj = pessoa_teste::cnpjUnico();
    // In the first case the CPF is on lines one, three and four: the first two of these leave, two
    // in all, and "Outro" and "A3" stay. In the second, J1 gives way to J2 and A1 to A2, while
    // lines without a document are not duplicates of each other.
    const struct
    {
        const char* caso;
        std::vector<TLoteImportacao::TLinha> linhas;
        int removidos;
        QStringList ficam;
    } casos[] = {
        {"three rows share one CPF",
         {{u"A1"_s, u"F"_s, cpf}, {u"Outro"_s, u"F"_s, outroCpf}, {u"A2"_s, u"F"_s, cpf}, {u"A3"_s, u"F"_s, cpf}},
         2,
         {u"Outro"_s, u"A3"_s}},
        {"CPF and CNPJ repeat apart; rows without documents stay",
         {{u"Sem 1"_s},
          {u"J1"_s, u"J"_s, {}, cnpj},
          {u"A1"_s, u"F"_s, cpf},
          {u"Sem 2"_s},
          {u"J2"_s, u"J"_s, {}, cnpj},
          {u"A2"_s, u"F"_s, cpf}},
         2,
         {u"Sem 1"_s, u"Sem 2"_s, u"J2"_s, u"A2"_s}},
        {"no row has a document", {{u"Um"_s}, {u"Dois"_s}, {u"Três"_s}}, 0, {u"Um"_s, u"Dois"_s, u"Três"_s}},
    };
    for (const auto& c : casos) {
        TLoteImportacao lote(c.linhas);
        EXPECT_EQ(TPessoaImportacao::RemoverRegistrosDuplicados(*lote.dm), c.removidos) << c.caso;
        EXPECT_EQ(lote.nomes(), c.ficam) << c.caso;
        // A filter left on would hide rows from the save that follows.
        EXPECT_FALSE(lote.dm->cdsPessoa->Filtered()) << c.caso;
        EXPECT_TRUE(lote.contada.buscas.isEmpty()) << c.caso << ": the server is not asked";
    }
}

TEST_F(PessoaImportacao, PessoasJaCadastradasSaemDoLoteNumaConsulta)
{
    const QString cpfCadastrado = pessoa_teste::cpfUnico(), cnpjCadastrado = pessoa_teste::cnpjUnico();
    const QString cpfNovo = pessoa_teste::cpfUnico();
    valorDemo("INSERT INTO pessoa (nome, tipo, cpf) VALUES ('" + nomeUnico("Ja Cadastrada").toUtf8() + "', 'F', '" +
              cpfCadastrado.toUtf8() + "')");
    valorDemo("INSERT INTO pessoa (nome, tipo, cnpj) VALUES ('" + nomeUnico("Empresa Cadastrada").toUtf8() + "', 'J', '" +
              cnpjCadastrado.toUtf8() + "')");

    // Unique to this run, so the LIKE query further down counts the rows of this batch and no
    // others.
    const QString marca = nomeUnico("Lote");
    TLoteImportacao lote({{marca + u" cadastrada"_s, u"F"_s, cpfCadastrado},
                          {marca + u" nova"_s, u"F"_s, cpfNovo},
                          {marca + u" empresa"_s, u"J"_s, {}, cnpjCadastrado},
                          {marca + u" sem documento"_s}});
    // One line leaves for its CPF and one for its CNPJ; the new CPF and the line without a
    // document stay.
    EXPECT_EQ(TPessoaImportacao::RemoverPessoasJaCadastradas(*lote.dm), 2);
    EXPECT_EQ(lote.nomes(), (QStringList{marca + u" nova"_s, marca + u" sem documento"_s}));
    EXPECT_EQ(lote.contada.buscas, QStringList{u"dspPessoaLookup"_s}) << "one query for the whole batch";

    // What is left applies.
    TPessoaImportacao::RemoverDadosInconsistentes(*lote.dm);
    ASSERT_EQ(lote.dm->cdsPessoa->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa WHERE nome LIKE '" + marca.toUtf8() + "%'"), u"2"_s);
    // Still the one row inserted above: the import did not add a second.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa WHERE cpf = '" + cpfCadastrado.toUtf8() + "'"), u"1"_s);

    // Without documents nothing is asked and nothing leaves.
    TLoteImportacao semDocumentos({{u"Um"_s}, {u"Dois"_s}});
    EXPECT_EQ(TPessoaImportacao::RemoverPessoasJaCadastradas(*semDocumentos.dm), 0);
    EXPECT_EQ(semDocumentos.nomes(), (QStringList{u"Um"_s, u"Dois"_s}));
    EXPECT_TRUE(semDocumentos.contada.buscas.isEmpty());
}

// Fills the fields of both kinds on both rows, then expects a row to keep those of its own kind
// and lose the rest.
TEST_F(PessoaImportacao, CamposDoOutroTipoSaoLimpos)
{
    TLoteImportacao lote({{u"Natural"_s, u"F"_s, pessoa_teste::cpfUnico()}, {u"Legal"_s, u"J"_s, {}, pessoa_teste::cnpjUnico()}});
    TDmPessoaClient& dm = *lote.dm;
    // The file filled the fields of both kinds.
    for (dm.cdsPessoa->First(); !dm.cdsPessoa->Eof(); dm.cdsPessoa->Next()) {
        dm.cdsPessoa->Edit();
        dm.RG->setAsString(u"12.345.678-9"_s);
        dm.IE->setAsString(u"123456789"_s);
        dm.RAZAO_SOCIAL->setAsString(u"Razão %1"_s.arg(dm.NOME->AsString()));
        dm.WEBSITE->setAsString(u"exemplo.com.br"_s);
        dm.SEXO->setAsString(u"F"_s);
        dm.cdsPessoa->Post();
    }
    TPessoaImportacao::RemoverDadosInconsistentes(dm);
    dm.cdsPessoa->First();
    EXPECT_EQ(dm.NOME->AsString(), u"Natural"_s);
    EXPECT_FALSE(dm.CPF->IsNull());
    EXPECT_EQ(dm.RG->AsString(), u"12.345.678-9"_s);
    for (TField* f : {dm.IE, dm.RAZAO_SOCIAL, dm.WEBSITE, dm.CNPJ})
        EXPECT_TRUE(f->IsNull()) << f->FieldName().toStdString();
    dm.cdsPessoa->Next();
    EXPECT_EQ(dm.NOME->AsString(), u"Legal"_s);
    EXPECT_FALSE(dm.CNPJ->IsNull());
    EXPECT_EQ(dm.RAZAO_SOCIAL->AsString(), u"Razão Legal"_s);
    for (TField* f : {dm.CPF, dm.RG, dm.SEXO})
        EXPECT_TRUE(f->IsNull()) << f->FieldName().toStdString();
    // The cleaning edits rows, so it must also post them; no edit is left open.
    EXPECT_EQ(dm.cdsPessoa->State(), TDataSetState::dsBrowse);
}

} // namespace
