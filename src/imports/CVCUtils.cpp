/*
 * Registers the settings of the CVC integration and answers questions from them for the current
 * company. RegistrarParametros has to run first with a manager that has remote parameters, as the
 * other methods look the settings up by name in the global manager. IntegracaoCVCAtiva is the gate
 * that ConfigurarParametroPessoaCVC passes before it fills in a missing person.
 */
#include "imports/CVCUtils.h"

#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/ParamValue.h"
#include "shell/ServicosCadastro.h"


using namespace Qt::StringLiterals;

void TCVCUtils::RegistrarParametros(TParamManager& Params)
{
    // Each setting below is kept in the remote scope, so without remote parameters there is
    // nowhere to register them.
    if (!Params.HasRemoteParams())
        return;
    const auto registrar = [&](const QString& nome, const QVariant& padrao, TParamSystemScope escopo,
                               TParamEncryption cifra = TParamEncryption::peEncryptionOff) {
        // A name registered earlier keeps its default, scope and encryption.
        if (!Params.HasParam(nome))
            Params.RegisterParam(nome, padrao, escopo, TParamPersistenceScope::psRemote, cifra);
    };
    const TParamSystemScope empresa = TParamSystemScope::ssCompany;
    registrar(u"CVC_Agencia"_s, false, empresa);
    registrar(u"CVC_Agencia_Master"_s, false, empresa);
    registrar(u"CVC_UsuarioFTP"_s, QString(), empresa);
    // Enciphered; a password an older client stored in the clear is still read.
    registrar(u"CVC_SenhaFTP"_s, QString(), empresa, TParamEncryption::peEncryptionOn);
    // The same server for every company, set in the server's settings.
    registrar(u"CVC_ServidorFTP"_s, QVariant(), TParamSystemScope::ssGlobal);
    registrar(u"CVC_InicioImportacaoExtratos"_s, QVariant(), empresa);
    registrar(u"PessoaCVC"_s, QString(), empresa);
    registrar(u"CVC_PrefixoArquivoNF"_s, QString(), empresa);
    registrar(u"CVC_ImportarNF"_s, false, empresa);
    registrar(u"EmitirNFsMasterDataEmbarque"_s, false, empresa);
    registrar(u"CVC_FTPPassivo"_s, false, empresa);
    registrar(u"CVC_InicioValidacaoFechamento"_s, QVariant(), empresa);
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
    // HasParam is tested before ParamByName, as the setting may not have been registered.
    if (!IntegracaoCVCAtiva() || !params.HasParam(u"PessoaCVC"_s))
        return;
    TParamItem& item = params.ParamByName(u"PessoaCVC"_s);
    // A person already chosen is kept, so calling this again does not replace it.
    if (!item.Value().toString().trimmed().isEmpty())
        return;
    QString pessoa;
    // Blank values are passed over: with "", " ", "A" and "B" in menu order the result is "A".
    for (const QString& empresa : TServicosCadastro::ListaMenu()) {
        pessoa = item.ValueByCompany(empresa).toString().trimmed();
        if (!pessoa.isEmpty())
            break;
    }
    if (pessoa.isEmpty())
        pessoa = QString::fromLatin1(PessoaCVCPadrao);
    item.SetValue(pessoa);
}

QDate TCVCUtils::InicioImportacaoExtratos()
{
    // An empty setting lets every file pass.
    const QVariant valor = GetParamManager().ValorOuPadrao(u"CVC_InicioImportacaoExtratos"_s);
    // Null and blank both give a null date; otherwise the time of day is dropped.
    return TParamValue::IsNull(valor) || TParamValue::ToText(valor).trimmed().isEmpty()
               ? QDate()
               : TParamValue::ToDateTime(valor).date();
}

QString TCVCUtils::MensagemArquivoExtratoInvalido(const QString& Mensagem)
{
    return u"Arquivo de extrato inválido.|"_s + Mensagem +
           u"\nEntre em contato com o service desk da CVC, informe este erro e solicite a geração de um novo arquivo de "
           u"extrato."_s;
}
