/*
 * Checks how a picture is taken in, first through the static functions of TImagemSelecao, which
 * fit it into 480 by 360, encode it as JPEG and refuse a result that is still too heavy, then
 * through TFrameImagemSelecao, which gets its picture from the clipboard, from code or from a
 * dataset field. The pictures are generated with fixed seeds, one kind that compresses well and
 * one that does not, so both sides of the size limit are reached without image files. The frame
 * tests that paste share the application's clipboard, so they put their own content there first.
 */
#include "data/ValidationError.h"
#include "forms/ImagemSelecao.h"
#include "forms/ui/FrameImagemSelecao.h"
#include "forms/ui/BalaoValidacao.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/ValidacaoVisual.h"
#include "platform/ClientDataSet.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A photo-like picture: smooth colour fields with a little grain.
QImage foto(int w, int h, int grao)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The fixed seed gives the same grain on each run, so the encoded sizes do not vary between
    // runs.
    QRandomGenerator rng(42);
    for (int y = 0; y < h; ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The grain is centred on zero: with grao 24, bounded() gives 0 to 23 and the shift is
            // -12 to 11. Near the borders the sum leaves the byte range (254 + 11 = 265), hence
            // the qBound below.
            const int r = 255 * x / w + int(rng.bounded(grao)) - grao / 2;
            const int g = 255 * y / h + int(rng.bounded(grao)) - grao / 2;
            linha[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), 128);
        }
    }
    return img;
}

// Each pixel is drawn independently, so neighbours share nothing JPEG could exploit and the file
// stays heavy even at a size that needs no scaling.
QImage ruido(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        // The bound is exclusive: the draw covers the 24 colour bits, and the mask sets the alpha
        // byte to opaque.
        for (int x = 0; x < w; ++x)
            linha[x] = 0xff000000u | rng.bounded(0x1000000u);
    }
    return img;
}

// The format is detected from the bytes, since none is given to the reader. QImageReader opens the
// closed buffer itself.
QSize tamanhoDe(const QByteArray& dados)
{
    QBuffer b;
    b.setData(dados);
    QImageReader r(&b);
    EXPECT_EQ(r.format(), "jpeg");
    return r.size();
}

// Uses the quality constant of the class under test, so a JPEG made here is encoded with the
// setting that class declares.
QByteArray codificar(const QImage& img, const char* formato)
{
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, formato);
    w.setQuality(TImagemSelecao::QualidadeJPEG);
    EXPECT_TRUE(w.write(img));
    return dados;
}

// Qt's image formats depend on the plugins present. Without JPEG the other tests here would fail
// too, and this one names the cause.
TEST(TImagemSelecao, JpegIsAvailable)
{
    EXPECT_TRUE(QImageWriter::supportedImageFormats().contains("jpeg"));
}

