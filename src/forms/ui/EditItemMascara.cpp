#include "forms/ui/EditItemMascara.h"

#include "platform/DataPacket.h"

#include <algorithm>

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {
const QString EspeciaisQt = u"AaNnXx90Dd#HhBb><![]{}\\"_s;

// What one position of the editor's text takes beyond what Qt's mask checks.
struct TPosicaoMascara
{
    bool editavel = false;
    // Letters and digits of a document: only ASCII (Qt's mask takes any letter, "ı" included).
    bool ascii = false;
    // '>' upper-cases, '<' lower-cases, '<>' neither, from there on.
    char caixa = 0;
};

// The mask part converted: Delphi 0 (required digit) is Qt 9 and Delphi 9 (optional) Qt 0. The
// case switches are not passed to Qt: Qt would turn "ı" into "I" before anything could refuse it,
// so the editor's validator applies them (TValidadorMascara).
QString converter(const QString& mascara, std::vector<TPosicaoMascara>* posicoes)
{
    QString r;
    bool escape = false;
    char caixa = 0;
    QChar anterior;
    auto literal = [&](QChar c) {
        if (EspeciaisQt.contains(c))
            r += u'\\';
        r += c;
        if (posicoes)
            posicoes->push_back({});
    };
    auto editavel = [&](QChar c, bool ascii = false) {
        r += c;
        if (posicoes)
            posicoes->push_back({true, ascii, caixa});
    };
    for (QChar c : mascara) {
        if (escape) {
            literal(c);
            escape = false;
            anterior = QChar();
            continue;
        }
        switch (c.unicode()) {
        case u'\\': escape = true; break;
        case u'!': break; // trims leading blanks: nothing to do in Qt
        case u'>': caixa = anterior == u'<' ? 0 : '>'; break;
        case u'<': caixa = '<'; break;
        case u'0': editavel(u'9'); break;
        case u'9': editavel(u'0'); break;
        case u'#': editavel(u'#'); break;
        case u'L': editavel(u'A', true); break;
        case u'l': editavel(u'a', true); break;
        case u'A': editavel(u'N', true); break;
        case u'a': editavel(u'n', true); break;
        case u'C': editavel(u'X'); break;
        case u'c': editavel(u'x'); break;
        case u'_': literal(u' '); break;
        default: literal(c); break;
        }
        anterior = c;
    }
    return r;
}

// Refuses a non-ASCII letter or digit where the mask asks for one and applies the case
// switches, on the editor's whole text (one character per position, blanks included), for typed
// and pasted text alike. A refused keystroke or paste leaves the text as it was.
class TValidadorMascara : public QValidator
{
public:
    TValidadorMascara(std::vector<TPosicaoMascara> posicoes, QObject* parent)
        : QValidator(parent), m_posicoes(std::move(posicoes))
    {
    }

    State validate(QString& texto, int&) const override
    {
        for (qsizetype i = 0; i < texto.size() && size_t(i) < m_posicoes.size(); ++i) {
            const TPosicaoMascara& p = m_posicoes[size_t(i)];
            if (!p.editavel)
                continue;
            QChar& c = texto[i];
            if (p.ascii && c.unicode() >= 128)
                return Invalid;
            if (p.caixa == '>')
                c = p.ascii ? (c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c) : c.toUpper();
            else if (p.caixa == '<')
                c = p.ascii ? (c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c) : c.toLower();
        }
        return Acceptable;
    }

private:
    std::vector<TPosicaoMascara> m_posicoes;
};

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
    std::vector<TPosicaoMascara> posicoes;
    converter(m_mascara.split(u';').value(0), &posicoes);
    std::vector<bool> r;
    r.reserve(posicoes.size());
    for (const TPosicaoMascara& p : posicoes)
        r.push_back(p.editavel);
    return r;
}

void TEditItemMascara::Aplicar(QLineEdit* edit) const
{
    if (m_tipo != tmPadrao || m_mascara.isEmpty())
        return;
    edit->setInputMask(MascaraQt());
    std::vector<TPosicaoMascara> posicoes;
    converter(m_mascara.split(u';').value(0), &posicoes);
    if (std::any_of(posicoes.cbegin(), posicoes.cend(), [](const TPosicaoMascara& p) { return p.ascii || p.caixa; }))
        edit->setValidator(new TValidadorMascara(std::move(posicoes), edit));
}

QString TEditItemMascara::ValorDoTexto(const QString& texto) const
{
    if (m_tipo != tmPadrao)
        return texto.trimmed();
    const std::vector<bool> editaveis = posicoesEditaveis();
    const QString posicoes = semEscapes(converter(m_mascara.split(u';').value(0), nullptr));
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
        Aplicar(e);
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
