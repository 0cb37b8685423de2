/*
 * Holds the in-memory list of found bookings and carries the chosen one into the open sale. A
 * query empties the list, lets the provider fill it through AdicionarVenda and then has the
 * statuses marked. Importar works on the row under the cursor: sale date, payer, then one product
 * line after another, each filled by the provider, completed from the person links and confirmed
 * by the user. Venda, IntegracaoID and the confirmation callbacks must be set before importing.
 * Outside person ids are queued while a line is filled and looked up together afterwards.
 */
#include "imports/DmBaseIntegracao.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "imports/DmPessoaIntegracaoDataClient.h"
#include "imports/LinhasPendentes.h"
#include "imports/PagamentoCartaoImportado.h"
#include "nfse/WebServiceUtils.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "platform/LogMask.h"
#include "registers/CPFUtils.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/RegistrosVenda.h"

using namespace Qt::StringLiterals;

TDmBaseIntegracao::TDmBaseIntegracao(QObject* owner) : TCustomDM(owner)
{
    cdsVendas = AddDataSet(u"cdsVendas"_s);
    VendasDocumento = cdsVendas->CreateField(u"Documento"_s, TFieldType::ftString, 30);
    VendasData = cdsVendas->CreateField(u"Data"_s, TFieldType::ftDate);
    VendasXmlIndex = cdsVendas->CreateField(u"XmlIndex"_s, TFieldType::ftInteger);
    VendasPassageiro = cdsVendas->CreateField(u"Passageiro"_s, TFieldType::ftString, 50);
    VendasStatus = cdsVendas->CreateField(u"Status"_s, TFieldType::ftInteger);
    VendasXmlIndex->setVisible(false);
    VendasStatus->setVisible(false);
    // New rows start at 0; the tests further down read 1 as already imported and 4 as registered
    // by hand.
    cdsVendas->OnNewRecord = [this](TDataSet&) { VendasStatus->setAsInteger(0); };
    cdsVendas->OpenEmpty();

    cdsPessoaPorCPF = AddDataSet(u"cdsPessoaPorCPF"_s);
    // This set is opened by ObterPessoaIDPorCPF, once its parameter has a value.
    cdsPessoaPorCPF->setProviderName(u"dspPessoaPorCPF"_s);
    PessoaPorCPF_PESSOA_ID = cdsPessoaPorCPF->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    PessoaPorCPF_PESSOA_ID->setRequired(true);
    cdsPessoaPorCPF->setPKField(PessoaPorCPF_PESSOA_ID);
    cdsPessoaPorCPF->Params().CreateParam(TFieldType::ftString, u"PCPF"_s, TParamType::ptInput);

    FPessoaIntegracao = TCustomDM::Criar<TDmPessoaIntegracaoDataClient>(this);
    FCartaoCredito = TCustomDM::Criar<TDmCartaoCredito>(this);
}

TDmBaseIntegracao::~TDmBaseIntegracao() = default;

// --- queries ------------------------------------------------------------------------------------

void TDmBaseIntegracao::consultar(const std::function<void()>& Consulta)
{
    // Both ways out enable the controls again; a missed call would leave the bound views frozen.
    // When the provider fails, rows added so far stay in the list, unmarked.
    cdsVendas->DisableControls();
    try {
        cdsVendas->EmptyDataSet();
        // Cleared together with the rows, or documents of the previous query would be skipped as
        // duplicates.
        FDocumentos.clear();
        Consulta();
        MarcarRegistrosJaImportados();
    } catch (...) {
        cdsVendas->EnableControls();
        throw;
    }
    cdsVendas->EnableControls();
}

void TDmBaseIntegracao::ConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim)
{
    consultar([&] { DoConsultarVendas(DataInicio, DataFim); });
}

void TDmBaseIntegracao::ConsultarVendas(const QString& Documento)
{
    consultar([&] { DoConsultarVendas(Documento); });
}

// Empty bodies let a provider support just one kind of query; the other kind then gives an empty
// list.
void TDmBaseIntegracao::DoConsultarVendas(const QDateTime&, const QDateTime&) {}
void TDmBaseIntegracao::DoConsultarVendas(const QString&) {}

