#include "forms/ui/EditItemMascara.h"

#include "platform/DataPacket.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {
const QString EspeciaisQt = u"AaNnXx90Dd#HhBb><![]{}\\"_s;

// The mask part converted: Delphi 0 (required digit) is Qt 9 and Delphi 9 (optional) Qt 0.
QString converter(const QString& mascara, std::vector<bool>* editaveis)
{
    QString r;
    bool escape = false;
    auto literal = [&](QChar c) {
        if (EspeciaisQt.contains(c))
            r += u'\\';
        r += c;
        if (editaveis)
            editaveis->push_back(false);
    };
    auto editavel = [&](QChar c) {
        r += c;
        if (editaveis)
            editaveis->push_back(true);
    };
    for (QChar c : mascara) {
        if (escape) {
            literal(c);
            escape = false;
            continue;
        }
        switch (c.unicode()) {
        case u'\\': escape = true; break;
        case u'!': break; // trims leading blanks: nothing to do in Qt
        case u'>': case u'<': r += c; break;
        case u'0': editavel(u'9'); break;
        case u'9': editavel(u'0'); break;
        case u'#': editavel(u'#'); break;
        case u'L': editavel(u'A'); break;
        case u'l': editavel(u'a'); break;
        case u'A': editavel(u'N'); break;
        case u'a': editavel(u'n'); break;
        case u'C': editavel(u'X'); break;
        case u'c': editavel(u'x'); break;
        case u'_': literal(u' '); break;
        default: literal(c); break;
        }
    }
    return r;
}

// A converted mask with one character per position: escapes and case switches dropped.
QString semEscapes(const QString& qt)
{
    QString r;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        if (qt[i] == u'\\' && i + 1 < qt.size()) {
            r += qt[++i];
            continue;
        }
        if (qt[i] == u'>' || qt[i] == u'<')
            continue;
        r += qt[i];
    }
    return r;
}
} // namespace

TEditItemMascara::TEditItemMascara(const QString& mascara, TTipoMascara tipo, QObject* parent)
    : TEditItem(parent), m_mascara(mascara), m_tipo(tipo)
{
}

QString TEditItemMascara::MascaraQt() const
{
    if (m_tipo != tmPadrao || m_mascara.isEmpty())
        return {};
    const QStringList partes = m_mascara.split(u';');
    QString r = converter(partes.value(0), nullptr);
    if (partes.size() >= 3 && !partes[2].isEmpty())
        r += u';' + partes[2].left(1);
    return r;
}

bool TEditItemMascara::GuardaLiterais() const
{
    const QStringList partes = m_mascara.split(u';');
    return partes.size() < 2 || partes[1].trimmed() != u"0"_s;
}

std::vector<bool> TEditItemMascara::posicoesEditaveis() const
{
    std::vector<bool> r;
    converter(m_mascara.split(u';').value(0), &r);
    return r;
}

QString TEditItemMascara::ValorDoTexto(const QString& texto) const
{
    if (m_tipo != tmPadrao)
        return texto.trimmed();
    std::vector<bool> editaveis;
    const QString posicoes = semEscapes(converter(m_mascara.split(u';').value(0), &editaveis));
    QString digitado;
    if (size_t(texto.size()) == editaveis.size()) {
        for (qsizetype i = 0; i < texto.size(); ++i)
            if (editaveis[size_t(i)])
                digitado += texto[i];
    } else {
        // An editor's text leaves out the blanks of what was not typed ("123.4.-"), so the
        // positions no longer line up: the literals are skipped in their order instead.
        size_t p = 0;
        for (const QChar c : texto) {
            size_t q = p;
            while (q < editaveis.size() && editaveis[q])
                ++q;
            if (q < editaveis.size() && posicoes[qsizetype(q)] == c) {
                p = q + 1;
                continue;
            }
            digitado += c;
            if (p < q)
                ++p;
        }
    }
    digitado = digitado.trimmed();
    // Nothing typed is no value, whether the literals would be stored or not.
    if (digitado.isEmpty())
        return {};
    return GuardaLiterais() ? texto.trimmed() : digitado;
}

QString TEditItemMascara::TextoDoValor(const QString& valor) const
{
    if (m_tipo != tmPadrao || GuardaLiterais())
        return valor;
    // Typed characters back into their places between the literals.
    const std::vector<bool> editaveis = posicoesEditaveis();
    const QString literais = semEscapes(converter(m_mascara.split(u';').value(0), nullptr));
    QString r;
    qsizetype k = 0;
    for (size_t i = 0; i < editaveis.size() && size_t(i) < size_t(literais.size()); ++i) {
        if (editaveis[i]) {
            if (k >= valor.size())
                break;
            r += valor[k++];
        } else {
            r += literais[qsizetype(i)];
        }
    }
    return r;
}

QString TEditItemMascara::DisplayText(const QVariant& value) const
{
    return isNullValue(value) ? QString() : TextoDoValor(value.toString());
}

QWidget* TEditItemMascara::CreateEditor(QWidget* parent) const
{
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    e->setReadOnly(ReadOnly());
    if (m_tipo == tmPadrao && !m_mascara.isEmpty())
        e->setInputMask(MascaraQt());
    else if (m_tipo == tmExpressaoRegular && !m_mascara.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(m_mascara), e));
    return e;
}

void TEditItemMascara::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    auto* e = static_cast<QLineEdit*>(editor);
    e->setText(DisplayText(value));
    e->selectAll();
}

QVariant TEditItemMascara::EditorValue(QWidget* editor) const
{
    const QString v = ValorDoTexto(static_cast<QLineEdit*>(editor)->text());
    return v.isEmpty() && Nullable() ? QVariant() : QVariant(v);
}

void TEditItemMascara::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    QObject::connect(static_cast<QLineEdit*>(editor), &QLineEdit::textEdited, editor, [changed] { changed(); });
}
