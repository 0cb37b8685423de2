/*
 * Fills the common defaults of an integration descriptor and tells which required piece is still
 * missing. Subclasses complete the fields after the base constructor has run, and the check names
 * the first gap in a fixed order.
 */
#include "imports/IntegracaoZinvo.h"

using namespace Qt::StringLiterals;

void TInfoFornecedor::setID(const QString& v)
{
    // The 38 characters are 36 plus the two braces: "{0A1B…}" becomes "0a1b…". A GUID given
    // without braces keeps its letter case, which matters because the manager's lookup compares
    // ids exactly.
    FID = v.size() == 38 && v.startsWith(u'{') && v.endsWith(u'}') ? v.mid(1, 36).toLower() : v;
}

void TInfoTelaCadastroIntegracao::AdicionarCampo(const QString& Nome, const QString& Descricao, const QString& ValorPadrao,
                                                 TTipoCampo Tipo)
{
    TCampoAdicional c;
    c.Nome = Nome;
    c.Descricao = Descricao;
    c.ValorPadrao = ValorPadrao;
    c.Tipo = Tipo;
    CamposAdicionais.push_back(std::move(c));
}

void TInfoTelaCadastroIntegracao::AdicionarURLPadrao(const QString& URL)
{
    AdicionarCampo(u"url_ws"_s, u"URL Webservice"_s, URL, TTipoCampo::tcTexto);
}

TIntegracaoZinvo::TIntegracaoZinvo() : Fornecedor(std::make_unique<TInfoFornecedor>())
{
    // Overrides the struct's own default of false: login per user applies unless a subclass turns
    // it off.
    Importacao.AutenticacaoPorUsuario = true;
    Importacao.ConsultaVendas.FormClass = u"TFormBaseIntegracaoPeriodoVendaCon"_s;
    TelaCadastroUsuario.UsuarioDescricao = u"Usuário"_s;
    TelaCadastroUsuario.SenhaDescricao = u"Senha"_s;
}

QString TIntegracaoZinvo::InformacaoFaltante() const
{
    if (Fornecedor->ID().isEmpty())
        return u"Fornecedor.ID"_s;
    if (Importacao.ConsultaVendas.URIAjuda.isEmpty())
        return u"Importacao.ConsultaVendas.URIAjuda"_s;
    if (Importacao.ConsultaVendas.FormClass.isEmpty())
        return u"Importacao.ConsultaVendas.FormClass"_s;
    // One caption is enough: it counts as missing only when both are empty, and only for
    // integrations with login per user.
    if (Importacao.AutenticacaoPorUsuario && TelaCadastroUsuario.UsuarioDescricao.isEmpty() &&
        TelaCadastroUsuario.SenhaDescricao.isEmpty())
        return u"TelaCadastroUsuario"_s;
    return {};
}

void TIntegracaoZinvo::ValidarInformacoes() const
{
    Q_ASSERT_X(InformacaoFaltante().isEmpty(), "TIntegracaoZinvo::ValidarInformacoes",
               qPrintable(InformacaoFaltante()));
}