TEST(TImagemSelecao, FitsInto480By360KeepingProportions)
{
    struct Caso { QSize de, para; };
    // The tighter side sets the factor, and nothing is enlarged. For 481 by 100 the height is 100
    // * 480 / 481 = 99.79, kept as 99; for 4000 by 1 it is 0.12, so the height becomes 0.
    const Caso casos[] = {
        {{2000, 1000}, {480, 240}},
        {{300, 200}, {300, 200}},
        {{480, 360}, {480, 360}},
        {{4000, 3000}, {480, 360}},
        {{1000, 2000}, {180, 360}},
        {{481, 100}, {480, 99}},     // truncated, not rounded
        {{100, 361}, {99, 360}},
        {{4000, 1}, {480, 0}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TImagemSelecao::TamanhoAjustado(c.de), c.para) << c.de.width() << "x" << c.de.height();
}

TEST(TImagemSelecao, BigPhotoIsTakenOnceScaled)
{
    const QImage grande = foto(4000, 3000, 24);
    // Measured before scaling it would be refused.
    ASSERT_TRUE(TImagemSelecao::ExcedeLimite(TImagemSelecao::ConverterParaJPEG(grande)));
    // The limit is applied to the scaled result, so the weight of the source does not matter here.
    const QByteArray pronta = TImagemSelecao::Preparar(grande);
    EXPECT_EQ(tamanhoDe(pronta), QSize(480, 360));
    EXPECT_FALSE(TImagemSelecao::ExcedeLimite(pronta));
    // A PNG file of it goes the same way.
    EXPECT_EQ(tamanhoDe(TImagemSelecao::Preparar(codificar(foto(2000, 1000, 24), "png"))), QSize(480, 240));
}

TEST(TImagemSelecao, PictureStillTooBigAfterScalingIsRefused)
{
    const QImage pesada = ruido(480, 360);  // nothing to scale; noise does not compress
    ASSERT_TRUE(TImagemSelecao::ExcedeLimite(TImagemSelecao::ConverterParaJPEG(pesada)));
    // Compared by address below, to prove the exception carries the component the caller passed
    // in.
    QObject componente;
    // Covers both ways in, a decoded image and encoded bytes. BMP is lossless, so the noise
    // reaches the JPEG conversion intact.
    for (const auto& preparar : {std::function([&] { TImagemSelecao::Preparar(pesada, &componente); }),
                                 std::function([&] { TImagemSelecao::Preparar(codificar(pesada, "bmp"), &componente); })}) {
        try {
            preparar();
            ADD_FAILURE() << "accepted";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Imagem não pode ser maior que 150kb."_s);
            EXPECT_EQ(e.component(), &componente);
        }
    }
}

TEST(TImagemSelecao, LimitIsWholeKilobytes)
{
    // The size counts in full kilobytes: 151 * 1024 - 1 = 154623 bytes still holds 150 of them and
    // passes, while one byte more makes 151 and is refused.
    EXPECT_FALSE(TImagemSelecao::ExcedeLimite(QByteArray(151 * 1024 - 1, 'x')));
    EXPECT_TRUE(TImagemSelecao::ExcedeLimite(QByteArray(151 * 1024, 'x')));
}

TEST(TImagemSelecao, FittingJpegIsKeptAsItIs)
{
    // Byte equality shows that a JPEG already within the limits is not encoded again, which would
    // cost quality at each pass.
    const QByteArray jpeg = codificar(foto(300, 200, 8), "jpeg");
    EXPECT_EQ(TImagemSelecao::Preparar(jpeg), jpeg);
    EXPECT_EQ(TImagemSelecao::Ajustar(jpeg), jpeg);
    EXPECT_THROW(TImagemSelecao::Preparar(QByteArray("not a picture")), EValidationError);
}

TEST(TFrameImagemSelecao, IntakeRemovalAndCaption)
{
    TFrameImagemSelecao frame;
    QList<QByteArray> postados;
    // Collects each notification in order; an empty array stands for a removal.
    frame.OnImagemAlterada = [&](const QByteArray& d) { postados << d; };
    EXPECT_EQ(frame.Imagem->text(), u"Imagem"_s);
    frame.ConfigurarTipoPessoa(u"F"_s);
    EXPECT_EQ(frame.Caption(), u"Foto"_s);
    frame.ConfigurarTipoPessoa(u"J"_s);
    EXPECT_EQ(frame.Caption(), u"Logotipo"_s);

    QApplication::clipboard()->setImage(foto(2000, 1000, 24));
    frame.Colar();
    ASSERT_EQ(postados.size(), 1);
    EXPECT_EQ(tamanhoDe(frame.Dados()), QSize(480, 240));
    EXPECT_FALSE(frame.Imagem->pixmap().isNull());

    // A refused picture leaves the current one.
    const QByteArray antes = frame.Dados();
    // The refusal comes before the frame changes anything: its data stays and no notification goes
    // out.
    EXPECT_THROW(frame.AtribuirImagem(ruido(480, 360)), EValidationError);
    EXPECT_EQ(frame.Dados(), antes);
    EXPECT_EQ(postados.size(), 1);

    frame.Remover();
    ASSERT_EQ(postados.size(), 2);
    EXPECT_TRUE(postados.last().isEmpty());
    // With no picture the label shows the caption again, now the one set for the last person type.
    EXPECT_EQ(frame.Imagem->text(), u"Logotipo"_s);
}

TEST(TFrameImagemSelecao, RefusalFromTheMenuIsShownBesideTheFrame)
{
    QWidget janela;
    auto* frame = new TFrameImagemSelecao(&janela);
    janela.resize(300, 200);
    janela.show();
    // Replaces any image an earlier test left on the clipboard.
    QApplication::clipboard()->setText(u"sem imagem"_s);
    // The action is taken by position, so the text is asserted before it is triggered.
    QAction* colar = frame->Menu->actions().at(1);
    ASSERT_EQ(colar->text(), u"Colar"_s);
    colar->trigger();
    EXPECT_TRUE(TValidacaoVisual::Marcado(frame));
    ASSERT_NE(TValidacaoVisual::Balao(frame), nullptr);
    EXPECT_EQ(TValidacaoVisual::Balao(frame)->text(), u"A área de transferência não contém uma imagem."_s);
    EXPECT_TRUE(frame->Dados().isEmpty());
}

// Bound to a record's picture field: the frame shows the record's picture, and what the user
// takes in or removes is in the field at once.
TEST(TFrameImagemSelecao, BoundToTheRecordsPictureField)
{
    TClientDataSet pessoas;
    pessoas.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger, 0, true);
    pessoas.FieldDefs().Add(u"IMAGEM"_s, TFieldType::ftGraphic);
    pessoas.FieldDefs().Add(u"LOGO"_s, TFieldType::ftBlob);
    pessoas.CreateDataSet();
    const QByteArray retrato = codificar(foto(300, 200, 8), "jpeg");
    // Record 1 has a portrait and record 2 a null picture; LOGO stays null in both.
    for (const auto& [id, imagem] : {std::pair{1, QVariant(retrato)}, {2, QVariant()}}) {
        pessoas.Append();
        pessoas.FieldByName(u"ID"_s).setAsInteger(id);
        pessoas.FieldByName(u"IMAGEM"_s).setValue(imagem);
        pessoas.Post();
    }
    // Folds the two inserts into the base data, so the records start out unchanged.
    pessoas.MergeChangeLog();
    pessoas.First();

    QWidget janela;
    auto* frame = new TFrameImagemSelecao(&janela);
    janela.resize(300, 200);
    janela.show();
    int avisos = 0;
    frame->OnImagemAlterada = [&](const QByteArray&) { ++avisos; };
    // No field name is given, and the frame takes IMAGEM; LOGO has to be named, as further down.
    frame->setDataBinding(&pessoas);
    EXPECT_EQ(frame->Dados(), retrato);
    pessoas.Next();
    // The test asks for a read after each move of the cursor.
    frame->LerCampo();
    EXPECT_TRUE(frame->Dados().isEmpty());
    EXPECT_EQ(frame->Imagem->text(), u"Imagem"_s);
    EXPECT_EQ(pessoas.State(), TDataSetState::dsBrowse); // reading changes nothing

    QApplication::clipboard()->setImage(foto(2000, 1000, 24));
    frame->Colar();
    EXPECT_EQ(pessoas.State(), TDataSetState::dsEdit);
    EXPECT_EQ(pessoas.FieldByName(u"IMAGEM"_s).AsBytes(), frame->Dados());
    EXPECT_EQ(tamanhoDe(pessoas.FieldByName(u"IMAGEM"_s).AsBytes()), QSize(480, 240));
    pessoas.Post();
    pessoas.First();
    frame->LerCampo();
    frame->Remover();
    // A removal writes null to the field, not an empty value.
    EXPECT_TRUE(pessoas.FieldByName(u"IMAGEM"_s).IsNull());
    // One notice for the paste and one for the removal; binding and reading gave none.
    EXPECT_EQ(avisos, 2);
    pessoas.Cancel();

    // A field that takes no value keeps the record's picture, and the user is told.
    pessoas.FieldByName(u"IMAGEM"_s).setReadOnly(true);
    // Cancel gave the field its portrait back, and this read brings the frame in line with it.
    frame->LerCampo();
    QString recusa;
    {
        // Answers the message dialog while this block lasts, so the modal call returns without a
        // user, and keeps its text for the check below.
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
            recusa = d.LabelMensagem()->text();
            return mrOk;
        });
        frame->Remover();
    }
    EXPECT_EQ(recusa, u"O campo 'IMAGEM' não pode ser modificado."_s);
    EXPECT_EQ(pessoas.FieldByName(u"IMAGEM"_s).AsBytes(), retrato);
    EXPECT_EQ(frame->Dados(), retrato);
    EXPECT_EQ(avisos, 2);
    pessoas.Cancel();

    frame->setDataBinding(&pessoas, u"LOGO"_s);
    EXPECT_TRUE(frame->Dados().isEmpty());
    frame->AtribuirDados(retrato);
    // Only the field now bound receives the picture; the portrait in IMAGEM is untouched.
    EXPECT_EQ(pessoas.FieldByName(u"LOGO"_s).AsBytes(), retrato);
    EXPECT_EQ(pessoas.FieldByName(u"IMAGEM"_s).AsBytes(), retrato);
}

TEST(TFrameImagemSelecao, StoredPictureLargerThanTheBoxIsScaled)
{
    TFrameImagemSelecao frame;
    QByteArray postado;
    frame.OnImagemAlterada = [&](const QByteArray& d) { postado = d; };
    const QByteArray pequena = codificar(foto(300, 200, 8), "jpeg");
    frame.SetDados(pequena);
    // Data that already fits is shown without a notification, so a mere load does not count as a
    // change.
    EXPECT_TRUE(postado.isEmpty());
    EXPECT_EQ(frame.Dados(), pequena);
    frame.SetDados(codificar(foto(1000, 2000, 8), "jpeg"));
    // Data that had to be scaled is notified, so the owner can store the smaller version: 1000 by
    // 2000 becomes 180 by 360.
    EXPECT_EQ(tamanhoDe(postado), QSize(180, 360));
    EXPECT_EQ(frame.Dados(), postado);
}

} // namespace
