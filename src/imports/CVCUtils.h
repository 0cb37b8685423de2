#pragma once

#include <QDate>
#include <QString>

class TParamManager;

// The CVC franchise settings of the current company.
class TCVCUtils
{
public:
    TCVCUtils() = delete;

    // The person that stands for CVC when no company of the user has chosen one.
    static constexpr const char* PessoaCVCPadrao = "00aa557c-87a5-4b76-ba6a-36db40252006";

    // The CVC settings, each registered once, whoever else needs them.
    static void RegistrarParametros(TParamManager& Params);
    // A current company that is a CVC franchise.
    static bool IntegracaoCVCAtiva();
    // An active integration without a "PessoaCVC" takes the first one set in the user's other
    // companies, in menu order, else the fixed person.
    static void ConfigurarParametroPessoaCVC();
    // The company's CVC_InicioImportacaoExtratos; null while unset.
    static QDate InicioImportacaoExtratos();
    static QString MensagemArquivoExtratoInvalido(const QString& Mensagem);
};
