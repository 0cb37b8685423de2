/*
 * Drives two modal dialogs from inside their own event loops and checks a grid column set up for
 * yes/no images. A callback is queued first, then the blocking call opens the dialog, and the
 * callback types, confirms or cancels so that the call can return. The last test needs no dialog
 * and reads the configured column directly.
 */
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorColunaValido.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "invoices/ui/FormDialogData.h"
#include "invoices/ui/FormInputPercentual.h"
#include "platform/DataSetTypes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs f on the next modal dialog once it is shown.
void naProximaJanela(std::function<void(QWidget*)> f)
{
    // The zero timer fires only when an event loop turns, which here is the dialog's own, so this
    // has to be called before the blocking call. A failed ASSERT_NE leaves just the lambda, and f
    // is not run.
    QTimer::singleShot(0, [f = std::move(f)] {
        QWidget* janela = QApplication::activeModalWidget();
        ASSERT_NE(janela, nullptr);
        f(janela);
    });
}

TEST(FormDialogData, RecusaDataVaziaEDevolveADataConfirmada)
{
    QString erro;
    naProximaJanela([&](QWidget* j) {
        auto* d = static_cast<TFormDialogData*>(j);
        EXPECT_EQ(d->windowTitle(), u"Nova data de emissão"_s);
        EXPECT_TRUE(d->EditData()->vazio());
        // OK without a date stays open with the message.
        try {
            // Called directly rather than through the OK button, so the exception can be caught
            // here and its message kept for the check after the dialog closes.
            d->ValidarEntradas();
        } catch (const Exception& e) {
            erro = e.message();
        }
        EXPECT_TRUE(d->isVisible());
        d->EditData()->setData(QDate(2027, 4, 3));
        d->ButtonOK()->click();
    });
    EXPECT_EQ(TFormDialogData::ObterData(u"Nova data de emissão"_s), QDate(2027, 4, 3));
    EXPECT_EQ(erro, u"Informe uma data."_s);

    naProximaJanela([](QWidget* j) {
        auto* d = static_cast<TFormDialogData*>(j);
        EXPECT_EQ(d->EditData()->data(), QDate(2027, 1, 31));
        d->ButtonCancelar()->click();
    });
    // Cancelling ends in EAbort, not in a returned date, even though the dialog opened with a
    // valid one.
    EXPECT_THROW(TFormDialogData::ObterData(u"Data"_s, QDate(2027, 1, 31)), EAbort);
}

TEST(FormInputPercentual, DuasCasasDeQualquerSinal)
{
    // The dialog's text depends on the default locale: with the Brazilian one, 10 is shown as
    // "10,00" and "-12,5" is read as -12.5.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    naProximaJanela([](QWidget* j) {
        auto* d = static_cast<TFormInputPercentual*>(j);
        EXPECT_EQ(d->Edit()->text(), u"10,00"_s);
        d->Edit()->setText(u"-12,5"_s);
        d->ButtonOK()->click();
    });
    Currency percentual = Currency::fromUnits(10);
    ASSERT_TRUE(TFormInputPercentual::Executar(u"Ajustar valor"_s, percentual));
    EXPECT_EQ(percentual, *Currency::parse(u"-12.5"));
    QLocale::setDefault(anterior);
}

TEST(ConfiguradorColunaValido, CentradaComAsImagensDeValidoEInvalido)
{
    TGridTableView view;
    TGridColumn* coluna = view.CreateColumn();
    TConfiguradorColunaValido::Configurar(coluna);
    // The cast gives null if the configurator installed another kind of properties, so the
    // assertion must come before the first use of p.
    auto* p = qobject_cast<TEditItemImageComboBox*>(coluna->Properties());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Alignment(), Qt::AlignCenter);
    EXPECT_FALSE(p->ShowDescriptions());
    ASSERT_EQ(p->Items().size(), 2u);
    EXPECT_EQ(p->Items()[0].Value, QVariant(true));
    EXPECT_EQ(p->Items()[0].Description, u"Válido"_s);
    EXPECT_EQ(p->Items()[1].Value, QVariant(false));
    EXPECT_EQ(p->Items()[1].Description, u"Inválido"_s);
    EXPECT_FALSE(p->Items()[0].Image.isNull());
    EXPECT_FALSE(p->Items()[1].Image.isNull());
}

} // namespace
