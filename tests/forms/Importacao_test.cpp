/*
 * Checks the import of CSV files and spreadsheets, from end to end over the fixture folders and
 * then stage by stage. A file is read into a table, its header is matched to the dataset's fields,
 * and the load converts the cells and appends the records, or appends none if one is refused. The
 * last test drives TImportadorDados, which wraps this in a dialog and must restore the connection
 * and data module state it changes. Refusals arrive as EValidationError, whose message joins
 * headline and explanation with a bar, so the tests compare texts.
 */
#include "ImportacaoTeste.h"

#include "data/ClientConnectionIntf.h"
#include "data/CustomDataModule.h"
#include "data/ValidationError.h"
#include "forms/ConversorValorImportacao.h"
#include "forms/ImportadorDados.h"
#include "platform/AnsiCodec.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TDataSetImportacao : public TQueryDataSet
{
public:
    // The fields have to exist before OpenEmpty, which opens the dataset on them with no records.
    TDataSetImportacao()
    {
        setName(u"cdsImportacao"_s);
        CriarCamposImportacao(*this);
        OpenEmpty();
    }
};

// Gives a fixed text when nothing is thrown, so a missing error shows up as a mismatch. Exceptions
// of other types pass through and fail the test.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return u"(nenhum erro)"_s;
}

} // namespace

