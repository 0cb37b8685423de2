/*
 * Prepares the two printed forms of an issued demo invoice and checks what lands on the page. The
 * receipt is exported to PDF and read back as text, while the pre-printed form is checked by the
 * position of its drawing operations. In both cases the report module works on an open invoice
 * module, which therefore has to outlive it.
 */
#include "NotasFiscaisServerTest.h"
#include "TextoPdf.h"

#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalReport.h"
#include "invoices/RPSReportData.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class NotaFiscalRelatorios : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        if (IsSkipped())
            return;
        // The exported PDF is read back with this external program, so without it the tests are
        // skipped instead of failing.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
};

TEST_F(NotaFiscalRelatorios, RPSEmDuasViasNumaFolhaA4)
{
    // A rate of 2 on the invoice's 1.200,00 gives the 24,00 of ISS expected below.
    definir("ISS", 2);
    definir("TextoImpressaoRPS", u"Documento sem valor fiscal até a emissão da NFS-e."_s);
    definir("NFECodigoServico", u"09.02"_s);
    definir("DescricaoCodigoServicoRPS", u"Agenciamento de turismo"_s);
    auto nf = modulo();
    abrir(*nf, nfdemo::Id("em"));
    std::unique_ptr<TDmRPSReportData> rps(TDmRPSReportData::Criar(nullptr, nf.get()));
    TRelatorio& r = rps->Preparar();
    // Both copies have to fit on a single page, 297 mm high.
    ASSERT_EQ(r.Preparado().Count(), 1);
    EXPECT_DOUBLE_EQ(r.Preparado().Pagina(0).Altura, 297);
    EXPECT_EQ(r.Nome, u"RPS Nº 9001"_s);
    QTemporaryDir pasta;
    const QString texto = textoDoRelatorio(*rps, QDir(pasta.path()), u"rps.pdf"_s);
    // The temporary folder is deleted at the end of the test, so this variable names a place to
    // keep the PDF. QFile::copy does not overwrite a file that is already there.
    if (qEnvironmentVariableIsSet("ZINVO_GUARDAR_RPS"))
        QFile::copy(QDir(pasta.path()).filePath(u"rps.pdf"_s), qEnvironmentVariable("ZINVO_GUARDAR_RPS"));
    EXPECT_EQ(texto.count(u"RECIBO PROVISÓRIO DE SERVIÇOS - RPS"_s), 2) << texto.toStdString();
    // The number and the tax are expected again after the second heading, which proves that the
    // second copy is filled in as well.
    esperarEmOrdem(texto, {u"RECIBO PROVISÓRIO DE SERVIÇOS - RPS 1ª via - Tomador dos serviços"_s, u"RPS N°: 9001"_s,
                           u"IDENTIFICAÇÃO DO TOMADOR DOS SERVIÇOS"_s, u"Marina Albuquerque"_s, u"09.02 - Agenciamento de turismo"_s,
                           u"Prestação de serviço de intermediação de venda de Aéreo"_s, u"1.200,00"_s,
                           u"Valor do ISS devido: R$ 24,00"_s,
                           u"RECIBO PROVISÓRIO DE SERVIÇOS - RPS 2ª via - Emitente/fixa"_s, u"RPS N°: 9001"_s, u"Valor do ISS devido: R$ 24,00"_s});
    EXPECT_EQ(TDmRPSReportData::NomeVia(1), u"1ª via - Tomador dos serviços"_s);
}

TEST_F(NotaFiscalRelatorios, FormularioImpressoComOsCamposNosSeusLugaresELayoutDoUsuarioIntocado)
{
    // A user layout is stored first; the form must still print its own fields, and the last check
    // finds the stored text unchanged.
    definir("LayoutNotaFiscal", u"<?xml version=\"1.0\"?><TfrxReport/>"_s);
    auto nf = modulo();
    abrir(*nf, nfdemo::Id("em"));
    std::unique_ptr<TDmNotaFiscalReport> form(TCustomDM::Criar<TDmNotaFiscalReport>());
    form->setNotaFiscal(nf.get());
    TRelatorio& r = form->Preparar();
    ASSERT_EQ(r.Preparado().Count(), 1);
    EXPECT_EQ(r.Nome, u"Nota Fiscal 9001"_s);
    const auto& ops = r.Preparado().Pagina(0).Operacoes;
    // Returns the top left corner of the first operation whose joined, trimmed lines equal the
    // text. A missing text is reported as a failure and gives (0, 0), so the remaining checks
    // still run.
    const auto em = [&](const QString& texto) -> QPointF {
        for (const auto& op : ops)
            if (op.Linhas.join(u' ').trimmed() == texto)
                return op.Retangulo.topLeft();
        ADD_FAILURE() << "sem " << texto.toStdString();
        return {};
    };
    // Page margins 8 left, 10 top; the fields where the pre-printed form expects them.
    EXPECT_EQ(em(u"9001"_s), QPointF(158, 14));
    EXPECT_EQ(em(u"Marina Albuquerque"_s), QPointF(8, 46));
    EXPECT_EQ(em(u"Prestação de Serviço"_s), QPointF(8, 34));
    EXPECT_EQ(em(u"1.200,00"_s).y(), 94);
    EXPECT_EQ(em(u"Prestação de serviço de intermediação de venda de Aéreo"_s).y(), 106);
    EXPECT_EQ(GetParamManager().GetParamValue(u"LayoutNotaFiscal"_s).toString(), u"<?xml version=\"1.0\"?><TfrxReport/>"_s);
}

} // namespace
