/*
 * Runs an import that starts from one picked person. PrepararImportacao has the person chosen and
 * keeps the id, ConfigurarDmIntegracao copies it into the data module, and ExibirConsultaVendas
 * runs the query. A module configured before the pick would carry the id of an earlier import, or
 * none.
 */
#include "suppliers/FormaIntegracao.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "imports/DmBaseIntegracao.h"
#include "platform/DataSetTypes.h"
#include "suppliers/DmFormaIntegracao.h"
#include "suppliers/DmFormaIntegracaoPessoa.h"
#include "suppliers/FormaPaxServices.h"

#include <memory>

using namespace Qt::StringLiterals;

QString TFormaIntegracao::URLPadraoServico()
{
    return u"http://"_s + Forma::TEnderecoForma::HostPadrao() + u"/PaxServices.asmx"_s;
}

TFormaIntegracao::TFormaIntegracao()
{
    setFornecedorID(ID);
    setFornecedorCNPJ(u"02144077000160"_s);
    setNome(u"Forma Turismo"_s);
    FormClass = u"TFormFormaIntegracaoVendaCon"_s;
    DmIntegracaoClass = u"TDmFormaIntegracao"_s;
    setURLPadrao(URLPadraoServico());
    setURIAjudaTelaImportacao(URIAjuda);
}

bool TFormaIntegracao::VendaUnicaPendente(const TDmBaseIntegracao& DataModule)
{
    // The tests go from left to right, so the record count is read only from an open dataset.
    return DataModule.cdsVendas->Active() && DataModule.cdsVendas->RecordCount() == 1 && !DataModule.RegistroJaImportado();
}

void TFormaIntegracao::PrepararImportacao()
{
    TIntegracao::PrepararImportacao();
    DBHELPERS_ASSERT(OnSelecionarPessoa, u"A tela de seleção de pessoa não foi registrada."_s);
    const std::unique_ptr<TDmFormaIntegracaoPessoa> modulo(TCustomDM::Criar<TDmFormaIntegracaoPessoa>());
    modulo->Usuario = Config.Usuario;
    modulo->Senha = Config.Senha;
    modulo->URL = Config.URL;
    QString pessoa;
    if (!OnSelecionarPessoa(*modulo, URIAjuda, pessoa))
        throw EAbort(QString());
    // Reached only after OK; a cancelled pick raises EAbort above and leaves the previous id in
    // place.
    FormaTurismoPessoaID = pessoa;
}

void TFormaIntegracao::ConfigurarDmIntegracao(TDmBaseIntegracao& DataModule)
{
    TIntegracao::ConfigurarDmIntegracao(DataModule);
    // The cast is by reference, so a module of another class raises std::bad_cast.
    dynamic_cast<TDmFormaIntegracao&>(DataModule).FormaTurismoPessoaID = FormaTurismoPessoaID;
}

bool TFormaIntegracao::ExibirConsultaVendas(TDmBaseIntegracao& DataModule)
{
    TIntegracao::ExibirConsultaVendas(DataModule);
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    DataModule.ConsultarVendas(hoje, hoje);
    // False only for one pending trip; none, several, or one already imported give true.
    return !VendaUnicaPendente(DataModule);
}