// Every fixture folder: good files load into the records of expected.txt; bad ones give the
// message there and append nothing.
TEST(Importacao, FixturesDeArquivos)
{
    const QStringList casos = QDir(PastaImportacao()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // With a wrong path the list would be empty and the loop would pass without checking anything.
    ASSERT_GE(casos.size(), 10);
    for (const QString& caso : casos) {
        SCOPED_TRACE(caso.toStdString());
        const QString esperado = EsperadoImportacao(caso);
        // A missing expected.txt also reads as empty, so this stops a fixture that has none.
        ASSERT_FALSE(esperado.isEmpty());
        TDataSetImportacao ds;
        // Declared outside the try block because the dump after it needs the same map.
        std::vector<TField*> mapa;
        try {
            const TTabelaImportacao tabela = LerArquivoImportacao(ArquivoEntradaImportacao(caso));
            mapa = TMapeamentoImportacao::PorRotulo(tabela.Cabecalho, TMapeamentoImportacao::CamposOferecidos(ds));
            TCargaImportacao::Carregar(ds, tabela, mapa);
        } catch (const EValidationError& e) {
            // A good file that is refused by mistake also lands here, and fails because its
            // expected text is a dump and not an error.
            EXPECT_EQ(QString(u"erro: "_s + e.headline()).toStdString(), esperado.toStdString());
            EXPECT_EQ(e.explanation(), u"Nenhum registro foi importado. Corrija o arquivo e importe de novo."_s);
            EXPECT_EQ(ds.RecordCount(), 0);
            EXPECT_EQ(ds.ChangeCount(), 0);
            continue;
        }
        // A bad file that loads without an error is caught here, as its expected text starts with
        // "erro: ".
        EXPECT_EQ(DespejarImportacao(ds, CamposMapeados(mapa)).toStdString(), esperado.toStdString());
    }
}

TEST(Importacao, NumerosEDatasBrasileiros)
{
    // A null second entry means the text must be refused. The point is only a thousands mark and
    // needs groups of three digits, so "12.34" and "1.5" are refused instead of being guessed as
    // decimals, while "1.000.000" is one million.
    const std::vector<std::pair<const char*, const char*>> numeros = {
        {"1.234,56", "1234.56"}, {"R$ 1.234,56", "1234.56"}, {"-R$ 2,5", "-2.5"}, {"R$ -2,5", "-2.5"},
        {"1234,56", "1234.56"}, {",5", "0.5"}, {"1.000.000", "1000000"}, {"  7 ", "7"},
        {"1.234.56", nullptr}, {"1,234.56", nullptr}, {"12.34", nullptr}, {"1.5", nullptr}, {"abc", nullptr},
        {"", nullptr}, {"-", nullptr}, {"1,", nullptr}, {"1 234,00", nullptr}};
    for (const auto& [texto, esperado] : numeros) {
        SCOPED_TRACE(texto);
        // The result is decimal text with a point, or nothing: "R$ -2,5" gives "-2.5".
        const auto r = TConversorValorImportacao::DecimalBrasileiro(QString::fromUtf8(texto));
        if (esperado)
            EXPECT_EQ(r.value_or(u"(nada)"_s).toStdString(), esperado);
        else
            EXPECT_FALSE(r) << r->toStdString();
    }
    // The day comes first, so 1/2/2024 is the first of February. Year-first dates are read too,
    // but a two-digit year, a day that does not exist and day-first with dashes are refused.
    EXPECT_EQ(TConversorValorImportacao::DataBrasileira(u"1/2/2024"_s), QDate(2024, 2, 1));
    EXPECT_EQ(TConversorValorImportacao::DataBrasileira(u"2024-02-01"_s), QDate(2024, 2, 1));
    EXPECT_FALSE(TConversorValorImportacao::DataBrasileira(u"29/02/2023"_s));
    EXPECT_FALSE(TConversorValorImportacao::DataBrasileira(u"01/02/24"_s));
    EXPECT_FALSE(TConversorValorImportacao::DataBrasileira(u"02-01-2024"_s));
}

// The reason each wrong value gets, and the values a typed cell gives.
TEST(Importacao, ConversaoPorTipoDoCampo)
{
    TQueryDataSet ds;
    TField* texto = ds.CreateField(u"T"_s, TFieldType::ftString, 5);
    TField* pequeno = ds.CreateField(u"P"_s, TFieldType::ftSmallint);
    TField* inteiro = ds.CreateField(u"I"_s, TFieldType::ftInteger);
    TField* valor = ds.CreateField(u"V"_s, TFieldType::ftBCD);
    valor->setScale(2);
    TField* logico = ds.CreateField(u"B"_s, TFieldType::ftBoolean);
    TField* hora = ds.CreateField(u"H"_s, TFieldType::ftTime);
    TField* data = ds.CreateField(u"D"_s, TFieldType::ftDate);
    TField* guid = ds.CreateField(u"G"_s, TFieldType::ftGuid, 38);
    TField* decimal = ds.CreateField(u"F"_s, TFieldType::ftFMTBcd);
    decimal->setScale(6);
    // Text cells follow the Brazilian notation, while number cells hold the plain decimal text of
    // a spreadsheet, with a point and possibly an exponent. The same characters can therefore
    // convert differently by cell type.
    const auto txt = [](const char* t) { return TCelulaImportacao::texto(QString::fromUtf8(t)); };
    const auto num = [](const char* t) { return TCelulaImportacao{TCelulaImportacao::tcNumero, QString::fromLatin1(t)}; };

    struct TCaso
    {
        TField* campo;
        TCelulaImportacao celula;
        const char* motivo; // nullptr: accepted
        QVariant valor;
    };
    // A number cell is rounded to the field's scale, so 0.30000000000000004 becomes 0.30, but a
    // text with too many decimals is refused. Whole numbers may carry zero decimals ("2,00" is 2).
    // Numbers in time and date fields count days: 0.75 of a day is 18:00 and 45352 is 2024-03-01.
    // A blank cell is accepted as null, not reported as a bad number.
    const std::vector<TCaso> casos = {
        {texto, txt("abcdef"), "o texto tem 6 caracteres e o campo aceita no máximo 5", {}},
        {texto, txt(" abc "), nullptr, u"abc"_s},
        {texto, num("12345"), nullptr, u"12345"_s},
        {texto, num("1E3"), nullptr, u"1000"_s},
        {pequeno, txt("40.000"), "\"40.000\" está fora dos limites do campo (-32768 a 32767)", {}},
        {inteiro, txt("2,5"), "\"2,5\" não é um número inteiro", {}},
        {inteiro, txt("2,00"), nullptr, 2},
        {inteiro, num("3.0000000000000004"), "\"3.0000000000000004\" não é um número inteiro", {}},
        {valor, txt("1,234"), "\"1,234\" tem mais casas decimais do que o campo aceita (2)", {}},
        {valor, num("0.30000000000000004"), nullptr, QVariant::fromValue(Currency::fromCents(30))},
        {valor, txt("dez reais"), "\"dez reais\" não é um número (use o formato 1.234,56)", {}},
        {logico, txt("talvez"), "\"talvez\" não é Sim nem Não", {}},
        {logico, txt("NÃO"), nullptr, false},
        {logico, TCelulaImportacao{TCelulaImportacao::tcLogico, u"1"_s}, nullptr, true},
        {hora, txt("25:00"), "\"25:00\" não é uma hora (use o formato hh:mm)", {}},
        {hora, txt("08:15"), nullptr, QTime(8, 15)},
        {hora, num("0.75"), nullptr, QTime(18, 0)},
        {data, txt("10/05/1990 08:00"), "\"10/05/1990 08:00\" tem hora, mas o campo guarda só a data", {}},
        {data, num("45352"), nullptr, QDate(2024, 3, 1)},
        {data, TCelulaImportacao{TCelulaImportacao::tcData, u"2024-03-01"_s}, nullptr, QDate(2024, 3, 1)},
        {guid, txt("{4B1D0B0E-0F1A-4C2B-9D3E-5F6A7B8C9D0E}"), nullptr, u"4b1d0b0e-0f1a-4c2b-9d3e-5f6a7b8c9d0e"_s},
        {guid, txt("123"), "\"123\" não é um identificador (GUID) válido", {}},
        {decimal, txt("5,123456"), nullptr, u"5.123456"_s},
        {decimal, txt("5,1234567"), "\"5,1234567\" tem mais casas decimais do que o campo aceita (6)", {}},
        {inteiro, txt("   "), nullptr, QVariant()},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.campo->FieldName().toStdString() + " <- " + c.celula.Texto.toStdString());
        QVariant v;
        QString motivo;
        // Converter fills v when it accepts the cell and motivo when it refuses it.
        const bool ok = TConversorValorImportacao::Converter(*c.campo, c.celula, v, motivo);
        if (c.motivo) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(motivo.toStdString(), c.motivo);
        } else {
            EXPECT_TRUE(ok) << motivo.toStdString();
            EXPECT_EQ(v, c.valor) << v.toString().toStdString();
        }
    }
}

