/*
 * Fills in the descriptor of the Schultz Turismo integration, taking the default service address
 * at construction time.
 */
#include "suppliers/SchultzTurismoIntegracao.h"

#include "suppliers/SchultzWS.h"

using namespace Qt::StringLiterals;

TSchultzTurismoIntegracao::TSchultzTurismoIntegracao()
{
    setFornecedorID(ID);
    setFornecedorCNPJ(u"04176356000131"_s);
    setNome(u"Schultz Turismo"_s);
    // Must match the class name of the data module that RegistrarSuppliers registers.
    DmIntegracaoClass = u"TDmSchultzTurismoIntegracao"_s;
    setUsuarioSenhaRequeridos(false);
    setURLPadrao(Schultz::TEnderecoSchultz::EnderecoPadrao());
    setURIAjudaTelaImportacao(URIAjuda);
    TelaCadastroIntegracao.AdicionarCampo(u"agency_id"_s, u"ID Agência"_s, QString(), TTipoCampo::tcTexto);
    TelaCadastroIntegracao.URIAjuda = URIAjuda;
}
