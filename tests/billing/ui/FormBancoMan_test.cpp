// The bank editor against the local server: a new bank is saved and reopens with its code and
// name; a code already registered is refused and nothing is saved.
#include "FinanceServerTest.h"
#include "FormsTestSupport.h"

#include "billing/ui/BancoModuleClient.h"
#include "billing/ui/FormBancoMan.h"
#include "data/QueryDataSet.h"
#include "finance/BancoDataClient.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The codes handed out by numeroNovo are remembered in criados, and TearDown deletes those banks
// from the demo data.
class FormBancoManServidor : public TFinanceServerTest
{
protected:
    void TearDown() override
    {
        // A skipped test has created nothing, and there may be no server to talk to.
        if (IsSkipped())
            return;
        // RETURNING gives valorDemo a value to read, since a plain DELETE returns no rows.
        for (const QString& numero : criados)
            valorDemo("DELETE FROM banco WHERE numero = '" + numero.toUtf8() + "' RETURNING 1");
    }
    // A code no bank has: "9" and four digits of the clock.
    QString numeroNovo()
    {
        // The remainder is padded to four digits, so a clock ending in 0042 gives "90042". That
        // makes five characters, the most the editor's number field takes.
        const QString n = u"9%1"_s.arg(QDateTime::currentMSecsSinceEpoch() % 10000, 4, 10, QChar(u'0'));
        // Remembered before the bank is saved, so it is removed even if the test fails halfway.
        criados << n;
        return n;
    }
    static void digitar(QLineEdit* edit, const QString& texto)
    {
        // setText alone does not emit textEdited, which QLineEdit keeps for the user's own typing.
        // Emitting it by hand makes the editor see the text as typed.
        edit->setText(texto);
        emit edit->textEdited(texto);
    }
    // The editor on a data module of its own, as the module's list opens it.
    static void abrir(const std::function<bool(TFormBancoMan&)>& abrirRegistro,
                      const std::function<void(TFormBancoMan&)>& acao)
    {
        TFormBancoMan form;
        auto* dm = new TDmBanco(&form);
        // The module is created with plain new, so AfterConstruction is called by hand, before its
        // dataset is opened and before the form receives it.
        dm->AfterConstruction();
        dm->cdsBanco->OpenEmpty();
        form.SetDataModule(dm);
        // Installed before the record is opened, because abrirRegistro does not return until the
        // modal editor closes.
        AoAbrirModal([acao](QWidget* w) {
            auto* f = qobject_cast<TFormBancoMan*>(w);
            if (!f) {
                ADD_FAILURE() << "no bank editor";
                w->close();
                return;
            }
            acao(*f);
            // Still open means the action did not save; cancelling ends the modal loop.
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        abrirRegistro(form);
    }
    static QString contar(const QString& numero)
    {
        // The count comes back as text, so callers compare it with "1" and not with a number.
        return valorDemo("SELECT count(*) FROM banco WHERE numero = '" + numero.toUtf8() + "'");
    }
    QStringList criados;
};

} // namespace

TEST_F(FormBancoManServidor, NovoBancoGravaEReabre)
{
    const QString numero = numeroNovo();
    abrir([](TFormBancoMan& f) { return f.NovoRegistro(true, false); },
          [&](TFormBancoMan& f) {
              EXPECT_EQ(f.windowTitle(), u"Banco"_s);
              EXPECT_EQ(f.EditNumero()->maxLength(), 5);
              digitar(f.EditNumero(), numero);
              digitar(f.EditNome(), u"Banco de Teste S.A."_s);
              // A successful save closes the window by itself, so the helper's cancel is skipped.
              f.ActionOkExecute();
              EXPECT_FALSE(f.isVisible()) << "saved and closed";
          });
    // The editor's key is not known to the test, so it is looked up by the number just saved. An
    // empty result means the bank never reached the database.
    const QString id = valorDemo("SELECT banco_id FROM banco WHERE numero = '" + numero.toUtf8() + "'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(valorDemo("SELECT nome FROM banco WHERE banco_id = '" + id.toUtf8() + "'"), u"Banco de Teste S.A."_s);

    // The second opening has a new form and a new data module, so the values it shows come from
    // the database and not from the first editor's memory.
    abrir([&](TFormBancoMan& f) { return f.EditarRegistro(id); },
          [&](TFormBancoMan& f) {
              EXPECT_EQ(f.EditNumero()->text(), numero);
              EXPECT_EQ(f.EditNome()->text(), u"Banco de Teste S.A."_s);
              digitar(f.EditNome(), u"Banco de Teste Renomeado S.A."_s);
              f.ActionOkExecute();
              EXPECT_FALSE(f.isVisible());
          });
    EXPECT_EQ(valorDemo("SELECT nome FROM banco WHERE banco_id = '" + id.toUtf8() + "'"), u"Banco de Teste Renomeado S.A."_s);
}

TEST_F(FormBancoManServidor, NumeroRepetidoERecusado)
{
    abrir([](TFormBancoMan& f) { return f.NovoRegistro(true, false); },
          [&](TFormBancoMan& f) {
              // The demo data already has a bank 001. It is not put in criados, so TearDown leaves
              // that bank alone.
              digitar(f.EditNumero(), u"001"_s);
              digitar(f.EditNome(), u"Outro Banco do Brasil"_s);
              try {
                  // Salvar is called directly, not through the OK action, so that the refusal
                  // reaches this catch.
                  f.Salvar();
                  ADD_FAILURE() << "a second bank 001 was saved";
              } catch (const Exception& e) {
                  EXPECT_EQ(e.message(), u"Número já cadastrado.\r\n\r\n001"_s);
              }
              EXPECT_TRUE(f.isVisible()) << "the typed bank stays in the editor";
              EXPECT_EQ(f.EditNome()->text(), u"Outro Banco do Brasil"_s);
          });
    // Still exactly one: the refused save neither added a second bank nor removed the first.
    EXPECT_EQ(contar(u"001"_s), u"1"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM banco WHERE nome = 'Outro Banco do Brasil'"), u"0"_s);
}

TEST(BancoModule, MenuEDadosDoCadastro)
{
    TBancoModule m;
    EXPECT_EQ(m.ID(), u"c4bb3a03-5502-4bff-85dc-ea6f7ad33831"_s);
    EXPECT_EQ(m.MenuCategory(), u"&Cadastros"_s);
    EXPECT_EQ(m.MenuCaption(), u"Bancos"_s);
    // The module names its classes by meta-object, and each class has a single one, so comparing
    // addresses is enough. No server is needed.
    EXPECT_EQ(m.DataModuleClass(), &TDmBanco::staticMetaObject);
    EXPECT_EQ(m.ManFormClass(), &TFormBancoMan::staticMetaObject);
}