TEST(Importacao, CodificacaoESeparador)
{
    // C3 A3 is valid UTF-8 for "ã". A lone E3 followed by "o" is not, so the text falls back to
    // Windows-1252.
    EXPECT_EQ(TLeitorCSV::DetectarCodificacao("Jo\xc3\xa3o;1"), TLeitorCSV::UTF8);
    EXPECT_EQ(TLeitorCSV::DetectarCodificacao("Jo\xe3o;1"), TLeitorCSV::Windows1252);
    // Bytes Windows-1252 does not define, and UTF-16 without a mark.
    EXPECT_THROW(TLeitorCSV::DetectarCodificacao("Jo\x81o;1"), EValidationError);
    // The length is given because the constructor would otherwise stop at the first zero byte.
    EXPECT_THROW(TLeitorCSV::DetectarCodificacao(QByteArray("N\0o\0m\0e\0", 8)), EValidationError);

    // The header line decides: here it has two semicolons, and the comma in the next line is part
    // of a number. In the following case two commas outnumber one semicolon.
    EXPECT_EQ(TLeitorCSV::DetectarSeparador(u"a;b;c\n1,2;3"_s), u';');
    EXPECT_EQ(TLeitorCSV::DetectarSeparador(u"a,b;c,d"_s), u',');
    // Separators inside quotes do not count; a single column reads as ';'.
    EXPECT_EQ(TLeitorCSV::DetectarSeparador(u"\"a;b;c\",d\n"_s), u',');
    EXPECT_EQ(TLeitorCSV::DetectarSeparador(u"Nome\nAna"_s), u';');
    // Blank lines before the header are skipped, so the third line is the one examined.
    EXPECT_EQ(TLeitorCSV::DetectarSeparador(u"\r\n  \na,b;c,d\n"_s), u',');

    const TTabelaImportacao t = TLeitorCSV::LerDados(TAnsiCodec::Encode(u"Nome;Valor;\r\nAção;1,5;\r\r\n\"x\"\"y\";2"_s));
    ASSERT_EQ(t.Cabecalho, (QStringList{u"Nome"_s, u"Valor"_s}));
    ASSERT_EQ(t.Linhas.size(), 2u);
    EXPECT_EQ(t.Linhas[0].Celulas[0].Texto, u"Ação"_s);
    EXPECT_EQ(t.Linhas[1].Numero, 4);
    EXPECT_EQ(t.Linhas[1].Celulas[0].Texto, u"x\"y"_s);
    EXPECT_TRUE(t.Descricao.contains(u"Windows-1252"_s));

    // Blanks and line breaks alone count as an empty file.
    EXPECT_EQ(mensagemDe([] { TLeitorCSV::LerDados("  \n"); }),
              u"O arquivo está vazio.|Nenhum registro foi importado. Corrija o arquivo e importe de novo."_s);
}

