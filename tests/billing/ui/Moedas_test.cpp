// The currency register and the rates dialog against the local server: the dialog lists the
// active foreign currencies only, writes history only for the rates changed, all in one apply,
// and the server keeps each currency's latest rate equal to its newest history row.
#include "FinanceServerTest.h"
#include "FormsTestSupport.h"

#include "billing/ui/FormAtualizarCambio.h"
#include "billing/ui/FormMoedaMan.h"
#include "billing/ui/MoedaModule.h"
#include "data/QueryDataSet.h"
#include "finance/MoedaDataClient.h"
#include "forms/ui/CurrencyEdit.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tests currency rates from the dialog, the database and the currency editor. Each test starts
// from four seeded currencies whose codes begin with XT, and the same pattern removes them, and
// any created by a test, before and after. The dialog tests change editors, confirm, and then read
// the history table directly to see what was written. Another test writes history by SQL alone, to
// show that the currency row follows it without the client. The last one checks the module's
// registration data without a server.
class MoedasServidor : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        if (IsSkipped())
            return;
        // Clears what an interrupted run may have left, so the inserts do not meet existing codes.
        limpar();
        // Two rated currencies, one active without a rate and one inactive.
        executarDemo("INSERT INTO moeda (codigo, descricao, simbolo, ativa, data_cambio, valor_cambio) VALUES "
                     "('XTA', 'Moeda de teste A', 'A', '1', '2026-03-04 05:06:07', 2.123456),"
                     "('XTB', 'Moeda de teste B', 'B', '1', '2026-03-04 08:00:00', 3),"
                     "('XTC', 'Moeda de teste C', 'C', '1', NULL, NULL),"
                     "('XTD', 'Moeda de teste D', 'D', '0', '2026-03-04 08:00:00', 4)");
    }
    void TearDown() override
    {
        // A skipped test has nothing to clean up, but the base TearDown still runs.
        if (!IsSkipped())
            limpar();
        TFinanceServerTest::TearDown();
    }
    // In LIKE the underscore stands for exactly one character, so XTA to XTE all match. History
    // goes before the currencies it refers to, and the shared data module is dropped along with
    // the rows it may have loaded.
    static void limpar()
    {
        executarDemo("DELETE FROM moeda_cambio WHERE moeda LIKE 'XT_'; DELETE FROM moeda WHERE codigo LIKE 'XT_'");
        descartarCompartilhado<TDmMoedaClient>();
    }
    // Lists a currency's rates oldest first, separated by commas. string_agg gives NULL when there
    // are no rows, which coalesce turns into an empty text, so "no history" compares with an empty
    // string.
    static QString historico(const char* moeda)
    {
        return valorDemo(QByteArray("SELECT coalesce(string_agg(valor::text, ',' ORDER BY data_cambio), '') "
                                    "FROM moeda_cambio WHERE moeda = '") + moeda + "'");
    }
    // The line of the currency: its editor and its date label.
    static std::pair<TCurrencyEdit*, QLabel*> linha(TFormAtualizarCambio& f, const QString& codigo)
    {
        TDmMoedaClient* m = f.Moedas();
        // Locating also moves the current record, and its record number is the suffix of the
        // widget names: the second record has EditCambio2 and LabelAtualizacao2. An unknown code
        // gives two null pointers.
        if (!m->cdsMoeda->LocateRecordByPk(codigo))
            return {nullptr, nullptr};
        const QString n = QString::number(m->cdsMoeda->RecNo());
        return {f.findChild<TCurrencyEdit*>(u"EditCambio"_s + n), f.findChild<QLabel*>(u"LabelAtualizacao"_s + n)};
    }
};

TEST_F(MoedasServidor, LinhasSoDasMoedasEstrangeirasAtivas)
{
    TFormAtualizarCambio f;
    EXPECT_EQ(f.windowTitle(), u"Atualizar Câmbios"_s);
    EXPECT_LE(f.maximumHeight(), 400);
    const int linhas = f.Moedas()->cdsMoeda->RecordCount();
    // One editor per loaded currency, and as many currencies as the database has active ones other
    // than BRL.
    EXPECT_EQ(int(f.findChildren<TCurrencyEdit*>().size()), linhas);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM moeda WHERE ativa = '1' AND codigo <> 'BRL'"), QString::number(linhas));
    // BRL is left out as the local currency, XTD because it was seeded inactive.
    for (const QString& ausente : {u"BRL"_s, u"XTD"_s})
        EXPECT_FALSE(f.Moedas()->cdsMoeda->LocateRecordByPk(ausente)) << ausente.toStdString();

    struct Caso { QString codigo, valor, data; };
    // Rates show six decimals with a comma, so a stored 3 reads "3,000000". XTC has neither rate
    // nor date, and both must show as empty text rather than zero.
    for (const Caso& c : {Caso{u"XTA"_s, u"2,123456"_s, u"04/03/2026 05:06:07"_s},
                          Caso{u"XTB"_s, u"3,000000"_s, u"04/03/2026 08:00:00"_s}, Caso{u"XTC"_s, QString(), QString()}}) {
        auto [edit, label] = linha(f, c.codigo);
        ASSERT_TRUE(edit && label) << c.codigo.toStdString();
        EXPECT_EQ(edit->text(), c.valor) << c.codigo.toStdString();
        EXPECT_EQ(label->text(), c.data) << c.codigo.toStdString();
        EXPECT_EQ(edit->width(), 100);
    }
}

