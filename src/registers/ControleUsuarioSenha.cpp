/*
 * Checks user names and passwords against fixed patterns and generates both. The validators return
 * an empty text for accepted input and the message to show otherwise; GerarSenha relies on this to
 * draw until a password passes.
 */
#include "registers/ControleUsuarioSenha.h"

#include "data/StringUtils.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString TControleUsuarioSenha::MensagemUsuario()
{
    return u"O usuário deve ter de 5 a 50 caracteres, podendo conter letras (a-z), números (0-9), traços (-), "
           u"sublinhado (_) e pontos (.)"_s;
}

QString TControleUsuarioSenha::MensagemSenha()
{
    return u"A senha deve ter de 6 a 20 caracteres, podendo conter quaisquer caracteres, incluindo no mínimo uma "
           u"letra (a-z) e um número (0-9)."_s;
}

bool TControleUsuarioSenha::CorrespondeExpressao(const QString& Texto, const QString& Padrao)
{
    // Empty text fails before the pattern is tried, even if that pattern would accept it.
    if (Texto.isEmpty())
        return false;
    const QRegularExpression re(Padrao);
    Q_ASSERT_X(re.isValid(), "TControleUsuarioSenha", qPrintable(re.errorString()));
    return re.match(Texto).hasMatch();
}

QString TControleUsuarioSenha::ValidarUsuario(const QString& Usuario)
{
    return CorrespondeExpressao(Usuario, QString::fromUtf16(PadraoUsuario)) ? QString() : MensagemUsuario();
}

QString TControleUsuarioSenha::ValidarSenha(const QString& Senha)
{
    return CorrespondeExpressao(Senha, QString::fromUtf16(PadraoSenha)) ? QString() : MensagemSenha();
}

QString TControleUsuarioSenha::GerarUsuario(const QString& Nome)
{
    QString usuario = TStringUtils::RemoverAcentos(Nome).toLower();
    // Each character outside the set becomes a dot, so "José Silva" gives "jose.silva"; "Ana" has
    // three characters and also gets the suffix.
    for (QChar& c : usuario) {
        const bool permitido = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || c == u'-' || c == u'_' || c == u'.';
        if (!permitido)
            c = u'.';
    }
    if (usuario.size() < 5)
        usuario += QString::fromUtf16(SufixoUsuario);
    return usuario;
}

QString TControleUsuarioSenha::GerarSenha()
{
    const QString alfabeto = QString::fromUtf16(AlfabetoSenha);
    // With n = 10 the limit below would be 4294967290, and the six values from there up would be
    // drawn again.
    const quint32 n = quint32(alfabeto.size());
    // Values at or above the last whole multiple of n are drawn again, so every character is
    // equally likely.
    const quint32 limite = std::numeric_limits<quint32>::max() - std::numeric_limits<quint32>::max() % n;
    QString senha;
    // A draw that fails the rule, say ten letters without a digit, is thrown away whole; patching
    // in a digit would make some passwords likelier than others.
    do {
        senha.clear();
        while (senha.size() < 10) {
            const quint32 v = QRandomGenerator::system()->generate();
            if (v < limite)
                senha.append(alfabeto.at(qsizetype(v % n)));
        }
    } while (!ValidarSenha(senha).isEmpty());
    return senha;
}
