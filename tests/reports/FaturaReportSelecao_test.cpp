/*
 * Checks how the invoice selection form and its field list load and save two settings. The fixture
 * puts the settings in a map, gives the form read and write callbacks over that map, and shows it;
 * a test then acts on the form and looks at the map and the write count. The last test drives the
 * field frame alone, without form or settings.
 */
#include "FaturaClienteMemoria.h"
#include "reports/ui/FaturaReportSelecao.h"
#include "reports/ui/FrameCamposFatura.h"
#include "support/QtPrinters.h"

#include <QListWidget>
#include <QMap>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TSelecaoFixture
{
    TSelecaoFixture(const QString& selecionada, const QString& campos)
    {
        // Seeding goes straight into the map, so it leaves Escritas at 0 and later counts cover
        // only the form's own writes.
        Gravados[u"FaturaClienteSelecionada"_s] = selecionada;
        Gravados[u"CamposFaturaPersonalizada"_s] = campos;
        Fatura.Pronto();
        Form = std::make_unique<TFormFaturaReportSelecao>(nullptr, Fatura.Financeiro, Fatura);
        // Both callbacks are assigned before show(), and they capture this, so the fixture has to
        // stay at one address while the form lives. An absent key reads as an empty string and is
        // not inserted.
        Form->LerParametro = [this](const QString& p) { return Gravados.value(p); };
        Form->GravarParametro = [this](const QString& p, const QString& v) {
            Gravados[p] = v;
            ++Escritas;
        };
        Form->show();
    }
    QStringList marcados() const
    {
        QStringList r;
        QListWidget* l = Form->FrameFaturaPersonalizada()->ListBox();
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked)
                r.append(l->item(i)->text());
        return r;
    }

    // Members are destroyed in reverse order: Form goes first, while the invoice and the map it
    // was wired to still exist. Keep Form last.
    TFaturaClienteMemoria Fatura;
    QMap<QString, QString> Gravados;
    int Escritas = 0;
    std::unique_ptr<TFormFaturaReportSelecao> Form;
};

TEST(FaturaReportSelecao, PreSelecionaPeloValorGuardado)
{
    const struct
    {
        // The match is exact and case-sensitive; a lower-case or empty value falls back to the
        // standard invoice, with the list disabled.
        const char* guardado;
        bool personalizada;
    } casos[] = {{"Personalizada", true}, {"personalizada", false}, {"Padrao", false}, {"", false}};
    for (const auto& k : casos) {
        TSelecaoFixture f(QString::fromLatin1(k.guardado), {});
        EXPECT_EQ(f.Form->RbFaturaPersonalizada()->isChecked(), k.personalizada) << k.guardado;
        EXPECT_EQ(f.Form->FrameFaturaPersonalizada()->ListBox()->isEnabled(), k.personalizada) << k.guardado;
        EXPECT_EQ(f.Form->windowTitle(), u"Selecionar"_s);
    }
}

TEST(FaturaReportSelecao, CamposMarcadosEGravadosNoOK)
{
    // The external number is not configured: its saved id checks nothing.
    TSelecaoFixture f(u"Personalizada"_s, u"TaxaDU;NumeroExterno;LeiKandir;Desconhecido"_s);
    QListWidget* lista = f.Form->FrameFaturaPersonalizada()->ListBox();
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i)
        textos.append(lista->item(i)->text());
    QStringList ordenados = textos;
    ordenados.sort();
    EXPECT_EQ(textos, ordenados);
    EXPECT_EQ(textos.count(u"Total Produtos"_s), 1);
    EXPECT_FALSE(textos.contains(u"Valor Faturado"_s));
    EXPECT_FALSE(textos.contains(u"Nº Externo"_s));
    EXPECT_EQ(f.marcados(), (QStringList{u"Lei Kandir"_s, u"Taxa DU"_s}));

    // Switching to the standard invoice disables the list but keeps its check marks, which is why
    // the fields are still saved below, now in list order and without the two ids that matched no
    // item.
    f.Form->RbFatura()->setChecked(true);
    EXPECT_FALSE(lista->isEnabled());
    ASSERT_TRUE(f.Form->ActionOKExecute());
    // Both are written, the fields even for the standard invoice.
    EXPECT_EQ(f.Escritas, 2);
    EXPECT_EQ(f.Gravados[u"FaturaClienteSelecionada"_s], u"Padrao"_s);
    EXPECT_EQ(f.Gravados[u"CamposFaturaPersonalizada"_s], u"LeiKandir;TaxaDU"_s);
}

TEST(FaturaReportSelecao, CancelarNaoGrava)
{
    TSelecaoFixture f(u"Padrao"_s, u"Produto"_s);
    f.Form->RbFaturaPersonalizada()->setChecked(true);
    f.Form->ActionCancelarExecute();
    EXPECT_EQ(f.Escritas, 0);
    EXPECT_EQ(f.Gravados[u"FaturaClienteSelecionada"_s], u"Padrao"_s);
}

TEST(FaturaReportSelecao, SelecaoVaziaNaoDesmarca)
{
    TFaturaClienteMemoria fatura;
    fatura.Pronto();
    TCamposFaturaFrame frame;
    EXPECT_EQ(frame.Selected(), QString());
    frame.CriarCampos(fatura, fatura.Financeiro);
    frame.SetSelected(u"Produto"_s);
    // An empty selection leaves Produto checked, and the next call adds to it, so both ids come
    // back, in list order rather than call order.
    frame.SetSelected(QString());
    frame.SetSelected(u"Fornecedor"_s);
    EXPECT_EQ(frame.Selected(), u"Fornecedor;Produto"_s);
}

} // namespace
