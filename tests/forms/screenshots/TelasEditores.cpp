// Pictures of the money, exchange-rate and percent editors, the period frame and the picture frame.
#include "ScreenshotRegistry.h"

#include "forms/DecimalFixo.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/FrameImagemSelecao.h"
#include "forms/ui/PeriodoFrame.h"

#include <QFormLayout>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

ZINVO_SCREENSHOT(EditoresNumericos, "editores-numericos")
{
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Valores"_s);
    auto* layout = new QFormLayout(tela.get());
    auto* valor = new TCurrencyEdit(tela.get());
    TConfiguradorEdit::Moeda(valor);
    valor->setValue(*Currency::parse(u"1234.56"));
    layout->addRow(u"Valor:"_s, valor);
    auto* cambio = new TCurrencyEdit(tela.get());
    TConfiguradorEdit::Cambio(cambio);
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
    tela->resize(320, 60);
    return tela;
}

ZINVO_SCREENSHOT(FrameImagem, "frame-imagem")
{
    auto frame = std::make_unique<TFrameImagemSelecao>();
    QImage foto(640, 480, QImage::Format_RGB32);
    QPainter p(&foto);
    QLinearGradient ceu(0, 0, 0, 480);
    ceu.setColorAt(0, QColor(70, 130, 200));
    ceu.setColorAt(1, QColor(240, 200, 120));
    p.fillRect(foto.rect(), ceu);
    p.setBrush(QColor(250, 230, 90));
    p.drawEllipse(QPoint(480, 140), 60, 60);
    p.end();
    frame->AtribuirImagem(foto);
    return frame;
}
