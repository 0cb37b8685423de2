// Pictures of the money, exchange-rate and percent editors, the period frame and the picture frame.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "forms/DecimalFixo.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/ConfiguradorTextEditPlaceholder.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/FrameImagemSelecao.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

// Builds small windows, each with a few input controls holding fixed values, and returns them for
// the picture to be taken. Child widgets are parented to the window, so the returned pointer
// carries the whole tree. Whatever needs a visible window, such as moving the focus, opening a
// menu or showing a validation message, is handed to DepoisDeExibir instead of being done at once.
// The two pictures that need a photo share one that fotoExemplo draws, so no image file is read.
ZINVO_SCREENSHOT(EditoresNumericos, "editores-numericos")
{
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Valores"_s);
    auto* layout = new QFormLayout(tela.get());
    auto* valor = new TCurrencyEdit(tela.get());
    TConfiguradorEdit::Moeda(valor);
    // Currency::parse takes a dot as decimal separator whatever the editor displays. Its result is
    // dereferenced unchecked, so the literal must be a valid number.
    valor->setValue(*Currency::parse(u"1234.56"));
    layout->addRow(u"Valor:"_s, valor);
    auto* cambio = new TCurrencyEdit(tela.get());
    TConfiguradorEdit::Cambio(cambio);
    // The rate has six decimal places and goes in as a TDecimalFixo through setValorDecimal,
    // unlike the Currency values around it; its text uses a comma.
    cambio->setValorDecimal(TDecimalFixo::Parse(u"5,123456", 6));
    layout->addRow(u"Câmbio:"_s, cambio);
    auto* comissao = new TCurrencyEdit(tela.get());
    TConfiguradorEdit::PercentualDuasDecimais(comissao);
    comissao->setValue(*Currency::parse(u"1.5"));
    layout->addRow(u"Comissão:"_s, comissao);
    auto* taxa = new TCurrencyEdit(tela.get());
    TConfiguradorEdit::PercentualQuatroDecimais(taxa);
    taxa->setValue(*Currency::parse(u"12.3456"));
    layout->addRow(u"Taxa:"_s, taxa);
    tela->resize(320, 150);
    // Out of focus every editor shows its formatted value ("R$ 1.234,56").
    tela->setFocusPolicy(Qt::StrongFocus);
    // Moves the focus to the window itself, which accepts it thanks to the StrongFocus policy; a
    // plain QWidget takes none by default.
    DepoisDeExibir(tela.get(), [t = tela.get()] { t->setFocus(); });
    return tela;
}

ZINVO_SCREENSHOT(FramePeriodo, "frame-periodo")
{
    auto tela = std::make_unique<QWidget>();
    auto* layout = new QFormLayout(tela.get());
    auto* periodo = new TPeriodoFrame(tela.get());
    periodo->SetDataInicio(QDate(2026, 12, 1));
    periodo->SetDataFim(QDate(2026, 12, 31));
    layout->addRow(u"Período:"_s, periodo);
    // The period in words, as list titles show it.
    layout->addRow(QString(), new QLabel(u"Vendas"_s + periodo->PeriodoPorExtenso(), tela.get()));
    auto* aberto = new TPeriodoFrame(tela.get());
    aberto->SetDataInicio(QDate(2026, 11, 15));
    // Clearing the end leaves a period open from 15 November 2026, a second case for the period in
    // words besides the full month above.
    aberto->EditFim->limpar();
    layout->addRow(u"Check-in:"_s, aberto);
    // Title and period are joined without a space, so any separator has to come from
    // PeriodoPorExtenso.
    layout->addRow(QString(), new QLabel(u"Hospedagens"_s + aberto->PeriodoPorExtenso(), tela.get()));
    tela->resize(340, 120);
    return tela;
}

namespace {
QImage fotoExemplo()
{
    // A new QImage has undefined pixels; the gradient fill below covers the full rectangle and so
    // sets each of them.
    QImage foto(640, 480, QImage::Format_RGB32);
    QPainter p(&foto);
    QLinearGradient ceu(0, 0, 0, 480);
    // The colours blend along the full height of 480, so halfway down, at y 240, the sky is about
    // (155, 165, 160).
    ceu.setColorAt(0, QColor(70, 130, 200));
    ceu.setColorAt(1, QColor(240, 200, 120));
    p.fillRect(foto.rect(), ceu);
    p.setBrush(QColor(250, 230, 90));
    // Centre and radii: the circle spans x 420 to 540 and y 80 to 200, inside the image.
    p.drawEllipse(QPoint(480, 140), 60, 60);
    // Ends the painting before the image leaves the function, so no painter is still active on
    // what the caller receives.
    p.end();
    return foto;
}
} // namespace

ZINVO_SCREENSHOT(FrameImagem, "frame-imagem")
{
    auto frame = std::make_unique<TFrameImagemSelecao>();
    frame->AtribuirImagem(fotoExemplo());
    return frame;
}

