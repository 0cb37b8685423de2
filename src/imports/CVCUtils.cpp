#include "imports/CVCUtils.h"

#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "shell/ServicosCadastro.h"


using namespace Qt::StringLiterals;

void TCVCUtils::RegistrarParametros(TParamManager& Params)
{
    if (!Params.HasRemoteParams())
        return;
    const auto registrar = [&](const QString& nome, const QVariant& padrao, TParamSystemScope escopo) {
        if (!Params.HasParam(nome))
            Params.RegisterParam(nome, padrao, escopo, TParamPersistenceScope::psRemote);
    };
    registrar(u"CVC_Agencia"_s, false, TParamSystemScope::ssCompany);
    registrar(u"PessoaCVC"_s, QString(), TParamSystemScope::ssCompany);
    registrar(u"CVC_InicioImportacaoExtratos"_s, QVariant(), TParamSystemScope::ssCompany);
    registrar(u"CVC_PrefixoArquivoNF"_s, QString(), TParamSystemScope::ssCompany);
    registrar(u"CVC_ImportarNF"_s, false, TParamSystemScope::ssCompany);
    registrar(u"ImportacaoArquivoNF"_s, false, TParamSystemScope::ssGlobal);
}

bool TCVCUtils::IntegracaoCVCAtiva()
{
    const TParamManager& params = GetParamManager();
    if (params.CompanyID().toString().isEmpty())
        return false;
    return params.ValorOuPadrao(u"CVC_Agencia"_s, false).toBool();
}

void TCVCUtils::ConfigurarParametroPessoaCVC()
{
    TParamManager& params = GetParamManager();
    if (!IntegracaoCVCAtiva() || !params.HasParam(u"PessoaCVC"_s))
        return;
    TParamItem& item = params.ParamByName(u"PessoaCVC"_s);
    if (!item.Value().toString().trimmed().isEmpty())
        return;
    QString pessoa;
    for (const QString& empresa : TServicosCadastro::ListaMenu()) {
        pessoa = item.ValueByCompany(empresa).toString().trimmed();
        if (!pessoa.isEmpty())
            break;
    }
    if (pessoa.isEmpty())
        pessoa = QString::fromLatin1(PessoaCVCPadrao);
    item.SetValue(pessoa);
}

QString TCVCUtils::MensagemArquivoExtratoInvalido(const QString& Mensagem)
{
    return u"Arquivo de extrato inválido.|"_s + Mensagem +
           u"\nEntre em contato com o service desk da CVC, informe este erro e solicite a geração de um novo arquivo de "
           u"extrato."_s;
}