void TDmBaseIntegracao::AdicionarVenda(int XmlIndex, const QString& Documento, const QDateTime& Data,
                                       const QString& Passageiro)
{
    DBHELPERS_ASSERT(cdsVendas->Active(), u"A lista de vendas encontradas não está aberta."_s);
    // Rows written to the list by other means are read into the set again.
    cdsVendas->ExecutarSemFiltro([&] {
        // Equal counts are taken to mean that the set matches the rows. With 3 known documents and
        // 5 rows it is rebuilt from the rows. The filter is lifted so that hidden rows count as
        // well.
        if (FDocumentos.size() == cdsVendas->RecordCount())
            return;
        FDocumentos.clear();
        TDataSetHelper::ForEach(*cdsVendas, [&] { FDocumentos.insert(VendasDocumento->AsString()); });
    });
    if (FDocumentos.contains(Documento))
        return;
    FDocumentos.insert(Documento);
    cdsVendas->Append();
    VendasXmlIndex->setAsInteger(XmlIndex);
    VendasDocumento->setAsString(Documento);
    // An invalid date leaves the field null, and definirDataVenda then keeps the sale's own date.
    if (Data.isValid())
        VendasData->setAsDate(Data.date());
    VendasPassageiro->setAsString(Passageiro);
    cdsVendas->Post();
}

bool TDmBaseIntegracao::ExibirPassageiros()
{
    bool achou = false;
    const int posicao = cdsVendas->RecNo();
    cdsVendas->DisableControls();
    for (cdsVendas->First(); !cdsVendas->Eof(); cdsVendas->Next())
        if (!VendasPassageiro->AsString().trimmed().isEmpty()) {
            achou = true;
            break;
        }
    // The old position is restored only when no passenger was found; an empty list has no position
    // to return to.
    if (!achou && posicao > 0)
        cdsVendas->setRecNo(posicao);
    cdsVendas->EnableControls();
    return achou;
}

bool TDmBaseIntegracao::RegistroJaImportado() const
{
    return !cdsVendas->IsEmpty() && VendasStatus->AsInteger() == 1;
}

bool TDmBaseIntegracao::RegistroCadastradoManualmente() const
{
    return !cdsVendas->IsEmpty() && VendasStatus->AsInteger() == 4;
}

void TDmBaseIntegracao::AtualizarStatus(int Status)
{
    // Acts on the row under the cursor, so the caller must have moved there first.
    cdsVendas->Edit();
    VendasStatus->setAsInteger(Status);
    cdsVendas->Post();
}

// --- import -------------------------------------------------------------------------------------

TDmPassageiroVenda* TDmBaseIntegracao::Passageiro() const
{
    return Venda ? Venda->Produto()->FPassageiro : nullptr;
}

// The value belongs to the line that is current in the sale, so Venda must be set and the line
// selected beforehand.
TField& TDmBaseIntegracao::CampoProduto(const char* Nome) const
{
    return Venda->cdsVendasProdutos->FieldByName(QString::fromLatin1(Nome));
}

void TDmBaseIntegracao::Importar()
{
    // Checked up front because these callbacks run midway, when the sale already has pending
    // changes. OnRetornoWebService is optional and tested where it is called.
    DBHELPERS_ASSERT(OnVincularPassageiros && OnEditarProduto && OnVincularPagante && OnPergunta && OnAlerta,
                     u"Os eventos da importação não foram definidos."_s);
    DBHELPERS_ASSERT(Venda, u"A venda da importação não foi definida."_s);
    // Must come before the first product: definirDataVenda leaves a sale that has lines untouched.
    definirDataVenda();
    CarregarProdutos();
    // A payer already on the sale is kept and the user is not asked.
    if (Venda->PAGANTE_ID->IsNull())
        vincularPagante();
    // The body runs before the first test, so a provider that keeps the default FimProdutos
    // imports exactly one product. One that brings several must move to its next product in one of
    // its hooks, or the loop would not end.
    do
        ImportarProduto();
    while (!FimProdutos());
}

void TDmBaseIntegracao::definirDataVenda()
{
    // The right is checked for the company of the sale. Without it the date stays as it is and the
    // import goes on.
    if (!Venda->cdsVendasProdutos->IsEmpty() ||
        !Autorizacao()->HasPermission(QString::fromLatin1(PermissaoAlterarDataVenda), Venda->EMPRESA_ID->AsString()))
        return;
    if (VendasData->IsNull())
        return;
    // Edit is called only from browse state, so an insert or edit already under way is continued.
    if (Venda->cdsVendas->State() == TDataSetState::dsBrowse)
        Venda->cdsVendas->Edit();
    Venda->DATA_VENDA->setAsDate(VendasData->AsDate());
}

void TDmBaseIntegracao::vincularPagante()
{
    // The provider's hook comes before the question, so it can propose a payer; the link is saved
    // only after the user agrees.
    DoVincularPagante();
    if (!OnVincularPagante())
        CancelarImportacao();
    GravarVinculoPagante();
}

