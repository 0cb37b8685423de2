/*
 * Converts between a stored integer colour and QColor, and shows, paints and edits it. Cor and
 * Valor are the two directions of the conversion, and both the painting and the editor list go
 * through them. The table of basic colours supplies the names and the initial choices; its entries
 * are in RGB order, the reverse of the stored values, so they must pass through Valor before being
 * compared with one.
 */
#include "forms/ui/EditItemCorCombo.h"

#include "platform/DataPacket.h"

#include <QComboBox>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {
struct TCorBasica
{
    const char* nome;
    QRgb rgb;
};
const TCorBasica CoresBasicas[] = {
    {"Preto", 0x000000}, {"Marrom", 0x800000}, {"Verde", 0x008000}, {"Oliva", 0x808000},
    {"Azul-marinho", 0x000080}, {"Roxo", 0x800080}, {"Azul-petróleo", 0x008080}, {"Cinza", 0x808080},
    {"Prata", 0xC0C0C0}, {"Vermelho", 0xFF0000}, {"Lima", 0x00FF00}, {"Amarelo", 0xFFFF00},
    {"Azul", 0x0000FF}, {"Fúcsia", 0xFF00FF}, {"Água", 0x00FFFF}, {"Branco", 0xFFFFFF},
};

QIcon amostra(const QColor& cor)
{
    QPixmap p(16, 12);
    p.fill(cor);
    QPainter g(&p);
    g.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the given size, so 15 by 11 fills the 16 by
    // 12 pixmap exactly.
    g.drawRect(0, 0, 15, 11);
    return QIcon(p);
}
} // namespace

TEditItemCorCombo::TEditItemCorCombo(QObject* parent) : TEditItem(parent) {}

QColor TEditItemCorCombo::Cor(const QVariant& value)
{
    if (isNullValue(value))
        return {};
    const qint64 v = value.toLongLong();
    // Red is in the lowest byte: 255 is pure red and 16711680 (0xFF0000) is pure blue. Bits above
    // the 24th are dropped.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 TEditItemCorCombo::Valor(const QColor& cor) { return qint64(cor.red()) | (qint64(cor.green()) << 8) | (qint64(cor.blue()) << 16); }

QString TEditItemCorCombo::DisplayText(const QVariant& value) const
{
    const QColor c = Cor(value);
    if (!c.isValid())
        return {};
    for (const TCorBasica& b : CoresBasicas)
        if (QColor(b.rgb) == c)
            return QString::fromUtf8(b.nome);
    return c.name().toUpper();
}

void TEditItemCorCombo::PaintValue(QPainter& painter, const QRect& rect, const QVariant& value, bool) const
{
    const QColor c = Cor(value);
    if (!c.isValid())
        return;
    const QRect caixa = rect.adjusted(3, 3, -3, -3);
    // With descriptions the swatch is 22 pixels wide and the text starts at 28, leaving a gap of
    // 6; without them the swatch fills the box.
    const QRect swatch = m_descricoes ? QRect(caixa.left(), caixa.top(), 22, caixa.height()) : caixa;
    painter.fillRect(swatch, c);
    painter.setPen(QColor(96, 96, 96));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (m_descricoes)
        painter.drawText(caixa.adjusted(28, 0, 0, 0), int(Qt::AlignVCenter | Qt::AlignLeft), DisplayText(value));
}

QWidget* TEditItemCorCombo::CreateEditor(QWidget* parent) const
{
    auto* c = new QComboBox(parent);
    c->setFrame(false);
    for (const TCorBasica& b : CoresBasicas)
        c->addItem(amostra(QColor(b.rgb)), m_descricoes ? QString::fromUtf8(b.nome) : QString(), Valor(QColor(b.rgb)));
    c->setEnabled(!ReadOnly());
    return c;
}

void TEditItemCorCombo::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    auto* c = static_cast<QComboBox*>(editor);
    if (isNullValue(value)) {
        c->setCurrentIndex(-1);
        return;
    }
    int i = c->findData(value.toLongLong());
    if (i < 0) {
        // A colour outside the list is appended with its own value, so that opening and closing
        // the editor gives the same number back. It stays in this editor's list afterwards.
        c->addItem(amostra(Cor(value)), m_descricoes ? Cor(value).name().toUpper() : QString(), value.toLongLong());
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

QVariant TEditItemCorCombo::EditorValue(QWidget* editor) const
{
    auto* c = static_cast<QComboBox*>(editor);
    return c->currentIndex() < 0 ? QVariant() : c->currentData();
}

void TEditItemCorCombo::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    QObject::connect(static_cast<QComboBox*>(editor), &QComboBox::activated, editor, [changed] { changed(); });
}