TEST(Importacao, DatasDaPlanilha)
{
    // The low ids are built into the spreadsheet format and come without a code; from 164 on the
    // code decides. Letters inside quotes or brackets do not count, so the d in [Red] does not
    // make a date.
    EXPECT_TRUE(TLeitorXLSX::FormatoEhData(14, {}));
    EXPECT_TRUE(TLeitorXLSX::FormatoEhData(164, u"dd/mm/yyyy\\ hh:mm"_s));
    EXPECT_TRUE(TLeitorXLSX::FormatoEhData(165, u"[$-416]d\\ mmmm\\ yyyy"_s));
    EXPECT_FALSE(TLeitorXLSX::FormatoEhData(2, {}));
    EXPECT_FALSE(TLeitorXLSX::FormatoEhData(166, u"\"R$\"\\ #,##0.00"_s));
    EXPECT_FALSE(TLeitorXLSX::FormatoEhData(167, u"[Red]0.00"_s));
    EXPECT_FALSE(TLeitorXLSX::FormatoEhData(168, u"General"_s));

    EXPECT_EQ(TLeitorXLSX::DataSerial(1, false), u"1900-01-01"_s);
    // The spreadsheet calendar counts a 29 February 1900 that did not exist. That day is serial
    // 60, so 59 is 28 February and 61 is 1 March.
    EXPECT_EQ(TLeitorXLSX::DataSerial(59, false), u"1900-02-28"_s);
    EXPECT_EQ(TLeitorXLSX::DataSerial(61, false), u"1900-03-01"_s);
    EXPECT_EQ(TLeitorXLSX::DataSerial(45352.75, false), u"2024-03-01T18:00:00"_s);
    // The flag selects the calendar that starts in 1904, 1462 days later: 43890 there is the same
    // day as 45352 in the other.
    EXPECT_EQ(TLeitorXLSX::DataSerial(0, true), u"1904-01-01"_s);
    EXPECT_EQ(TLeitorXLSX::DataSerial(43890, true), u"2024-03-01"_s);
}