// Writes the payer into the sale. The name differs only by its first letter from vincularPagante,
// the import step that asks the user.
void TDmBaseIntegracao::VincularPagante(const QString& PaganteID, const QString& Nome)
{
    if (Venda->cdsVendas->State() == TDataSetState::dsBrowse)
        Venda->cdsVendas->Edit();
    Venda->PAGANTE_ID->setAsString(PaganteID);
    Venda->cdsVendas->FieldByName(u"PAGANTE_NOME"_s).setAsString(Nome);
}

void TDmBaseIntegracao::ImportarProduto()
{
    // The line must exist before DoImportar, which writes into the current line.
    Venda->AdicionarProduto(ObterProdutoID());
    try {
        DoImportar();
    } catch (...) {
        // A provider that fails halfway would otherwise leave a partly filled line in the sale.
        CancelarAlteracoes();
        throw;
    }
    // DoImportar has queued the outside ids by now, so one opening covers them all. The three
    // lookups that follow, for passengers, supplier and representative, depend on it.
    AbrirVinculosPessoas();
    passageirosPorVinculo();
    DoVincularPassageiros();
    DefinirFornecedorVinculado();
    const QString representante = FPessoaIntegracao->ObterPessoaID(CampoProduto("INTEGRACAO_PESSOA_REPRES_ID").AsString());
    if (!representante.isEmpty()) {
        TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
        if (linhas.State() == TDataSetState::dsBrowse)
            linhas.Edit();
        CampoProduto("REPRESENTANTE_ID").setAsString(representante);
    }
    // These two hooks run after the persons are filled in, so they can rely on the linked supplier
    // and representative.
    VincularFornecedorRepresentante();
    DefinirComissao();
    if (!OnEditarProduto())
        CancelarImportacao();
    // Saved after the user's confirmation, so the links remember the persons as corrected in the
    // editor, not as first proposed. Payments follow for the same reason: they see the confirmed
    // line.
    GravarVinculosPessoas();
    ImportarPagamentos();
    FinalizarProduto();
}

void TDmBaseIntegracao::passageirosPorVinculo()
{
    TDmPassageiroVenda* passageiros = Passageiro();
    TField& integracao = passageiros->cds->FieldByName(u"INTEGRACAO_PESSOA_ID"_s);
    TField& pessoa = passageiros->cds->FieldByName(u"PESSOA_ID"_s);
    TDataSetHelper::ForEach(*passageiros->cds, [&] {
        const QString id = FPessoaIntegracao->ObterPessoaID(integracao.AsString());
        // A passenger without a remembered link keeps what the provider wrote and is left for the
        // user to link.
        if (id.isEmpty())
            return;
        passageiros->cds->Edit();
        pessoa.setAsString(id);
        passageiros->cds->Post();
    });
}

void TDmBaseIntegracao::DoVincularPassageiros()
{
    if (!OnVincularPassageiros())
        CancelarImportacao();
}

void TDmBaseIntegracao::DefinirFornecedorVinculado()
{
    const QString fornecedor =
        FPessoaIntegracao->ObterPessoaID(CampoProduto("INTEGRACAO_PESSOA_FORNECEDOR_ID").AsString());
    // No link: the supplier written by the provider stays.
    if (fornecedor.isEmpty())
        return;
    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
    CampoProduto("FORNECEDOR_ID").setAsString(fornecedor);
}

void TDmBaseIntegracao::GravarVinculosPessoas()
{
    // The pairs are read from the line and its passengers as they stand now, and one Gravar at the
    // end sends them together.
    FPessoaIntegracao->Vincular(CampoProduto("FORNECEDOR_ID").AsString(),
                                CampoProduto("INTEGRACAO_PESSOA_FORNECEDOR_ID").AsString());
    FPessoaIntegracao->Vincular(CampoProduto("REPRESENTANTE_ID").AsString(),
                                CampoProduto("INTEGRACAO_PESSOA_REPRES_ID").AsString());
    TDmPassageiroVenda* passageiros = Passageiro();
    TField& integracao = passageiros->cds->FieldByName(u"INTEGRACAO_PESSOA_ID"_s);
    TField& pessoa = passageiros->cds->FieldByName(u"PESSOA_ID"_s);
    TDataSetHelper::ForEach(*passageiros->cds, [&] { FPessoaIntegracao->Vincular(pessoa.AsString(), integracao.AsString()); });
    FPessoaIntegracao->Gravar();
}

// --- helpers of the providers -------------------------------------------------------------------

