/*
 * Gives the logged-in user's data by calling a source function at the first request and keeping
 * the answer in the object. FontePadrao picks that source: from the process-wide factory when one
 * is installed, otherwise a reader of the person record.
 */
#include "shell/UsuarioAtual.h"

#include "data/SQLUtils.h"
#include "platform/DataPacket.h"
#include "data/ClientConnectionIntf.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

std::mutex g_mutex;
std::function<TUsuarioAtual::TFonte(IClientConnection&)> g_fabrica;

} // namespace

TUsuarioAtual::TUsuarioAtual(QString usuarioId, TFonte fonte) : m_usuarioId(std::move(usuarioId)), m_fonte(std::move(fonte))
{
}

TDadosUsuario TUsuarioAtual::Dados()
{
    if (!m_lido) {
        m_dados = m_fonte ? m_fonte(m_usuarioId) : TDadosUsuario();
        // Set after the source has run, so the id is the constructor's even when no record was
        // found.
        m_dados.ID = m_usuarioId;
        // Set last: after a source that throws, the next call tries again.
        m_lido = true;
    }
    return m_dados;
}

TUsuarioAtual::TFonte TUsuarioAtual::FonteConexao(IClientConnection& connection)
{
    // The connection is captured by reference and must outlive every copy of the returned source.
    return [&connection](const QString& usuarioId) {
        TDadosUsuario d;
        int count = 0;
        QByteArray data;
        connection.GetRecords(u"dspPessoa"_s, 1, count, 0, QString(), {},
                              u"(#PESSOA_ID# = "_s + TSQLUtils::FormatarTexto(usuarioId) + u')', data);
        const TDataPacket packet = decodeDataPacket(data);
        if (packet.rows.empty())
            return d;
        for (size_t i = 0; i < packet.fields.size(); ++i) {
            const QString name = packet.fields[i].name.toUpper();
            if (name == u"NOME"_s)
                d.Nome = packet.rows[0][i].toString();
            else if (name == u"EMAIL"_s)
                d.Email = packet.rows[0][i].toString();
        }
        return d;
    };
}

void TUsuarioAtual::SetFontePadrao(std::function<TFonte(IClientConnection&)> fabrica)
{
    std::lock_guard lock(g_mutex);
    g_fabrica = std::move(fabrica);
}

TUsuarioAtual::TFonte TUsuarioAtual::FontePadrao(IClientConnection& connection)
{
    // Held while the factory runs, so a factory must not call SetFontePadrao or FontePadrao: the
    // mutex is not recursive.
    std::lock_guard lock(g_mutex);
    return g_fabrica ? g_fabrica(connection) : FonteConexao(connection);
}