TEST(Importacao, CamposOferecidosEMapeamento)
{
    TQueryDataSet ds;
    TField* nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 60);
    nome->setDisplayLabel(u"Razão Social"_s);
    TField* interno = ds.CreateField(u"CODIGO_INTERNO"_s, TFieldType::ftString, 10, TFieldKind::fkInternalCalc);
    // This label equals the first field's name apart from case, to set up the conflict between
    // label and name tested below.
    interno->setDisplayLabel(u"Nome"_s);
    ds.CreateField(u"CALC"_s, TFieldType::ftString, 10, TFieldKind::fkCalculated);
    ds.CreateField(u"FOTO"_s, TFieldType::ftBlob);
    ds.CreateField(u"SOMENTE_LEITURA"_s, TFieldType::ftString, 10)->setReadOnly(true);
    TField* obs = ds.CreateField(u"OBS"_s, TFieldType::ftWideMemo);

    const QList<TField*> oferecidos = TMapeamentoImportacao::CamposOferecidos(ds);
    // Calculated, blob and read-only fields are left out; an internally calculated one and a memo
    // are offered.
    EXPECT_EQ(oferecidos, (QList<TField*>{nome, interno, obs}));

    // Case, accents and spaces do not matter; a label wins over a name; a field fills one column.
    const auto mapa = TMapeamentoImportacao::PorRotulo(
        {u"  RAZAO social "_s, u"nome"_s, u"Razão Social"_s, u"obs"_s, u"Outra"_s}, oferecidos);
    // "nome" goes to the field with that label, not to the one named NOME. The third column
    // repeats a title whose field is already taken and stays unmapped, and "Outra" matches
    // nothing.
    EXPECT_EQ(mapa, (std::vector<TField*>{nome, interno, nullptr, obs, nullptr}));

    // Columns without a field are allowed as long as at least one is mapped.
    EXPECT_NO_THROW(TMapeamentoImportacao::Validar({u"a"_s, u"b"_s}, {nome, nullptr}));
    EXPECT_EQ(mensagemDe([&] { TMapeamentoImportacao::Validar({u"a"_s, u"b"_s}, {nome, nome}); }),
              u"O campo \"Razão Social\" foi associado a mais de uma coluna.|Associe cada campo a uma coluna só (a coluna 2, \"b\", repete o campo)."_s);
    EXPECT_TRUE(mensagemDe([&] { TMapeamentoImportacao::Validar({u"a"_s}, {nullptr}); })
                    .startsWith(u"Nenhuma coluna do arquivo foi associada a um campo."_s));
}

// A record the dataset itself refuses takes back the ones appended before it, and the changes
// the dataset had before the load stay.
TEST(Importacao, RecusaAoGravarDesfazTudo)
{
    TDataSetImportacao ds;
    // This insert is the pending change that must survive the failed load.
    ds.Append();
    ds.FieldByName(u"NOME"_s).setAsString(u"já estava"_s);
    ds.Post();
    // Raised by the dataset when the value is set, not by the conversion, so the refusal comes
    // after the first row was appended.
    ds.FieldByName(u"DOCUMENTO"_s).OnValidate = [](TField& f) {
        if (f.AsString() == u"recusado"_s)
            throw EValidationError(u"Documento recusado."_s);
    };
    TTabelaImportacao t;
    t.Cabecalho = QStringList{u"Nome"_s, u"Documento"_s};
    t.Linhas.push_back({2, {TCelulaImportacao::texto(u"Ana"_s), TCelulaImportacao::texto(u"1"_s)}});
    t.Linhas.push_back({3, {TCelulaImportacao::texto(u"Beto"_s), TCelulaImportacao::texto(u"recusado"_s)}});
    const auto mapa = TMapeamentoImportacao::PorRotulo(t.Cabecalho, TMapeamentoImportacao::CamposOferecidos(ds));
    EXPECT_EQ(mensagemDe([&] { TCargaImportacao::Carregar(ds, t, mapa); }),
              u"Linha 3: Documento recusado.|Nenhum registro foi importado. Corrija o arquivo e importe de novo."_s);
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.ChangeCount(), 1);
    // Controls must be enabled again on the error path too, or bound screens would stay frozen.
    EXPECT_FALSE(ds.ControlsDisabled());
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"já estava"_s);

    // A table with a header and no rows is an error, not an import of zero records.
    TTabelaImportacao vazia;
    vazia.Cabecalho = t.Cabecalho;
    EXPECT_TRUE(mensagemDe([&] { TCargaImportacao::Carregar(ds, vazia, mapa); })
                    .startsWith(u"O arquivo não tem linhas para importar além do cabeçalho."_s));
}

