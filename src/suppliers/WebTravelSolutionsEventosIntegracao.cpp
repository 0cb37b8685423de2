/*
 * Describes one integration to the program by setting its identifiers, name, help page and the
 * classes that serve it.
 */
#include "suppliers/WebTravelSolutionsEventosIntegracao.h"

using namespace Qt::StringLiterals;

TWebTravelSolutionsEventosIntegracao::TWebTravelSolutionsEventosIntegracao()
{
    setFornecedorID(ID);
    setFornecedorCNPJ(u"04733455000177"_s);
    setNome(u"WebTravelSolutions (Eventos)"_s);
    // Both classes are named as text, so the compiler does not notice when one is renamed.
    DmIntegracaoClass = u"TDmWebTravelSolutionsEventosIntegracao"_s;
    FormClass = u"TFormBaseIntegracaoArquivoXMLVendaCon"_s;
    setUsuarioSenhaRequeridos(false);
    setURIAjudaTelaImportacao(URIAjuda);
}