void TDmBaseIntegracao::DefinirPassageiroIntegracao(const QString& ID)
{
    // Queued for the later lookup and kept on the record, where the link steps read it back. Edit
    // is not called here, so the passenger record must already be in edit or insert state; the two
    // methods below expect the same of the product line.
    FPessoaIntegracao->Adicionar(ID);
    Passageiro()->cds->FieldByName(u"INTEGRACAO_PESSOA_ID"_s).setAsString(ID);
}

void TDmBaseIntegracao::DefinirRepresentanteIntegracao(const QString& ID)
{
    FPessoaIntegracao->Adicionar(ID);
    CampoProduto("INTEGRACAO_PESSOA_REPRES_ID").setAsString(ID);
}

void TDmBaseIntegracao::DefinirFornecedorIntegracao(const QString& ID)
{
    FPessoaIntegracao->Adicionar(ID);
    CampoProduto("INTEGRACAO_PESSOA_FORNECEDOR_ID").setAsString(ID);
}

void TDmBaseIntegracao::AbrirVinculosPessoas()
{
    FPessoaIntegracao->Abrir(IntegracaoID);
}

QString TDmBaseIntegracao::ObterPessoaIDPorCPF(const QString& CPF)
{
    // Reduced to digits first, so a CPF with or without punctuation gives the same query.
    const QString digitos = TStringUtils::SomenteNumeros(CPF);
    if (!TCPFUtils::Valido(digitos))
        return QString();
    // Closed first, so that opening runs the query with the new parameter instead of keeping the
    // previous person.
    cdsPessoaPorCPF->Close();
    cdsPessoaPorCPF->Params().ParamByName(u"PCPF"_s).Value = digitos;
    cdsPessoaPorCPF->Open();
    return cdsPessoaPorCPF->IsEmpty() ? QString() : PessoaPorCPF_PESSOA_ID->AsString();
}

// The caller owns the result, but its handler points back to this module, so it must not be used
// after the module is gone.
std::unique_ptr<THTTPRIO> TDmBaseIntegracao::CriarHTTPRIO()
{
    std::unique_ptr<THTTPRIO> rio = TWebServiceUtils::ObterHTTPRIO();
    auto no = std::make_unique<TCustomWebNode>();
    // Read at each answer: the handler may be set after the caller was made.
    no->OnExecute = [this](const QByteArray& Resposta) {
        if (OnRetornoWebService)
            OnRetornoWebService(Resposta);
    };
    rio->setHTTPWebNode(std::move(no));
    return rio;
}

void TDmBaseIntegracao::RegistrarRetornoWebService(const QString& Texto)
{
    QString texto = Texto;
    // The password is masked before the text reaches the log. The test for empty matters:
    // replacing an empty string would put the mask between all the characters.
    if (!Senha.isEmpty())
        texto.replace(Senha, TLogMask::Mask());
    TWebServiceUtils::Registrar(u"Retorno WebService %1: "_s.arg(NomeIntegracao), texto);
}

void TDmBaseIntegracao::AdicionarPagamentoCartaoFornecedor(const QString& CartaoNumero, const QString& Autorizacao,
                                                           Currency Valor, int Parcelas, TPagamentoReferente Referente)
{
    if (Valor <= Currency())
        return;
    const QString pagante = Venda->PAGANTE_ID->AsString();
    TPagamentoCartaoImportado pagamento;
    // Without a card number there is no lookup and no warning. A number that is not found only
    // warns, and the payment is still recorded.
    if (!CartaoNumero.isEmpty() && !pagamento.LerCartao(*FCartaoCredito, pagante, CartaoNumero))
        OnAlerta(TPagamentoCartaoImportado::MensagemCartaoNaoEncontrado(CartaoNumero));
    pagamento.Autorizacao = Autorizacao;
    pagamento.Parcelas = Parcelas;
    pagamento.Referente = Referente;
    // The payment is tied to the product line current at this moment, so it has to be added before
    // moving to another line.
    pagamento.Produtos = {TProdutoPagamento(Venda->VP_VENDAS_PRODUTOS_ID->AsString(), Valor, Currency())};
    pagamento.Gravar(*Venda, pagante);
}

// --- cancelling ---------------------------------------------------------------------------------

void TDmBaseIntegracao::CancelarAlteracoes()
{
    // The list's own pending row is dropped even when no sale is set.
    if (cdsVendas->Active())
        cdsVendas->Cancel();
    if (!Venda)
        return;
    CancelarLinhasPendentes(*Venda);
}

void TDmBaseIntegracao::CancelarImportacao()
{
    // Changes are undone before the throw, as callers do not continue after it. The exception has
    // no text because the user's own refusal needs no message.
    CancelarAlteracoes();
    throw EAbort(QString());
}