namespace {

// The data calls do nothing. Each switch of the refresh flag is logged, so a test can check the
// sequence and not just the final state.
class TConexaoRefresh : public IClientConnection
{
public:
    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    void GetRecords(const QString&, int, int&, int, const QString&, const QVariantList&, const QString&, QByteArray&) override {}
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override {}
    QString Schema() const override { return u"demo"_s; }
    bool RefreshAtivo() const override { return m_ativo; }
    void SetRefreshAtivo(bool v) override { m_ativo = v; mudancas << v; }
    bool m_ativo = true;
    QList<bool> mudancas;
};

// Counts the calls and passes them on to the base class, so Importando() still follows the real
// state.
class TDmImportacaoContada : public TCustomDM
{
public:
    void BeginImport() override { ++inicios; TCustomDM::BeginImport(); }
    void EndImport() override { ++fins; TCustomDM::EndImport(); }
    int inicios = 0, fins = 0;
};

} // namespace

// The state the import changes comes back when the dialog fails, and nothing is sent when it is
// cancelled.
TEST(Importacao, EstadoRestauradoEmErroECancelamento)
{
    auto conexao = std::make_shared<TConexaoRefresh>();
    TDmImportacaoContada dm;
    TDataSetImportacao ds;
    ds.setClientConnection(conexao);
    ds.Append();
    ds.FieldByName(u"NOME"_s).setAsString(u"pendente de uma busca anterior"_s);
    ds.Post();

    TImportadorDados importador(ds, &dm);
    int aposPesquisar = 0, antesDeImportar = 0;
    importador.AposPesquisar = [&] { ++aposPesquisar; };
    importador.AntesDeImportar = [&] { ++antesDeImportar; };
    // Starts as true so that the check below also fails if the dialog function is not called.
    bool estadoDuranteODialogo = true;
    EXPECT_THROW(importador.Executar([&](TQueryDataSet& d) -> bool {
        // True if anything is wrong while the dialog is open: refresh still on, import not begun,
        // the old record still there or the dataset closed.
        estadoDuranteODialogo = conexao->RefreshAtivo() || !dm.Importando() || d.RecordCount() != 0 || !d.Active();
        throw EValidationError(u"falhou"_s);
    }),
                 EValidationError);
    EXPECT_FALSE(estadoDuranteODialogo);
    // Switched off once and back on once, although the dialog threw.
    EXPECT_EQ(conexao->mudancas, (QList<bool>{false, true}));
    EXPECT_EQ(dm.inicios, 1);
    EXPECT_EQ(dm.fins, 1);
    EXPECT_FALSE(dm.Importando());
    // AposPesquisar runs even though the dialog fails, while AntesDeImportar does not, since the
    // import was not confirmed.
    EXPECT_EQ(aposPesquisar, 1);
    EXPECT_EQ(antesDeImportar, 0);

    // A false result from the dialog is a cancellation: Executar returns false, and the state is
    // restored as after the error.
    EXPECT_FALSE(importador.Executar([](TQueryDataSet&) { return false; }));
    EXPECT_EQ(antesDeImportar, 0);
    EXPECT_TRUE(conexao->RefreshAtivo());
    EXPECT_EQ(dm.fins, 2);

    // A read-only register is refused before anything changes.
    ds.setReadOnly(true);
    EXPECT_EQ(mensagemDe([&] { importador.Executar([](TQueryDataSet&) { return true; }); }),
              u"Este cadastro é somente leitura e não aceita importação de dados."_s);
    // Both totals come from the two earlier runs, one start and two refresh switches each, so the
    // refused call touched neither.
    EXPECT_EQ(dm.inicios, 2);
    EXPECT_EQ(conexao->mudancas.size(), 4);
}
