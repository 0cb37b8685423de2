/*
 * Checks that the dialog turns its controls into a single record of a dataset that the caller
 * owns. The test builds a three-field dataset, hands it to the form, sets the editors directly and
 * calls Confirmar, then reads the record back. The form is never shown. All steps share one form
 * and one dataset, so the refusal with no quantity has to come before the first accepted request.
 */
#include "finance/ui/FormParcelasAdicionais.h"
#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the message of the Exception raised by f, or a null string when f ends normally, so a
// missing refusal shows up as a text mismatch.
QString paMensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

TEST(ParcelasAdicionais, PedidoGravadoNaLinhaDoModulo)
{
    TClientDataSet parcelas;
    parcelas.CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger);
    parcelas.CreateField(u"PERIODICIDADE"_s, TFieldType::ftInteger);
    parcelas.CreateField(u"USARDATAVENCIMENTO"_s, TFieldType::ftBoolean);
    parcelas.CreateDataSet();
    TFormParcelasAdicionais form(nullptr, parcelas);
    EXPECT_EQ(form.windowTitle(), u"Parcelas Adicionais"_s);
    EXPECT_EQ(form.ComboPeriodicidade()->currentText(), u"Mensal"_s);
    EXPECT_EQ(form.ComboPeriodicidade()->count(), 7);
    EXPECT_FALSE(form.CheckUsarDataVencimento()->isChecked());
    EXPECT_EQ(form.CheckUsarDataVencimento()->text(), u"Usar data de vencimento como data de emissão"_s);
    EXPECT_TRUE(form.LabelAjuda()->text().contains(u"Como gerar parcelas?"_s));

    // No quantity: told, nothing written.
    EXPECT_EQ(paMensagem([&] { form.Confirmar(); }), u"Informe a quantidade de parcelas."_s);
    EXPECT_TRUE(parcelas.IsEmpty());

    form.EditQuantidade()->setValue(3);
    // The dialog says what OK makes.
    EXPECT_EQ(form.LabelExplicacao()->text(),
              u"Serão criados 3 novo(s) lançamento(s), cada um com o mesmo valor deste: 4 parcelas ao todo."_s);
    form.ComboPeriodicidade()->setCurrentIndex(1);
    form.CheckUsarDataVencimento()->setChecked(true);
    form.Confirmar();
    // A second request replaces the first.
    form.EditQuantidade()->setValue(2);
    form.Confirmar();
    // Stops the test if the second Confirmar added a record, because the reads below look at the
    // current record only.
    ASSERT_EQ(parcelas.RecordCount(), 1);
    EXPECT_EQ(parcelas.FieldByName(u"QUANTIDADE"_s).AsInteger(), 2);
    EXPECT_EQ(parcelas.FieldByName(u"PERIODICIDADE"_s).AsInteger(), 1);
    EXPECT_TRUE(parcelas.FieldByName(u"USARDATAVENCIMENTO"_s).AsBoolean());
}

} // namespace