TEST_F(MoedasServidor, SoOsCambiosAlteradosGravamHistoricoNumaSoChamada)
{
    {
        TFormAtualizarCambio f;
        int aplicacoes = 0;
        // The hook runs after an apply, so counting its calls shows how often the dialog sent
        // changes.
        f.Moedas()->cdsMoeda->AfterApplyAllDetails = [&](int) { ++aplicacoes; };
        EXPECT_TRUE(f.ActionOKExecute());
        EXPECT_EQ(aplicacoes, 0) << "nothing changed, nothing sent";
    }
    EXPECT_EQ(historico("XTA"), QString());
    EXPECT_EQ(historico("XTB"), QString());
    EXPECT_EQ(historico("XTC"), QString());

    {
        TFormAtualizarCambio f;
        int aplicacoes = 0;
        f.Moedas()->cdsMoeda->AfterApplyAllDetails = [&](int) { ++aplicacoes; };
        // Parsed with six decimals, so "2,5" is stored as 2.500000. XTA replaces an existing rate
        // and XTC gets its first one.
        linha(f, u"XTA"_s).first->setValorDecimal(TDecimalFixo::Parse(u"2,5"_s, 6));
        linha(f, u"XTC"_s).first->setValorDecimal(TDecimalFixo::Parse(u"7,25"_s, 6));
        EXPECT_TRUE(f.ActionOKExecute());
        // Two currencies changed, yet one apply must carry both.
        EXPECT_EQ(aplicacoes, 1);
    }
    EXPECT_EQ(historico("XTA"), u"2.500000"_s);
    EXPECT_EQ(historico("XTB"), QString()) << "left as it was";
    EXPECT_EQ(historico("XTC"), u"7.250000"_s);
    EXPECT_EQ(valorDemo("SELECT valor_cambio FROM moeda WHERE codigo = 'XTC'"), u"7.250000"_s);
    // XTC was seeded with a null date, so a value here shows that the save dated the currency as
    // well.
    EXPECT_EQ(valorDemo("SELECT data_cambio IS NOT NULL FROM moeda WHERE codigo = 'XTC'"), u"t"_s);
}

// The server follows the newest history row whoever writes it; an emptied history keeps the rate.
TEST_F(MoedasServidor, MoedaSegueOCambioMaisRecente)
{
    // The newer row is inserted first, so the expected 3.5 shows that the date decides and not the
    // order of insertion.
    executarDemo("INSERT INTO moeda_cambio (moeda, data_cambio, valor) VALUES "
                 "('XTB', '2026-05-01 10:00', 3.5), ('XTB', '2026-04-01 10:00', 3.25)");
    EXPECT_EQ(valorDemo("SELECT valor_cambio || ' ' || data_cambio FROM moeda WHERE codigo = 'XTB'"),
              u"3.500000 2026-05-01 10:00:00"_s);
    // With the May row gone, the currency must fall back to the April rate and date.
    executarDemo("DELETE FROM moeda_cambio WHERE moeda = 'XTB' AND valor = 3.5");
    EXPECT_EQ(valorDemo("SELECT valor_cambio || ' ' || data_cambio FROM moeda WHERE codigo = 'XTB'"),
              u"3.250000 2026-04-01 10:00:00"_s);
    executarDemo("DELETE FROM moeda_cambio WHERE moeda = 'XTB'");
    EXPECT_EQ(valorDemo("SELECT valor_cambio FROM moeda WHERE codigo = 'XTB'"), u"3.250000"_s);
}

TEST_F(MoedasServidor, EditorGravaMoedaNova)
{
    TFormMoedaMan form;
    auto* dm = TCustomDM::Criar<TDmMoedaClient>(&form);
    // Opens the dataset without loading rows; the editor then adds the new record to it.
    dm->cdsMoeda->OpenEmpty();
    form.SetDataModule(dm);
    // Queued before NovoRegistro, which opens the editor and returns once it is closed.
    AoAbrirModal([](QWidget* w) {
        auto* f = qobject_cast<TFormMoedaMan*>(w);
        if (!f) {
            ADD_FAILURE() << "no currency editor";
            w->close();
            return;
        }
        EXPECT_EQ(f->windowTitle(), u"Moeda"_s);
        EXPECT_TRUE(f->CheckAtiva->isChecked()) << "a new currency is active";
        // setText alone does not emit textEdited, which Qt reserves for typing, so each edit is
        // followed by the signal a user would cause.
        for (auto [edit, texto] : {std::pair{f->EditDescricao, u"Moeda de teste E"_s}, std::pair{f->EditCodigo, u"XTE"_s},
                                   std::pair{f->EditSimbolo, u"E$"_s}}) {
            edit->setText(texto);
            emit edit->textEdited(texto);
        }
        // The box starts ticked, so the 0 read back at the end can only come from this change.
        f->CheckAtiva->setChecked(false);
        f->ActionOkExecute();
        EXPECT_FALSE(f->isVisible()) << "saved and closed";
        // If the save was refused, the editor is cancelled so that the test fails instead of
        // hanging.
        if (f->isVisible())
            f->ActionCancelarExecute();
    });
    form.NovoRegistro(true, false);
    EXPECT_EQ(valorDemo("SELECT descricao || '|' || simbolo || '|' || ativa FROM moeda WHERE codigo = 'XTE'"),
              u"Moeda de teste E|E$|0"_s);
}

TEST(MoedaModule, MenuEDadosDoCadastro)
{
    TMoedaModule m;
    EXPECT_EQ(m.ID(), u"1eb6fc40-59f4-4fe1-a11e-5d0ea133d18c"_s);
    EXPECT_EQ(m.MenuCategory(), u"&Cadastros"_s);
    EXPECT_EQ(m.MenuCaption(), u"Moedas"_s);
    // Each class has one static meta-object, so comparing addresses is enough to identify it.
    EXPECT_EQ(m.DataModuleClass(), &TDmMoedaClient::staticMetaObject);
    EXPECT_EQ(m.ManFormClass(), &TFormMoedaMan::staticMetaObject);
}

} // namespace