// A person without a photo yet, its menu opened by a right click.
ZINVO_SCREENSHOT(FrameImagemMenu, "frame-imagem-menu")
{
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Foto"_s);
    auto* frame = new TFrameImagemSelecao(tela.get());
    frame->ConfigurarTipoPessoa(u"F"_s);
    // There is no layout here, so the sizes are worked out by hand: 8 + 140 + 8 gives the window's
    // 156, and 8 + 100 + 8 its 116.
    frame->setGeometry(8, 8, 140, 100);
    tela->resize(156, 116);
    DepoisDeExibir(tela.get(), [t = tela.get(), frame] { FixarMenuAberto(t, frame->Menu, QPoint(90, 60)); });
    return tela;
}

// An end before the start, checked: the message beside the end date.
ZINVO_SCREENSHOT(FramePeriodoValidacao, "frame-periodo-validacao")
{
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Período"_s);
    auto* layout = new QFormLayout(tela.get());
    auto* periodo = new TPeriodoFrame(tela.get());
    periodo->SetDataInicio(QDate(2026, 3, 10));
    // A null minimum lifts the lower limit of the end date, so that 1 March can be entered after a
    // start of 10 March. It has to come after SetDataInicio and before SetDataFim.
    periodo->EditFim->setDataMinima(QDate());
    periodo->SetDataFim(QDate(2026, 3, 1));
    layout->addRow(u"Período:"_s, periodo);
    tela->resize(420, 90);
    // The failed check is run through ExecutarTratandoExcecao, which turns the exception into the
    // message; it must not escape into Qt's event loop.
    DepoisDeExibir(tela.get(), [periodo] { ExecutarTratandoExcecao(periodo, [periodo] { periodo->Validar(false); }); });
    return tela;
}

// Links made by the configurators and hints in empty texts.
ZINVO_SCREENSHOT(ConfiguradoresLinks, "configuradores-links")
{
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Configuradores"_s);
    auto* layout = new QFormLayout(tela.get());
    auto* site = new QLabel(u"www.zinvo.com.br"_s, tela.get());
    TConfiguradorLabelLink::Configurar(site, u"https://www.zinvo.com.br"_s);
    layout->addRow(u"Site:"_s, site);
    auto* ajuda = new QLabel(tela.get());
    TConfiguradorLabelLink::ConfigurarAjuda(ajuda, u"configurar-boletos"_s, u"Como configurar boletos"_s);
    layout->addRow(u"Ajuda:"_s, ajuda);
    auto* web = new QLabel(u"Abrir no Zinvo Web"_s, tela.get());
    // This overload takes a function to call instead of an address; the empty one makes a link
    // that does nothing when clicked.
    TConfiguradorLabelLink::Configurar(web, [] {});
    layout->addRow(u"Faturas:"_s, web);
    // CodificarUrl marks just "o artigo" as the link inside the sentence; CriarLink then has to
    // run on the label to make that marked part work.
    auto* artigo = new QLabel(u"Dúvidas? Leia "_s + TConfiguradorLabelLink::CodificarUrl(u"nfse-erros"_s, u"o artigo"_s)
                                  + u" sobre os erros da prefeitura."_s, tela.get());
    TConfiguradorLabelLink::CriarLink(artigo);
    layout->addRow(QString(), artigo);
    auto* busca = new QLineEdit(tela.get());
    new TConfiguradorTextEditPlaceholder(busca, u"Nome, CPF ou e-mail do cliente"_s);
    layout->addRow(u"Pesquisar:"_s, busca);
    auto* obs = new QPlainTextEdit(tela.get());
    new TConfiguradorTextEditPlaceholder(obs, u"Observações que sairão no voucher"_s);
    obs->setFixedHeight(60);
    layout->addRow(u"Observações:"_s, obs);
    tela->resize(440, 220);
    tela->setFocusPolicy(Qt::StrongFocus);
    // With the focus on the window, neither empty text holds the cursor while its hint is
    // photographed.
    DepoisDeExibir(tela.get(), [t = tela.get()] { t->setFocus(); });
    return tela;
}

// A window of its own (not a dialog) holding both frames.
ZINVO_SCREENSHOT(FormBaseJanela, "form-base")
{
    auto form = std::make_unique<TFormBase>();
    form->setWindowTitle(u"Cliente - Maria Aparecida Souza"_s);
    auto* layout = new QFormLayout(form.get());
    auto* nome = new QLineEdit(u"Maria Aparecida Souza"_s, form.get());
    layout->addRow(u"Nome:"_s, nome);
    auto* periodo = new TPeriodoFrame(form.get());
    periodo->SetDataInicio(QDate(2026, 1, 5));
    periodo->SetDataFim(QDate(2026, 1, 20));
    layout->addRow(u"Viagem:"_s, periodo);
    auto* foto = new TFrameImagemSelecao(form.get());
    foto->ConfigurarTipoPessoa(u"F"_s);
    foto->AtribuirImagem(fotoExemplo());
    // Keeps the form layout from stretching the frame; the 640 by 480 photo has to fit in it.
    foto->setFixedSize(140, 100);
    layout->addRow(u"Foto:"_s, foto);
    form->resize(360, 200);
    return form;
}
