// The editing rules of a sale: defaults of new headers and lines, the checks before a post, the
// reactions to header and line fields, the hooks of passengers and segments, the list's search
// conditions and the commissions tab. Part of TDmBaseVendaClient.
#include "sales/BaseVendaDataClient.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/UsuarioAtualIntf.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/FornecedorDataClient.h"
#include "registers/RepresentanteDataClient.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmCabine.h"
#include "sales/DmNavio.h"
#include "sales/DmPacote.h"
#include "sales/DocumentoDuplicadoProdutoDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/LookupRegistrado.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/ValidacaoPaganteVenda.h"
#include "sales/VendaFinanceiroIntf.h"
#include "sales/VendaHelper.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/IntegradorAnalytics.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <span>

using namespace Qt::StringLiterals;

namespace {

// Compared with the line's TIPO to recognise own operations.
constexpr const char* RegrasTipoOP = "OP";
// Kept in lower case because AdicionarComissao lowers the id it receives before comparing it with
// these two.
constexpr const char* RegrasFuncaoVendedor = "f453b283-750d-4c5d-a493-a6bf8064090e";
constexpr const char* RegrasFuncaoIntermediario = "32c878b4-291d-4b4a-9854-47212d172761";

// Header fields whose change alone needs none of the header's checks.
constexpr const char* CabecalhoSemValidacao[] = {
    "SITUACAO",       "DATA_EMBARQUE",  "DATA_RETORNO",     "RECIBO_IMPRESSO",   "OBSERVACOES",   "OBS_FINANCEIRO",
    "COMISSAO_AGENCIA", "VALOR_OVER",   "COMISSAO_INTERMEDIARIO", "OVER_INTERMEDIARIO", "TOTAL_PRODUTOS",
    "TOTAL_TAXAS",    "TAXA_SERVICO",   "FEE_AGENCIA",      "TAXA_DU",           "TAXA_RAV",      "TOTAL_DESCONTO",
    "PAGANTE_NOME",   "PAGANTE_EMAIL",  "INTERMEDIARIO",    "VENDEDOR_NOME",     "VENDEDOR_ID",   "SOLICITANTE_ID",
    "SOLICITANTE",    "APROVADOR_ID",   "APROVADOR",        "RECEITAS",          "FATURAMENTO",   "CAMPOS_ADICIONAIS",
    "SALDO"};
// Zeros of a new header.
constexpr const char* CabecalhoZerados[] = {
    "TOTAL_PRODUTOS", "ABATIMENTOS", "TOTAL_TAXAS", "COMISSAO_AGENCIA", "VALOR_OVER", "COMISSAO_INTERMEDIARIO",
    "OVER_INTERMEDIARIO", "TAXA_SERVICO", "TOTAL_DESCONTO", "RETENCAO_ISS", "VALOR_FINAL", "FEE_AGENCIA", "TAXA_DU",
    "TAXA_RAV", "RECEITAS", "FATURAMENTO", "SALDO", "PAGAMENTOS"};
// Zeros of a new line.
constexpr const char* ProdutoZerados[] = {
    "TOTAL_PRODUTOS", "FEE_AGENCIA", "ABATIMENTOS", "TOTAL_CLIENTE", "TOTAL_TAXAS", "TAXA_DU", "DESCONTO_TAXA_DU",
    "TAXA_RAV", "DESCONTO_TAXA_RAV", "TAXA_SERVICO", "DESCONTO", "TOTAL_DESCONTO", "VALOR_TOTAL", "RETENCAO_TOTAL",
    "RETENCAO_ISS", "TOTAL_PRODUTOS_MOEDA_ORIGEM", "FEE_AGENCIA_MOEDA_ORIGEM", "ABATIMENTOS_MOEDA_ORIGEM",
    "TOTAL_CLIENTE_MOEDA_ORIGEM", "TOTAL_TAXAS_MOEDA_ORIGEM", "TAXA_DU_MOEDA_ORIGEM", "DESCONTO_TAXA_DU_MOEDA_ORIGEM",
    "TAXA_RAV_MOEDA_ORIGEM", "DESCONTO_TAXA_RAV_MOEDA_ORIGEM", "TAXA_SERVICO_MOEDA_ORIGEM", "DESCONTO_MOEDA_ORIGEM",
    "VALOR_TOTAL_MOEDA_ORIGEM", "RETENCAO_TOTAL_MOEDA_ORIGEM", "RETENCAO_ISS_MOEDA_ORIGEM", "VALOR_COMISSAO",
    "VALOR_COMISSAO_INTERMEDIARIO", "VALOR_OVER", "VALOR_OVER_INTERMEDIARIO", "PERCENTUAL_COMISSAO",
    "PERCENTUAL_COMISSAO_INTERMED", "PERCENTUAL_OVER", "PERCENTUAL_OVER_INTERMEDIARIO", "VALOR_UNITARIO",
    "TAXAS_UNITARIO", "TAXA_CC_DU", "TAXA_CC_RAV", "RECEITAS", "FATURAMENTO", "REEMBOLSO_CLIENTE",
    "REEMBOLSO_FORNECEDOR", "TAXA_CARTAO_AGENCIA"};
// Line fields whose change alone does not touch the line's supplier or its closed state.
constexpr const char* ProdutoDescritivos[] = {
    "DATA_INICIO", "DATA_FIM", "HORA_INICIO", "HORA_FIM", "ADICIONAL2", "ADICIONAL1", "DOCUMENTO", "NUMERO_CABINE",
    "PORTO_SAIDA", "PORTO_CHEGADA", "NOME_NAVIO", "CATEGORIA_VEICULO", "LOCAL_RETIRADA", "LOCAL_DEVOLUCAO",
    "TIPO_ACOMODACAO", "REGIME", "CATEGORIA_QUARTO", "TIPO_CABINE", "DESTINO_NAVIO", "NOME_PACOTE", "TRANSPORTE",
    "DESTINO", "DESCRICAO", "STATUS", "CALCULAR_COMISSAO", "DATA_CANCELAMENTO", "REEMBOLSO_CLIENTE",
    "REEMBOLSO_FORNECEDOR", "RECEITAS", "EXCLUIR_SALDO_FORNECEDOR", "MULTA_FORNECEDOR", "SALDO_EXCLUIDO"};
// Commission fields: their change alone needs no edit check of the line.
constexpr const char* ProdutoComissoes[] = {"PERCENTUAL_COMISSAO", "PERCENTUAL_OVER", "VALOR_COMISSAO", "VALOR_OVER",
                                            "OVER_SOBRE", "ADICIONAL2", "ADICIONAL1"};

// Resolves a name list to fields in the list's order. N comes from the array itself, so a name
// added to a list needs no count changed elsewhere. The pointers belong to the dataset and last
// only as long as its fields.
template<size_t N>
std::vector<TField*> regrasCampos(TDataSet& ds, const char* const (&nomes)[N])
{
    std::vector<TField*> lista;
    lista.reserve(N);
    for (const char* nome : nomes)
        lista.push_back(&ds.FieldByName(QString::fromLatin1(nome)));
    return lista;
}

// A data field changed that is not client-only and not among the marked ones; a new record
// counts every field filled.
bool regrasAlteradoAlemDe(TQueryDataSet& ds, const std::vector<uint8_t>& marcas, uint8_t marca)
{
    // The marks run parallel to the field indexes, so they must have been made for this dataset
    // with its present fields. A field counts unless its mark shares a bit with the one asked for.
    const auto considerar = [&](int i) {
        return ds.Fields(i)->FieldKind() == TFieldKind::fkData && !(marcas[size_t(i)] & marca);
    };
    if (ds.State() != TDataSetState::dsInsert)
        return ds.AlgumCampoAlterado(considerar);
    // An insert has no earlier values to compare, so a filled field stands for a changed one. Zero
    // is filled: a new header with 0 in ABATIMENTOS, which CabecalhoSemValidacao does not list,
    // already counts when that is a data field.
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (considerar(i) && !ds.Fields(i)->IsNull())
            return true;
    return false;
}

// On an insert there is no earlier value, so the field counts as empty before whatever it holds
// now.
bool regrasVazioAntes(const TField& f)
{
    return f.DataSet()->State() == TDataSetState::dsInsert || TFieldHelper::ValorAnteriorVazio(f);
}

bool regrasEditando(const TDataSet& ds)
{
    return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

// A GUID as stored (36 characters, braces and case as typed refused otherwise): the only thing a
// search condition takes from outside.
QString regrasIdCondicao(const QString& ID)
{
    // Spaces around the id are dropped first. What remains must be 8-4-4-4-12 hexadecimal digits,
    // 32 plus 4 hyphens, in either letter case; braces or extra text are refused. Only then is it
    // formatted for SQL.
    const QString texto = ID.trimmed();
    static const QRegularExpression guid(u"^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"_s);
    // The message quotes at most 40 characters, so a long text passed by mistake does not fill the
    // screen.
    if (!guid.match(texto).hasMatch())
        throw EValidationError(u"Identificador inválido: %1"_s.arg(texto.left(40)));
    return TSQLUtils::FormatarTexto(texto);
}

// Conditions joined by OR in a group; the group is closed and AND restored even when one fails.
void regrasGrupoOU(TQueryDataSet& ds, const std::function<void()>& Adicionar)
{
    ds.AddGroupConditionsOR(Adicionar);
}

// May return null where no financial service is registered; the callers here test it and then skip
// the financial step.
std::shared_ptr<IVendaFinanceiro> regrasVendaFinanceiro()
{
    return TAppRegistry::Instance().TryGet<IVendaFinanceiro>(QString::fromLatin1(IVendaFinanceiro::IID));
}

// The company's name from the companies lookup, where the program has one.
QString regrasNomeEmpresa(const QString& EmpresaID)
{
    // An empty result means the name is not known here. The callers test for it and then leave
    // LOJA_NOME as it is.
    return LookupRegistrado<TDmEmpresaLookupClient>() ? TEmpresasDisponiveis::Nome(EmpresaID) : QString();
}

// Empty when no current user is registered. In vendaAntesGravar an empty id differs from any
// filled salesperson, so the permission for other people's sales is then asked.
QString regrasUsuarioAtualID()
{
    if (auto usuario = TAppRegistry::Instance().TryGet<IUsuarioAtual>(QString::fromLatin1(IUsuarioAtual::IID)))
        return usuario->Dados().ID;
    return QString();
}

} // namespace

// The save rules ask on every post which fields of a name list changed: the lists become marks
// by field index, made again only when the dataset's fields change.
struct TDmBaseVendaClient::TMarcasRegras
{
    // One cached list of marks with the dataset and field version it was made for. The null
    // dataset makes the first call build it.
    struct TMarcas
    {
        const TDataSet* DataSet = nullptr;
        int Versao = -1;
        std::vector<uint8_t> PorIndice;
    };
    // Line and header are cached apart, as each is a different dataset. That is also why
    // SemValidacao can share the value 1 with Descritivo: the two are never used on the same list.
    TMarcas Linha, Cabecalho;
    // Marks of the line: descriptive fields, commission fields.
    static constexpr uint8_t Descritivo = 1, Comissao = 2, SemValidacao = 1;

    // Returns one byte per field index, with the marks of the lists that name the field joined by
    // OR. On the line, DESCRICAO gets 1, PERCENTUAL_COMISSAO gets 2 and ADICIONAL1, which is in
    // both lists, gets 1 | 2 = 3; a field in no list keeps 0. The reference stays valid until the
    // cache is next rebuilt.
    static const std::vector<uint8_t>& Obter(TMarcas& m, TDataSet& ds,
                                             std::initializer_list<std::pair<std::span<const char* const>, uint8_t>> listas)
    {
        // Another dataset, another field version or another field count makes the stored indexes
        // meaningless, so any of the three forces a rebuild.
        if (m.DataSet != &ds || m.Versao != ds.FieldsVersion() || m.PorIndice.size() != size_t(ds.FieldCount())) {
            m.PorIndice.assign(size_t(ds.FieldCount()), 0);
            for (const auto& [nomes, marca] : listas)
                for (const char* nome : nomes)
                    m.PorIndice[size_t(ds.FieldByName(QString::fromLatin1(nome)).Index())] |= marca;
            m.DataSet = &ds;
            m.Versao = ds.FieldsVersion();
        }
        return m.PorIndice;
    }
};

// --- queries ------------------------------------------------------------------------------------

bool TDmBaseVendaClient::VendedorPreenchido() const { return !VENDEDOR_ID->AsString().isEmpty(); }
bool TDmBaseVendaClient::IsProdutoAtivo() const { return VP_STATUS->AsInteger() == VendaConsts::StatusProdutoAtivo; }
bool TDmBaseVendaClient::IsProdutoCancelado() const { return VP_STATUS->AsInteger() == VendaConsts::StatusProdutoCancelado; }
bool TDmBaseVendaClient::IsProdutoExcluido() const { return VP_STATUS->AsInteger() == VendaConsts::StatusProdutoExcluido; }
bool TDmBaseVendaClient::ExistePassageiroCancelado() const { return vp("PASSAGEIRO_CANCELADO").AsBoolean(); }
bool TDmBaseVendaClient::ExibirBotaoExcluirProduto() const
{
    // A line can be removed only while the sale is open, the line is active and no passenger of it
    // was cancelled.
    return Aberta() && IsProdutoAtivo() && !ExistePassageiroCancelado();
}
bool TDmBaseVendaClient::ExibirBotaoRestaurarProduto() const { return IsProdutoExcluido(); }
bool TDmBaseVendaClient::PermiteSelecionarOperacaoPropria()
{
    return IsVendaOperacaoPropria() || ProdutoLookup()->ExisteProdutoAtivoOperacaoPropria();
}
bool TDmBaseVendaClient::IsProdutoCVC() const { return tipoProdutoE("CV"_L1); }
bool TDmBaseVendaClient::IsProdutoAtualOperacaoPropria() const
{
    return tipoProdutoE(QLatin1String(RegrasTipoOP));
}
QString TDmBaseVendaClient::TipoProduto() const { return vp("TIPO").AsString(); }
bool TDmBaseVendaClient::tipoProdutoE(QLatin1StringView Tipo) const
{
    return TVendaHelper::TextoIgual(*cdsVendasProdutos, vp("TIPO"), Tipo);
}
bool TDmBaseVendaClient::IsVendaOperacaoPropria() const { return !OPERACAO_PROPRIA_ID->AsString().isEmpty(); }
QString TDmBaseVendaClient::OperacaoPropriaID() const { return OPERACAO_PROPRIA_ID->AsString(); }
QString TDmBaseVendaClient::OperacaoPropriaDescricao() const { return OPERACAO_PROPRIA_NOME->AsString(); }
bool TDmBaseVendaClient::ProdutoSemPassageiro() const { return vp("PASSAGEIROS").AsString() == u"0"_s; }
bool TDmBaseVendaClient::FaturaFornecedorAutomaticaHabilitada() const
{
    // The hook may not be set; without it, automatic supplier invoices count as off.
    return FItensFornecedor->FaturaFornecedorAutomatica && FItensFornecedor->FaturaFornecedorAutomatica();
}

QString TDmBaseVendaClient::RepresentanteOuFornecedor() const
{
    // The representative's name comes first; the supplier's is used only when there is none.
    const QString representante = vp("REPRESENTANTE").AsString();
    return representante.isEmpty() ? vp("FORNECEDOR").AsString() : representante;
}

QString TDmBaseVendaClient::RepresentanteOuFornecedorID() const
{
    // The choice rests on the representation link, not on the representative's own id: with
    // REPRESENTACAO_ID null the supplier is returned even if REPRESENTANTE_ID holds a value.
    return vp("REPRESENTACAO_ID").IsNull() ? vp("FORNECEDOR_ID").AsString() : vp("REPRESENTANTE_ID").AsString();
}

QString TDmBaseVendaClient::DataInicioCaption() const
{
    const QString tipo = TipoProduto();
    if (tipo == u"CM"_s)
        return u"Embarque"_s;
    if (tipo == u"DH"_s)
        return u"Check-in"_s;
    if (tipo == u"LV"_s)
        return u"Retirada"_s;
    return u"Data Início"_s;
}

bool TDmBaseVendaClient::ExisteProdutoOperacaoPropria()
{
    // Cancelled lines still count as the sale's own operation; only deleted ones do not.
    return existeLinha([this] { return IsProdutoAtualOperacaoPropria() && !IsProdutoExcluido(); });
}

bool TDmBaseVendaClient::ExisteProdutoAtivo()
{
    return existeLinha([this] { return IsProdutoAtivo(); });
}

bool TDmBaseVendaClient::ExisteProdutoCancelado()
{
    return existeLinha([this] { return IsProdutoCancelado(); });
}

bool TDmBaseVendaClient::ExisteProdutoCanceladoFornecedor(const QString& PessoaID)
{
    return existeLinha([&] {
        if (!IsProdutoCancelado())
            return false;
        const QString representante = vp("REPRESENTANTE_ID").AsString();
        // The person is compared with the representative where the line has one, and with the
        // supplier only where it has none. A line of supplier A through representative B therefore
        // answers for B and not for A.
        return representante.isEmpty() ? vp("FORNECEDOR_ID").AsString() == PessoaID : representante == PessoaID;
    });
}

bool TDmBaseVendaClient::ExcluirSaldoFornecedor() const { return vp("EXCLUIR_SALDO_FORNECEDOR").AsBoolean(); }
bool TDmBaseVendaClient::NotaFiscalGerada() const { return !vp("NOTAS_FISCAIS_ID").AsString().isEmpty(); }

bool TDmBaseVendaClient::ProdutoSemReceita()
{
    // A revenue of exactly zero counts as none, and so does a negative one. Own operations are
    // left out because they are not expected to bring revenue this way.
    return existeLinha([this] { return !IsProdutoAtualOperacaoPropria() && CalcularReceitaProduto() <= Currency(); });
}

// Runs the condition with the line cursor on each line of the current sale and stops at the first
// that holds. The condition takes no argument: it reads the line fields directly. A closed dataset
// answers false instead of being opened.
bool TDmBaseVendaClient::existeLinha(const std::function<bool()>& condicao)
{
    if (!cdsVendasProdutos->Active())
        return false;
    bool existe = false;
    forEachLinhaDaVenda([&](bool& parar) {
        existe = condicao();
        parar = existe;
    });
    return existe;
}

QString TDmBaseVendaClient::DescricaoProdutoAtual() const
{
    const QString documento = vp("DOCUMENTO").AsString().trimmed();
    return u"%1 (%2)"_s.arg(vp("PRODUTO").AsString().trimmed(), documento.isEmpty() ? u"Sem documento"_s : documento);
}

// Gives the descriptions of the active lines without revenue, for a message that names them. The
// list is empty when the lines are not loaded, so an empty answer does not prove that all have
// revenue.
QStringList TDmBaseVendaClient::ProdutosSemReceita()
{
    QStringList produtos;
    if (!cdsVendasProdutos->Active())
        return produtos;
    forEachLinhaDaVenda([&] {
        if (IsProdutoAtivo() && !IsProdutoAtualOperacaoPropria() && CalcularReceitaProduto() <= Currency())
            produtos << DescricaoProdutoAtual();
    });
    return produtos;
}

// Visits the lines of the current sale. Setting parar to true ends the walk; the callers read
// fields through the line cursor, which stands on the visited line.
void TDmBaseVendaClient::forEachLinhaDaVenda(const std::function<void(bool& parar)>& proc)
{
    // With one header loaded the lines need no comparison. With several, for example a list of 3
    // sales, the line dataset may hold lines of all of them, and only those whose VENDAS_ID equals
    // the current sale's ID are passed on.
    const bool varias = cdsVendas->Active() && cdsVendas->RecordCount() > 1;
    const QString venda = ID->AsString();
    TDataSetHelper::ForEachSemFiltro(*cdsVendasProdutos, [&](bool& parar) {
        if (!varias || VP_VENDAS_ID->AsString() == venda)
            proc(parar);
    });
}

void TDmBaseVendaClient::forEachLinhaDaVenda(const std::function<void()>& proc)
{
    // This form gives the callback no way to stop, so it goes to the last line unless an exception
    // ends it.
    forEachLinhaDaVenda([&](bool&) { proc(); });
}

QDateTime TDmBaseVendaClient::DataHoraServidor()
{
    auto conexao = TAppRegistry::Instance().TryGet<IClientConnection>(QString::fromLatin1(IClientConnection::IID));
    // A missing connection gives a null pointer, and the cast of null is null, so both that case
    // and a connection of another type fall back to this machine's clock.
    if (auto* base = dynamic_cast<TBaseClientConnection*>(conexao.get()))
        return base->ServerDateTime();
    return QDateTime::currentDateTime();
}

// --- wiring -------------------------------------------------------------------------------------

void TDmBaseVendaClient::configurarRegrasEdicao()
{
    // Must exist before DocumentoDuplicado is called, since that method uses it without a test.
    FDocumentoDuplicado = TCustomDM::Criar<TDmDocumentoDuplicadoProdutoDataClient>(this);
    configurarRegrasCabecalho();
    configurarRegrasProdutos();

    FProduto->FPassageiro->OnValidarAlteracaoPassageiro = [this] { ValidarAlteracaoPassageiro(); };
}

// Hooks up the header. OnValidate handlers refuse a value by throwing before it is accepted, while
// OnChange handlers carry an accepted value on to the name fields, the lines and the financial
// entries.
void TDmBaseVendaClient::configurarRegrasCabecalho()
{
    cdsVendas->BeforePost = [this](TDataSet&) { vendaAntesGravar(); };
    cdsVendas->AfterCancel = [this](TDataSet&) { cancelarDetalhes(); };

    EMPRESA_ID->OnValidate = [this](TField&) { ValidarTrocaEmpresa(); };
    EMPRESA_ID->OnChange = [this](TField&) {
        // Clearing the company stops here: the name, the financial entries and the company notice
        // are left alone.
        if (EMPRESA_ID->AsString().isEmpty())
            return;
        // Every disable must be matched by one enable, so the failure path restores the controls
        // too before it throws again.
        cdsVendas->DisableControls();
        try {
            if (const QString nome = regrasNomeEmpresa(EMPRESA_ID->AsString()); !nome.isEmpty())
                TDataSetHelper::DefinirValorSemEventos({LOJA_NOME}, nome);
            if (auto financeiro = regrasVendaFinanceiro())
                financeiro->AtualizarEmpresaFinanceiro(*this);
        } catch (...) {
            cdsVendas->EnableControls();
            throw;
        }
        cdsVendas->EnableControls();
        // Reached only when the updates above succeeded, and after the controls are enabled, so
        // what it shows is already current.
        DoEmpresaAlterada();
    };
    PAGANTE_ID->OnValidate = [this](TField&) { validarTrocaPagante(); };
    PAGANTE_ID->OnChange = [this](TField&) {
        // Without loaded lines there is nothing to recalculate, but the financial side is still
        // told of the new payer below.
        if (cdsVendasProdutos->Active() && !cdsVendasProdutos->IsEmpty()) {
            // ISS retention depends on the payer.
            cdsVendas->DisableControls();
            try {
                TDataSetHelper::ExecutarSemEventosPost(*cdsVendasProdutos, [this] { AtualizarRetencoesProdutos(); });
            } catch (...) {
                cdsVendas->EnableControls();
                throw;
            }
            cdsVendas->EnableControls();
        }
        if (auto financeiro = regrasVendaFinanceiro())
            financeiro->AtualizarPaganteFinanceiro(*this);
    };
    VENDEDOR_ID->OnChange = [this](TField&) {
        if (Importando())
            return;
        // Stays null when no lookup is registered or the salesperson was cleared. It is written in
        // that case too, so no name of an earlier salesperson remains on the header.
        QVariant nome;
        if (TDmVendedor* vendedores = LookupRegistrado<TDmVendedor>(); vendedores && !VENDEDOR_ID->IsNull()) {
            if (!vendedores->cds->Active())
                vendedores->OpenLookups();
            nome = vendedores->cds->Lookup(u"VENDEDOR_ID"_s, VENDEDOR_ID->AsString(), u"NOME"_s);
        }
        cdsVendas->FieldByName(u"VENDEDOR_NOME"_s).setValue(nome);
    };
    // Refuses a change once a line of the own operation exists. CarregarDadosOperacaoPropria has
    // to take this handler out while it writes the header for exactly such a line.
    OPERACAO_PROPRIA_ID->OnValidate = [this](TField& f) {
        if (TFieldHelper::AlteradoOuPreenchido(f) && ExisteProdutoOperacaoPropria())
            throw EValidationError(u"Não é possível alterar a operação da venda após adicionar um produto do tipo operação."_s);
    };
    // These two change only the text shown; the stored codes, which the rules compare, stay as
    // they are.
    SITUACAO->OnGetText = [](TField& f, QString& texto, bool) { texto = DescricaoSituacaoVenda(f.AsString()); };
    RECIBO_IMPRESSO->OnGetText = [](TField& f, QString& texto, bool) { texto = DescricaoReciboImpresso(f.AsString()); };
    SITUACAO->OnChange = [this](TField&) { situacaoAlterada(); };
}

// Fills a new header: the user as salesperson if possible, the current company, the date, the open
// state and the zeros. Fields whose own handlers would check or react are set without events.
void TDmBaseVendaClient::novaVendaPadroes()
{
    const QString usuario = regrasUsuarioAtualID();
    // Made once and kept for the next new sales. The filter by active salespeople is put on this
    // module's own copy and not on the registered lookup.
    if (!FVendedoresAtivos) {
        if (TDmVendedor* vendedores = LookupRegistrado<TDmVendedor>()) {
            if (!vendedores->cds->Active())
                vendedores->OpenLookups();
            FVendedoresAtivos = GetLookup().Copiar<TDmVendedor>(this);
            FVendedoresAtivos->FiltrarSituacao(TSituacaoVendedor::svAtivo);
        }
    }
    // The user is proposed only if the user's id is among the active salespeople; otherwise the
    // field stays empty. Locate leaves the cursor on that record, which is why NOME can be read
    // right after it.
    if (FVendedoresAtivos && !usuario.isEmpty() && FVendedoresAtivos->cds->Active() &&
        FVendedoresAtivos->cds->Locate(u"VENDEDOR_ID"_s, usuario)) {
        VENDEDOR_ID->setAsString(usuario);
        cdsVendas->FieldByName(u"VENDEDOR_NOME"_s).setAsString(FVendedoresAtivos->NOME->AsString());
    }
    // The current company, without the check of a company change.
    const QString empresa = GetParamManager().CompanyID().toString();
    if (!empresa.isEmpty()) {
        TDataSetHelper::DefinirValorSemEventos({EMPRESA_ID}, empresa);
        if (const QString nome = regrasNomeEmpresa(empresa); !nome.isEmpty())
            LOJA_NOME->setAsString(nome);
    }
    // An import opens a sale per receipt: the server's clock is asked once.
    if (!Importando())
        DATA_VENDA->setAsDate(DataHoraServidor().date());
    else {
        // The difference between the server's clock and this one, in milliseconds, is kept instead
        // of the time. If the server is 5 seconds ahead it is 5000, and a sale opened here at
        // 23:59:58 gets 00:00:03 of the next day, hence the server's date.
        if (!FRelogioServidorImportacao)
            FRelogioServidorImportacao = QDateTime::currentDateTime().msecsTo(DataHoraServidor());
        DATA_VENDA->setAsDate(QDateTime::currentDateTime().addMSecs(*FRelogioServidorImportacao).date());
    }
    // A new sale has no lines yet for its state to close or reopen.
    TDataSetHelper::DefinirValorSemEventos({SITUACAO}, QString::fromLatin1(VendaConsts::SituacaoAberta));
    RECIBO_IMPRESSO->setAsString(QString::fromLatin1(VendaConsts::ReciboNaoImpresso));
    TDataSetHelper::DefinirValorSemEventos(regrasCampos(*cdsVendas, CabecalhoZerados), QVariant::fromValue(Currency()));
    cdsVendas->FieldByName(u"PROCESSANDO_VALORES"_s).setAsBoolean(false);
    // The defaults need none of the edit rights a user's own change needs.
    ConfigurarPermissoesCampos();
}

void TDmBaseVendaClient::registrarEventoOperacaoPropria(const QString& Descricao)
{
    GetAnalytics().TrackEvent(u"Operação Própria adicionada a venda"_s, Descricao);
    TIntegradorAnalytics::Instance().RegistrarEventoEmpresa(TEventosAnalytics::operacao_propria_cadastrada_at,
                                                            QDateTime::currentDateTime(), EMPRESA_ID->AsString());
}

// Runs before each header post. The usage events come first, then a post that changed only exempt
// fields leaves early, and the rest must pass the permission, closed sale, printed receipt and
// date checks. A check refuses the post by throwing.
void TDmBaseVendaClient::vendaAntesGravar()
{
    // Noted before the early return below, because OBSERVACOES is one of the exempt fields and a
    // post that changes it alone would not get past that return.
    TField& observacoes = campoVenda("OBSERVACOES");
    if (regrasVazioAntes(observacoes) && !observacoes.AsString().isEmpty())
        GetAnalytics().TrackEvent(u"Observação Preenchida na Venda"_s, QString());
    // Only an operation chosen by hand is noted here. When a line brought it,
    // CarregarDadosOperacaoPropria has already noted it, and counting it here would count it
    // twice.
    if (regrasVazioAntes(*OPERACAO_PROPRIA_ID) && IsVendaOperacaoPropria() && !ExisteProdutoOperacaoPropria())
        registrarEventoOperacaoPropria(u"Seleção manual"_s);

    if (!FMarcasRegras)
        FMarcasRegras = std::make_shared<TMarcasRegras>();
    const std::vector<uint8_t>& marcas = TMarcasRegras::Obter(FMarcasRegras->Cabecalho, *cdsVendas,
                                                              {{CabecalhoSemValidacao, TMarcasRegras::SemValidacao}});
    // A post that changed nothing but fields of CabecalhoSemValidacao, such as totals updated from
    // the lines, needs no right to edit the sale.
    if (!regrasAlteradoAlemDe(*cdsVendas, marcas, TMarcasRegras::SemValidacao))
        return;
    // A sale without a salesperson belongs to nobody else, so it needs no permission here.
    if (VendedorPreenchido() && VENDEDOR_ID->AsString() != regrasUsuarioAtualID())
        Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoEditarVendasOutrosVendedores), EMPRESA_ID->AsString());
    ValidarAlteracaoVenda();
    // While the receipt is being printed the header can post without the permission that a printed
    // receipt otherwise asks for.
    if (!FImprimindoRecibo)
        CheckPermissaoReciboImpresso();
    TField& embarque = campoVenda("DATA_EMBARQUE");
    TField& retorno = campoVenda("DATA_RETORNO");
    // Checked only when both dates are filled. Equal dates pass: 10 May to 10 May is accepted, 11
    // May to 10 May is refused.
    if (!retorno.IsNull() && !embarque.IsNull() && embarque.AsDate() > retorno.AsDate())
        throw EValidationError(u"Data retorno não pode ser menor que data de embarque."_s);
}

void TDmBaseVendaClient::ValidarAlteracaoVenda()
{
    // A closed sale refuses the change unless it is just being closed, when its own post already
    // carries the closed state, or a caller has set PermitirAlterarVendaFechada.
    if (Fechada() && !FFechando && !PermitirAlterarVendaFechada)
        throw EValidationError(u"Não é possível alterar vendas fechadas."_s);
}

void TDmBaseVendaClient::ValidarAdicaoPagamento(const QString& Tipo)
{
    // RMB is the one type accepted when the sale is not open. The printed receipt check below
    // applies to it as well.
    if (Tipo != u"RMB"_s && !Aberta())
        throw EValidationError(u"Só é possível adicionar pagamentos em vendas abertas."_s);
    CheckPermissaoReciboImpresso();
}

void TDmBaseVendaClient::CheckPermissaoReciboImpresso()
{
    if (ReciboImpresso())
        Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoAlterarVendaReciboImpresso), EMPRESA_ID->AsString());
}

// In a closed sale the line needs a permission, and even with it the total cannot change. A
// printed receipt asks for its own permission besides.
void TDmBaseVendaClient::ValidarEdicaoProduto()
{
    if (Fechada())
        CheckPermissaoAlterarProdutoVendaFechada();
    CheckPermissaoReciboImpresso();
    // A line being inserted has no earlier total to compare with, so only existing lines are
    // tested.
    if (Fechada() && cdsVendasProdutos->State() != TDataSetState::dsInsert &&
        TFieldHelper::Alterado(vp("VALOR_TOTAL")))
        throw EValidationError(u"Valor total não pode ser alterado em vendas fechadas.|"
                               "Para alterar o valor total deste produto é necessário reabrir a venda."_s);
}

void TDmBaseVendaClient::ValidarAlteracaoPassageiro()
{
    TDmPassageiroVenda& p = *FProduto->FPassageiro;
    // Swapping the person needs a permission of its own once the sale is closed or its receipt
    // printed; other passenger data do not ask for it.
    if ((Fechada() || ReciboImpresso()) && TFieldHelper::Alterado(*p.PESSOA_ID))
        Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoTrocarPassageiroVendaFechada), EMPRESA_ID->AsString());
    CheckPermissaoReciboImpresso();
}

void TDmBaseVendaClient::ValidarExclusaoPassageiro()
{
    if (Fechada())
        CheckPermissaoAlterarProdutoVendaFechada();
    CheckPermissaoReciboImpresso();
}

// Segments follow the rule of passenger removal: line permission in a closed sale, receipt
// permission after printing.
void TDmBaseVendaClient::ValidarAlteracaoTrecho() { ValidarExclusaoPassageiro(); }
void TDmBaseVendaClient::ValidarExclusaoTrecho() { ValidarExclusaoPassageiro(); }

// Tells whether the modules hold more than one sale. A header still being inserted is counted on
// top of the stored ones, so one stored record plus a new one already makes two.
bool TDmBaseVendaClient::variasVendas() const
{
    return cdsVendas->RecordCount() > 1 ||
           (cdsVendas->State() == TDataSetState::dsInsert && cdsVendas->RecordCount() > 0);
}

// Collects the line ids of the current sale through the separate keyed cursor, so the line
// dataset's own position is not used for the walk. Closed lines give an empty list.
QStringList TDmBaseVendaClient::linhasDaVenda()
{
    QStringList linhas;
    if (!cdsVendasProdutos->Active())
        return linhas;
    TClientDataSet& cursor = FLinhasPorVenda.Sobre(*cdsVendasProdutos);
    // Taken from the cursor that the walk moves, not from the line dataset, so it reads the line
    // just found.
    TField& linha = cursor.FieldByName(u"VENDAS_PRODUTOS_ID"_s);
    FLinhasPorVenda.ParaCada(*cdsVendasProdutos, ID->AsString(), [&](bool&) { linhas << linha.AsString(); });
    return linhas;
}

// Items know their line but not their sale, so this goes in two steps: the ids of the sale's
// lines, then the items of each line by key. Proc must read from the cursor it receives, not from
// the item module's own fields, which do not follow it.
void TDmBaseVendaClient::paraCadaItemDaVenda(TClientDataSet& Itens, TCursorPorChave& PorLinha,
                                             const std::function<void(TClientDataSet& Cursor, bool& Parar)>& Proc)
{
    const QStringList linhas = linhasDaVenda();
    if (linhas.isEmpty() || !Itens.Active())
        return;
    TClientDataSet& cursor = PorLinha.Sobre(Itens);
    // Shared by both loops. If Proc sets it on the second item of the first line, the inner walk
    // stops there and the test after it keeps the second line from being visited.
    bool parar = false;
    for (const QString& linha : linhas) {
        PorLinha.ParaCada(Itens, linha, [&](bool& p) {
            Proc(cursor, parar);
            p = parar;
        });
        if (parar)
            return;
    }
}

// Refuses a company change in a closed sale or one with linked financial entries. An uncancelled
// generated customer entry blocks it. For suppliers it depends on the invoicing: with automatic
// invoices only a settled one blocks, without them any generated entry does.
void TDmBaseVendaClient::ValidarTrocaEmpresa()
{
    if (!TFieldHelper::AlteradoOuPreenchido(*EMPRESA_ID))
        return;
    if (Fechada())
        throw EValidationError(u"Não é possível trocar a empresa de vendas fechadas."_s);
    const QString vinculadas = u"Não é possível trocar a empresa em vendas com contas a pagar ou receber vinculadas."_s;
    if (variasVendas()) {
        // Only the items of this sale's lines: the others are other sales' (a new sale has none).
        const auto gerado = [](TClientDataSet& c) { return !c.FieldByName(u"FINANCEIRO_ID"_s).IsNull(); };
        paraCadaItemDaVenda(*FItensCliente->cds, FItensClientePorLinha, [&](TClientDataSet& c, bool&) {
            if (gerado(c) && !c.FieldByName(u"FINANCEIRO_CANCELADO"_s).AsBoolean())
                throw EValidationError(vinculadas);
        });
        if (!FItensFornecedor->cds->Active() || FItensFornecedor->cds->IsEmpty())
            return;
        // Asked once and only after items were found, so a sale without supplier items does not
        // need the hook.
        const bool automatica = FItensFornecedor->FaturaFornecedorAutomatica();
        paraCadaItemDaVenda(*FItensFornecedor->cds, FItensFornecedorPorLinha, [&](TClientDataSet& c, bool&) {
            if (automatica && c.FieldByName(u"FINANCEIRO_LIQUIDADO"_s).AsBoolean())
                throw EValidationError(u"Não é possível trocar a empresa em vendas com fatura liquidada."_s);
            if (!automatica && gerado(c))
                throw EValidationError(vinculadas);
        });
        return;
    }
    // With a single sale every loaded item belongs to it, so the item modules are walked directly
    // and their own tests can be used.
    if (FItensCliente->cds->Active())
        TDataSetHelper::ForEachSemFiltro(*FItensCliente->cds, [&] {
            if (FItensCliente->LancamentoGerado() && !FItensCliente->FINANCEIRO_CANCELADO->AsBoolean())
                throw EValidationError(vinculadas);
        });
    if (!FItensFornecedor->cds->Active() || FItensFornecedor->cds->IsEmpty())
        return;
    const bool automatica = FItensFornecedor->FaturaFornecedorAutomatica();
    TDataSetHelper::ForEachSemFiltro(*FItensFornecedor->cds, [&] {
        if (automatica && FItensFornecedor->LancamentoLiquidado())
            throw EValidationError(u"Não é possível trocar a empresa em vendas com fatura liquidada."_s);
        if (!automatica && FItensFornecedor->LancamentoGerado())
            throw EValidationError(vinculadas);
    });
}

// Refuses a new payer while payments are linked. The search runs through one of two ways, by the
// sale's lines or over all items, and both end in the same flag.
void TDmBaseVendaClient::validarTrocaPagante()
{
    if (!TFieldHelper::AlteradoOuPreenchido(*PAGANTE_ID) || !FItensCliente->cds->Active())
        return;
    // Cancelled entries and items of type SAL do not count as payments, so a sale holding only
    // those can still change its payer.
    const auto pago = [](TClientDataSet& c) {
        return !c.FieldByName(u"FINANCEIRO_CANCELADO"_s).AsBoolean() && c.FieldByName(u"TIPO"_s).AsString() != u"SAL"_s;
    };
    bool pagamentos = false;
    if (variasVendas()) {
        // Only this sale's items: the statement imports hold several sales in one module (then the
        // lines shown are the current sale's).
        paraCadaItemDaVenda(*FItensCliente->cds, FItensClientePorLinha,
                            [&](TClientDataSet& c, bool& parar) { pagamentos = parar = pago(c); });
    } else {
        // On a clone: moving the items' own cursor would filter their details at every record.
        TClientDataSet itens;
        itens.CloneCursor(*FItensCliente->cds, true);
        for (itens.First(); !pagamentos && !itens.Eof(); itens.Next())
            pagamentos = pago(itens);
    }
    if (pagamentos)
        throw EValidationError(u"Não é possível alterar o pagante após vincular pagamentos.|"
                               "Antes de alterar o pagante desta venda, é necessário remover todas as formas de pagamento."_s);
}

// Reacts to two states. A deleted sale loads its lines if needed, loses its payments and has its
// balance items rebuilt; an open one recalculates its lines. Closing changes nothing here.
void TDmBaseVendaClient::situacaoAlterada()
{
    if (Excluida()) {
        // Deleted from the sales list only the header was read (or the lines of another sale):
        // the payments to remove hang from the lines. Their changes are saved with the sale; the
        // lines are closed again once it is saved.
        bool linhasDaVenda = false;
        // Loaded lines are not enough, as they may be another sale's: one line with this sale's id
        // settles it and ends the search.
        if (cdsVendasProdutos->Active()) {
            const QString venda = ID->AsString();
            TDataSetHelper::ForEachSemFiltro(*cdsVendasProdutos, [&](bool& parar) {
                linhasDaVenda = parar = VP_VENDAS_ID->AsString() == venda;
            });
        }
        // Fetching is limited to a header in edit. The items are fetched with the lines, since the
        // removal of payments below works on them.
        if (!linhasDaVenda && cdsVendas->State() == TDataSetState::dsEdit) {
            cdsVendas->FetchDetail(cdsVendasProdutos);
            cdsVendasProdutos->FetchAllDetails({FItensCliente->cds, FItensFornecedor->cds}, true);
            AtualizarFinanceiroCliente();
            FFecharLinhasAposGravar = true;
        }
        // Has to come before the balance update below, which would otherwise still find the
        // payments in place.
        if (auto financeiro = regrasVendaFinanceiro())
            financeiro->RemoverPagamentosCliente(*this);
        if (!cdsVendasProdutos->Active())
            return;
        // The payments are gone: each line's balance item owes again what its payments covered.
        const bool permitia = cdsVendas->PermitirAlterarRegistroExcluido;
        // The header is already marked deleted while its lines are still being changed, so the
        // block on deleted records is lifted. The earlier value is put back on both ways out
        // rather than a fixed false, since a caller may have lifted it already.
        cdsVendas->PermitirAlterarRegistroExcluido = true;
        try {
            forEachLinhaDaVenda([this] {
                if (!IsProdutoExcluido())
                    AtualizarItemSaldoCliente();
            });
        } catch (...) {
            cdsVendas->PermitirAlterarRegistroExcluido = permitia;
            throw;
        }
        cdsVendas->PermitirAlterarRegistroExcluido = permitia;
        return;
    }
    // From here on only a sale that has become open continues.
    if (!Aberta() || !cdsVendasProdutos->Active())
        return;
    forEachLinhaDaVenda([this] {
        if (IsProdutoCancelado())
            return;
        // The mark is posted before FecharProdutoAtual runs, so that method finds it on the line.
        // Cancelled lines keep what they have.
        TDataSetHelper::ExecutarSemEventosPost(*cdsVendasProdutos, [this] {
            cdsVendasProdutos->Edit();
            TDataSetHelper::DefinirValorSemEventos({&vp("TAXA_CC_ALTERADA_PELO_USUARIO")}, true);
            cdsVendasProdutos->Post();
        });
        FecharProdutoAtual();
    });
}

// When the header edit is cancelled, the details must not keep their changes: lines, passengers,
// customer and supplier items. A closed dataset is skipped.
void TDmBaseVendaClient::cancelarDetalhes()
{
    for (TQueryDataSet* ds : {cdsVendasProdutos, FProduto->FPassageiro->cds, FItensCliente->cds, FItensFornecedor->cds})
        if (ds->Active()) {
            // Cancel first leaves a record still being typed, then CancelUpdates drops those
            // posted but not yet applied.
            ds->Cancel();
            ds->CancelUpdates();
        }
}

// --- lines --------------------------------------------------------------------------------------

void TDmBaseVendaClient::configurarRegrasProdutos()
{
    // Checked before the insert, so a refusal leaves no unfinished line behind.
    cdsVendasProdutos->BeforeInsert = [this](TDataSet&) {
        if (!Aberta())
            throw EValidationError(u"Só é possível adicionar produtos em vendas abertas."_s);
    };
    // The value rules wrap the defaults: keep their wrapper, change what it runs.
    cdsVendasProdutos->BeforePost = [this](TDataSet&) { produtoAntesGravar(); };
    cdsVendasProdutos->AfterPost = [this](TDataSet&) {
        if (cdsVendasProdutos->FilterDetails())
            cdsVendasProdutos->setFilterDetails(true);
        // Only lines with pending changes touch the sale. The totals are updated first, then the
        // posted line is closed.
        if (cdsVendasProdutos->ChangeCount() > 0) {
            AtualizarValoresVenda();
            FecharProdutoAtual();
        }
    };

    // Starts the chain of line choices: product, then supply, then representation. Each level
    // clears the one below when it changes, so no supplier of an earlier product stays on the
    // line.
    vp("PRODUTO_ID").OnChange = [this](TField& f) {
        vp("FORNECIMENTO_ID").setValue(QVariant());
        if (f.IsNull())
            return;
        if (TDmProduto* produtos = LookupRegistrado<TDmProduto>()) {
            if (!produtos->cdsProduto->Active())
                produtos->OpenLookups();
            // A lookup of two fields answers with a list in the order asked, description then
            // name. Anything else means the product was not found, and the texts already on the
            // line stay.
            const QVariant v = produtos->cdsProduto->Lookup(u"ID"_s, f.AsString(), u"DESCRICAO;NOME"_s);
            if (v.userType() == QMetaType::QVariantList) {
                const QVariantList valores = v.toList();
                vp("DESCRICAO").setValue(valores.value(0));
                vp("PRODUTO").setValue(valores.value(1));
            }
        }
    };
    // Clears the representation, then takes name, person and commissions from the chosen supply.
    // An import stops after the values are updated.
    vp("FORNECIMENTO_ID").OnChange = [this](TField& f) {
        vp("REPRESENTACAO_ID").setValue(QVariant());
        if (f.IsNull()) {
            vp("FORNECEDOR").setValue(QVariant());
            return;
        }
        AtualizarValoresProduto();
        if (Importando())
            return;
        TDmProduto* produtos = LookupRegistrado<TDmProduto>();
        if (!produtos)
            return;
        TDmFornecedorClient& fornecedor = *produtos->Fornecedor();
        if (!fornecedor.cdsFornecedor->Active() ||
            !fornecedor.cdsFornecedor->Locate(u"FORNECIMENTO_ID"_s, f.AsString()))
            return;
        // A lookup changed in memory keeps what it holds: a fetch would discard it.
        if (fornecedor.cdsFornecedor->ChangeCount() == 0)
            fornecedor.cdsFornecedor->FetchAllDetails(false);
        // Follows the Locate above, with the supplier cursor already on the chosen supply and its
        // details loaded.
        LerComissoesDoFornecedor();
        vp("FORNECEDOR").setAsString(fornecedor.NOME->AsString());
        // Set without events because FORNECEDOR_ID has a handler of its own that would search for
        // a supply again and write back to FORNECIMENTO_ID.
        TDataSetHelper::DefinirValorSemEventos({&vp("FORNECEDOR_ID")}, fornecedor.FORNECEDOR_ID->AsString());
    };
    // A person typed as supplier or representative chooses the line's supply or representation.
    const auto porPessoa = [this](TNomeCampo Alvo, std::function<QString(TDmFornecedorClient&, const QString&)> Buscar) {
        // The target and the search are captured by value: the handler runs long after porPessoa
        // has returned. An unknown person yields an empty id and leaves the current choice
        // untouched.
        return [this, Alvo, Buscar](TField& f) {
            TDmProduto* produtos = LookupRegistrado<TDmProduto>();
            if (f.AsString().trimmed().isEmpty() || !produtos)
                return;
            if (const QString id = Buscar(*produtos->Fornecedor(), f.AsString()); !id.isEmpty())
                vp(Alvo).setAsString(id);
        };
    };
    vp("FORNECEDOR_ID").OnChange = porPessoa("FORNECIMENTO_ID", [](TDmFornecedorClient& F, const QString& Pessoa) {
        return F.cdsFornecedor->Active() ? F.FornecimentoIDPorPessoa(Pessoa) : QString();
    });
    vp("REPRESENTANTE_ID").OnChange = porPessoa("REPRESENTACAO_ID", [](TDmFornecedorClient& F, const QString& Pessoa) {
        TDmRepresentanteClient& r = *F.Representante();
        return r.cdsRepresentante->Active() ? r.RepresentacaoIDPorPessoa(Pessoa) : QString();
    });
    vp("REPRESENTACAO_ID").OnChange = [this](TField& f) {
        TDmProduto* produtos = LookupRegistrado<TDmProduto>();
        if (f.IsNull()) {
            vp("REPRESENTANTE_ID").setValue(QVariant());
            vp("REPRESENTANTE").setValue(QVariant());
            // With the representative gone, the commissions are read from the supplier again,
            // provided the line still has a supply that can be found.
            if (produtos && !vp("FORNECIMENTO_ID").IsNull() && !Importando() &&
                produtos->Fornecedor()->cdsFornecedor->Active() &&
                produtos->Fornecedor()->cdsFornecedor->Locate(u"FORNECIMENTO_ID"_s, vp("FORNECIMENTO_ID").AsString()))
                LerComissoesDoFornecedor();
            return;
        }
        if (!produtos)
            return;
        TDmRepresentanteClient& representante = *produtos->Fornecedor()->Representante();
        if (!representante.cdsRepresentante->Active() ||
            !representante.cdsRepresentante->Locate(u"REPRESENTACAO_ID"_s, f.AsString()))
            return;
        LerComissoesDoRepresentante();
        vp("REPRESENTANTE").setAsString(representante.NOME->AsString());
        // Without events, as the handler of REPRESENTANTE_ID would set the representation again.
        TDataSetHelper::DefinirValorSemEventos({&vp("REPRESENTANTE_ID")}, representante.REPRESENTANTE_ID->AsString());
    };
    vp("CODIGO_CIA_AEREA").OnChange = [this](TField& f) {
        if (f.AsString().trimmed().isEmpty())
            return;
        TDmProduto* produtos = LookupRegistrado<TDmProduto>();
        // A known airline code chooses the supply, whose own handler then fills in the supplier.
        // An unknown code changes nothing.
        if (produtos && produtos->Fornecedor()->cdsFornecedor->Active() &&
            produtos->Fornecedor()->LocalizarPorCodigoCiaAerea(f.AsString()))
            vp("FORNECIMENTO_ID").setAsString(produtos->Fornecedor()->FORNECIMENTO_ID->AsString());
    };
    vp("NOME_PACOTE").OnChange = [this](TField& f) {
        // A description already typed is never replaced by the package's services.
        if (!vp("DESCRICAO").AsString().isEmpty() || f.AsString().isEmpty())
            return;
        if (TDmPacote* pacotes = LookupRegistrado<TDmPacote>()) {
            const QString servicos = pacotes->ObterServicosInclusos(f.AsString());
            if (!servicos.isEmpty())
                vp("DESCRICAO").setAsString(servicos);
        }
    };
    const auto periodo = [this](TField&) {
        if (!tipoProdutoE("DH"_L1) && !tipoProdutoE("LV"_L1))
            return;
        // Only the types DH and LV count days. 10 May to 13 May gives 3 and the same day gives 0;
        // with either date missing the field is null, not zero.
        if (VP_DATA_INICIO->IsNull() || VP_DATA_FIM->IsNull())
            vp("DIARIAS").setValue(QVariant());
        else
            vp("DIARIAS").setAsInteger(int(VP_DATA_INICIO->AsDate().daysTo(VP_DATA_FIM->AsDate())));
    };
    VP_DATA_INICIO->OnChange = periodo;
    VP_DATA_FIM->OnChange = periodo;
    const auto meiaNoite = [](TField& f) {
        // Midnight stands for no time given, so it is stored as null. Setting it without events
        // keeps this handler from being called again by its own change.
        if (!f.IsNull() && f.AsTime() == QTime(0, 0))
            TDataSetHelper::DefinirValorSemEventos({&f}, QVariant());
    };
    VP_HORA_INICIO->OnChange = meiaNoite;
    VP_HORA_FIM->OnChange = meiaNoite;
}

void TDmBaseVendaClient::novoProdutoPadroes()
{
    TQueryDataSet& p = *cdsVendasProdutos;
    TDataSetHelper::DefinirValorSemEventos({&vp("MOEDA_ORIGEM"), &vp("MOEDA_VENDA")},
                                           QString::fromLatin1(VendaConsts::MoedaPadrao));
    TDataSetHelper::DefinirValorSemEventos({&vp("QUANTIDADE")}, 1);
    // Matches the equal currencies set above: produtoAntesGravar refuses any rate but 1 when both
    // are the same.
    TDataSetHelper::DefinirValorSemEventos({&vp("CAMBIO_OPERADORA"), &vp("ULTIMO_CAMBIO_OPERADORA")}, u"1"_s);
    // The fixed decimal fields take their zero as text and the money fields as Currency, so each
    // gets a value of its own kind.
    for (TField* f : regrasCampos(p, ProdutoZerados))
        TDataSetHelper::DefinirValorSemEventos({f}, f->DataType() == TFieldType::ftFMTBcd ? QVariant(u"0"_s)
                                                                                         : QVariant::fromValue(Currency()));
    TDataSetHelper::DefinirValorSemEventos({&vp("OVER_SOBRE"), &vp("OVER_SOBRE_INTERMEDIARIO")}, u"100"_s);
    TDataSetHelper::DefinirValorSemEventos({VP_STATUS}, VendaConsts::StatusProdutoAtivo);
    // The issue date follows the sale's date; today's local date is used only when the sale has
    // none.
    TDataSetHelper::DefinirValorSemEventos({&vp("DATA_EMISSAO")},
                                           DATA_VENDA->IsNull() ? QVariant(QDate::currentDate()) : DATA_VENDA->Value());
    TDataSetHelper::DefinirValorSemEventos({&vp("CALCULAR_COMISSAO")}, true);
    TDataSetHelper::DefinirValorSemEventos({&vp("EXCLUIR_SALDO_FORNECEDOR"), &vp("PASSAGEIRO_CANCELADO")}, false);
    TDataSetHelper::DefinirValorSemEventos({&vp("IMPORTADO_CVC")}, Importando());
    // Required flags the server keeps: the line starts without passengers until a product says so.
    TDataSetHelper::DefinirValorSemEventos({&vp("PASSAGEIROS")}, u"0"_s);
}

// Runs when the supply or the representation of a line changed. It notes who held the line before,
// refuses the change if the supplier's entries no longer allow it, and otherwise lets the payment
// data follow the new person.
void TDmBaseVendaClient::validarFornecedorItens()
{
    TField& fornecimento = vp("FORNECIMENTO_ID");
    TField& representacao = vp("REPRESENTACAO_ID");
    const bool fornecimentoMudou = TFieldHelper::AlteradoOuPreenchido(fornecimento);
    const bool representacaoMudou = TFieldHelper::AlteradoOuPreenchido(representacao);
    if (!fornecimentoMudou && !representacaoMudou)
        return;
    const bool inserindo = cdsVendasProdutos->State() == TDataSetState::dsInsert;
    const auto antigo = [inserindo](const TField& f) { return inserindo ? QString() : f.OldValue().value.toString(); };
    if (fornecimentoMudou)
        FFornecedorIDAnterior = antigo(vp("FORNECEDOR_ID"));
    else
        FFornecedorIDAnterior = (inserindo || TFieldHelper::ValorAnteriorVazio(representacao)) ? antigo(vp("FORNECEDOR_ID"))
                                                                                            : antigo(vp("REPRESENTANTE_ID"));
    if (FItensFornecedor->cds->Active() && !FItensFornecedor->cds->IsEmpty()) {
        const bool automatica = FItensFornecedor->FaturaFornecedorAutomatica();
        try {
            TDataSetHelper::ForEach(*FItensFornecedor->cds, [&] {
                // With automatic invoices the supplier is fixed once an invoice is settled;
                // without them, as soon as an entry is generated.
                if (automatica && FItensFornecedor->LancamentoLiquidado())
                    throw EValidationError(
                        u"Não é possível alterar o fornecedor/representante de itens de faturas liquidadas."_s);
                if (!automatica && FItensFornecedor->LancamentoGerado())
                    throw EValidationError(u"Não é possível alterar o fornecedor ou representante após gerar faturas."_s);
            });
        } catch (...) {
            // A refused change must not leave an earlier supplier noted for a later step.
            FFornecedorIDAnterior.clear();
            throw;
        }
        // Items paid straight to the supplier follow the new person.
        AtualizarPessoaDadosPagamento();
    }
}

// The checks before a line is posted. Derived values come first so they are part of what is
// compared, then come permissions, supplier, passenger, exchange rate and fee rules. A throw keeps
// the line in edit.
void TDmBaseVendaClient::produtoAntesGravar()
{
    TQueryDataSet& p = *cdsVendasProdutos;
    TDmPassageiroVenda& passageiros = *FProduto->FPassageiro;
    // Comes before the test for changes, because passengers live in their own dataset and may be
    // wrong while the line itself is untouched.
    if (passageiros.cds->Active())
        passageiros.ValidarPassageirosSemPessoa();
    if (!p.Modified())
        return;
    AtualizarValorReceitasProduto();
    TDataSetHelper::DefinirValorSemEventos({&vp("FATURAMENTO")}, QVariant::fromValue(CalcularFaturamentoProduto()));
    CarregarDadosOperacaoPropria();
    // A caller that sets PermitirAlterarProduto can change lines of a closed sale without the
    // permission.
    if (Fechada() && !PermitirAlterarProduto)
        CheckPermissaoAlterarProdutoVendaFechada();
    if (!FMarcasRegras)
        FMarcasRegras = std::make_shared<TMarcasRegras>();
    const std::vector<uint8_t>& marcas =
        TMarcasRegras::Obter(FMarcasRegras->Linha, p,
                             {{ProdutoDescritivos, TMarcasRegras::Descritivo}, {ProdutoComissoes, TMarcasRegras::Comissao}});
    // Descriptive fields such as dates or DESCRICAO can still change on a cancelled or deleted
    // line; other fields cannot.
    if (regrasAlteradoAlemDe(p, marcas, TMarcasRegras::Descritivo)) {
        // The post that changes the status itself is let through, otherwise no line could be
        // cancelled, deleted or restored.
        if (!TFieldHelper::AlteradoOuPreenchido(*VP_STATUS)) {
            if (IsProdutoCancelado())
                throw EValidationError(u"Não é possível alterar produtos %1."_s.arg(u"cancelados"_s));
            if (IsProdutoExcluido())
                throw EValidationError(u"Não é possível alterar produtos %1."_s.arg(u"excluídos"_s));
        }
        validarFornecedorItens();
    }
    // Set anew at each changed line's post, so it tells about this post only: supply,
    // representation or TAXA_RAV changed, or filled on a new line.
    FDeveCalcularTaxas = TFieldHelper::AlteradoOuPreenchido(vp("FORNECIMENTO_ID")) ||
                         TFieldHelper::AlteradoOuPreenchido(vp("REPRESENTACAO_ID")) ||
                         TFieldHelper::AlteradoOuPreenchido(vp("TAXA_RAV"));
    if (TDmProduto* produtos = LookupRegistrado<TDmProduto>()) {
        if (!produtos->cdsProduto->Active())
            produtos->OpenLookups();
        const bool exigePassageiro =
            produtos->cdsProduto->Lookup(u"ID"_s, vp("PRODUTO_ID").AsString(), u"PASSAGEIROS"_s).toString() == u"1"_s;
        // Passengers that are not loaded count as none, so a product that requires them is refused
        // unless their dataset is open and has a record. Without a product lookup the rule is not
        // applied.
        bool semPassageiro = true;
        if (passageiros.cds->Active())
            semPassageiro = passageiros.cds->IsEmpty();
        if (exigePassageiro && semPassageiro)
            throw EValidationError(u"Passageiro é obrigatório para este produto."_s);
    }
    // Both sides are brought to the same number of decimal places before comparing. With equal
    // currencies a rate of 1 passes and 1.05 is refused.
    if (vp("MOEDA_ORIGEM").AsString() == vp("MOEDA_VENDA").AsString() &&
        !(TVendaHelper::Decimal(vp("CAMBIO_OPERADORA"), TVendaHelper::CasasCambio) ==
          TDecimalFixo(1, 0).comCasas(TVendaHelper::CasasCambio)))
        throw EValidationError(u"Câmbio não pode ser modificado para moedas iguais."_s);
    // A line whose only changes are commission fields or the two ADICIONAL fields does not go
    // through the edit check, so commissions can be adjusted without its permissions.
    if (regrasAlteradoAlemDe(p, marcas, TMarcasRegras::Comissao))
        ValidarEdicaoProduto();
    if (p.State() == TDataSetState::dsInsert) {
        const QString tipo = TipoProduto();
        QString descricao = vp("PRODUTO").AsString();
        if (tipo == QLatin1String(RegrasTipoOP))
            descricao = u"Operação Própria"_s;
        else if (tipo == u"OU"_s)
            descricao = u"Outros"_s;
        const QVariant detalhe = tipo == QLatin1String(RegrasTipoOP) ? QVariant() : QVariant(RepresentanteOuFornecedor());
        GetAnalytics().TrackEvent(u"Produto Adicionado na Venda"_s, descricao, 1, detalhe);
    }
    // Ship, package and cabin names typed on the line are passed to their lookups. An import
    // leaves the lookups as they are.
    if (!Importando()) {
        if (TDmNavio* navios = LookupRegistrado<TDmNavio>(); navios && !vp("NOME_NAVIO").AsString().isEmpty())
            navios->Adicionar(vp("NOME_NAVIO").AsString());
        if (TDmPacote* pacotes = LookupRegistrado<TDmPacote>(); pacotes && !vp("NOME_PACOTE").AsString().isEmpty())
            pacotes->Adicionar(vp("NOME_PACOTE").AsString());
        if (TDmCabine* cabines = LookupRegistrado<TDmCabine>(); cabines && !vp("TIPO_CABINE").AsString().isEmpty())
            cabines->Adicionar(vp("TIPO_CABINE").AsString());
    }
    ValidarTaxasCC();
}

void TDmBaseVendaClient::ValidarTaxasCC()
{
    // Each card part may equal its fee but not exceed it: with a fee of 50.00, 50.00 passes and
    // 50.01 is refused.
    if (vp("TAXA_CC_RAV").AsCurrency() > vp("TAXA_RAV").AsCurrency())
        throw EValidationError(u"A taxa CC RAV não pode ser maior que a taxa RAV."_s);
    if (vp("TAXA_CC_DU").AsCurrency() > vp("TAXA_DU").AsCurrency())
        throw EValidationError(u"A taxa CC DU não pode ser maior que a taxa DU."_s);
}

void TDmBaseVendaClient::CheckPermissaoAlterarProdutoVendaFechada()
{
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoAlterarProdutoVendaFechada), EMPRESA_ID->AsString());
}

// Copies an own operation from the line to the header, so that the sale and its line name the same
// one. Lines of other types return at once.
void TDmBaseVendaClient::CarregarDadosOperacaoPropria()
{
    if (!IsProdutoAtualOperacaoPropria())
        return;
    const bool inserindo = cdsVendasProdutos->State() == TDataSetState::dsInsert;
    const bool eraAtivo = !inserindo && vp("STATUS").OldValue().value.toInt() == VendaConsts::StatusProdutoAtivo;
    // Taken out during the write, since it would refuse a change of operation when such a line
    // exists, and put back on both ways out.
    const auto validar = std::move(OPERACAO_PROPRIA_ID->OnValidate);
    try {
        // The header is left in edit, as nothing here posts it.
        if (!regrasEditando(*cdsVendas))
            cdsVendas->Edit();
        if (IsProdutoExcluido()) {
            // Only the post that turns an active line into a deleted one clears the header. A line
            // deleted earlier must not wipe an operation that another line has set since.
            if (eraAtivo) {
                OPERACAO_PROPRIA_ID->setValue(QVariant());
                OPERACAO_PROPRIA_NOME->setValue(QVariant());
            }
        } else {
            OPERACAO_PROPRIA_ID->setAsString(vp("PRODUTO_ID").AsString());
            OPERACAO_PROPRIA_NOME->setAsString(vp("PRODUTO").AsString());
            registrarEventoOperacaoPropria(u"Produto adicionado"_s);
        }
    } catch (...) {
        OPERACAO_PROPRIA_ID->OnValidate = validar;
        throw;
    }
    OPERACAO_PROPRIA_ID->OnValidate = validar;
}

// Judges the product on which the lookup stands, so the caller must have located ProdutoID first,
// as AdicionarProduto does. A sale takes one own operation at most, and it must be the one already
// chosen on the header, if any.
void TDmBaseVendaClient::ValidarAdicaoOperacaoPropria(const QString& ProdutoID)
{
    TDmProduto* produtos = ProdutoLookup();
    if (!produtos->IsOperacaoPropria())
        return;
    if (ExisteProdutoOperacaoPropria())
        throw EValidationError(u"Não é possível adicionar mais de uma operação própria na venda."_s);
    if (IsVendaOperacaoPropria() && OperacaoPropriaID() != ProdutoID)
        throw EValidationError(u"Não é possível adicionar um produto de uma operação diferente da selecionada na venda."_s);
}

// Appends a line for the product and leaves it in insert for the user to complete. Product data
// are looked up and checked first.
void TDmBaseVendaClient::AdicionarProduto(const QString& ProdutoID)
{
    TDmProduto* produtos = ProdutoLookup();
    if (!produtos->cdsProduto->Active())
        produtos->OpenLookups();
    if (!produtos->cdsProduto->Locate(u"ID"_s, ProdutoID))
        throw EValidationError(u"Produto não encontrado."_s);
    // Before the Append, so a refused operation leaves no empty line behind.
    ValidarAdicaoOperacaoPropria(ProdutoID);
    // Read while the lookup still stands on the product just found.
    const QString tipo = produtos->TIPO->AsString();
    const QString exigePassageiros = produtos->PASSAGEIROS->AsString();
    cdsVendasProdutos->Append();
    // Set first of the three: its handler clears the supply and fills in name and description.
    vp("PRODUTO_ID").setAsString(ProdutoID);
    vp("TIPO").setAsString(tipo);
    vp("PASSAGEIROS").setAsString(exigePassageiros);
    if (Importando())
        return;
    // The company step that follows searches the product's suppliers, so they have to be loaded by
    // now.
    FetchDetailsLookupProduto();
    AdicionarEmpresaComoFornecedor();
}

// Loads the details of the line's product and, where a supply is chosen, those of the supplier. A
// product or supply missing from the lookup is passed over without an error.
void TDmBaseVendaClient::FetchDetailsLookupProduto()
{
    TDmProduto* produtos = ProdutoLookup();
    if (!produtos->cdsProduto->Active())
        produtos->OpenLookups();
    if (!produtos->cdsProduto->Locate(u"ID"_s, vp("PRODUTO_ID").AsString()))
        return;
    produtos->cdsProduto->FetchAllDetails(false);
    if (vp("FORNECIMENTO_ID").IsNull())
        return;
    TDmFornecedorClient& fornecedor = *produtos->Fornecedor();
    if (fornecedor.cdsFornecedor->Active() && fornecedor.cdsFornecedor->Locate(u"FORNECIMENTO_ID"_s,
                                                                              vp("FORNECIMENTO_ID").AsString()))
        fornecedor.cdsFornecedor->FetchAllDetails(false);
}

// For an own operation the sale's company is also the supplier. It expects the lookup to be on the
// line's product with its suppliers loaded, and does nothing for other products or without a
// company.
void TDmBaseVendaClient::AdicionarEmpresaComoFornecedor()
{
    TDmProduto* produtos = ProdutoLookup();
    if (!produtos->IsOperacaoPropria() || EMPRESA_ID->IsNull())
        return;
    TDmFornecedorClient& fornecedor = *produtos->Fornecedor();
    const QString empresa = EMPRESA_ID->AsString();
    QString fornecimento = fornecedor.FornecimentoIDPorPessoa(empresa);
    if (fornecimento.isEmpty()) {
        // The company becomes a supplier of its own operation, saved at once.
        fornecimento = fornecedor.Adicionar(empresa, QString());
        fornecedor.cdsFornecedor->ApplyUpdates(0);
        // Refreshing brings in the new supply but may move the cursor, so the product is located
        // and its details loaded again. The handler of FORNECIMENTO_ID, fired below, needs to find
        // the supply there.
        produtos->cdsProduto->Refresh();
        produtos->cdsProduto->Locate(u"ID"_s, vp("PRODUTO_ID").AsString());
        produtos->cdsProduto->FetchAllDetails(false);
    }
    vp("FORNECIMENTO_ID").setAsString(fornecimento);
}

// --- documents ----------------------------------------------------------------------------------

bool TDmBaseVendaClient::DocumentoDuplicado(const QString& Documento)
{
    // A line without a document is never a duplicate, and no query is made for it.
    if (Documento.isEmpty())
        return false;
    return FDocumentoDuplicado->Consultar(VP_VENDAS_PRODUTOS_ID->AsString(), vp("PRODUTO_ID").AsString(), Documento,
                                          vp("FORNECIMENTO_ID").AsString());
}

// --- saving -------------------------------------------------------------------------------------

void TDmBaseVendaClient::ValidarVendaComProdutoAdicionado()
{
    // Lines that are not open prove nothing about the sale, so only an open and empty dataset is
    // refused.
    if (cdsVendasProdutos->Active() && cdsVendasProdutos->IsEmpty())
        throw EValidationError(u"Adicione ao menos um produto."_s);
}

// Applies only when a new sale is among those to be saved; saving changes to existing ones returns
// early. The payer check also needs the parameter ValidarPagante to be present and true, and an
// import skips it.
void TDmBaseVendaClient::ValidarGravacaoVenda()
{
    bool nova = false;
    TDataSetHelper::ForEachSemFiltro(*cdsVendas, [&](bool& parar) {
        nova = cdsVendas->UpdateStatus() == TUpdateStatus::usInserted;
        // One inserted header is enough, so the walk ends there.
        parar = nova;
    });
    if (!nova)
        return;
    if (!Importando() && GetParamManager().HasParam(u"ValidarPagante"_s) &&
        GetParamManager().GetParamValue(u"ValidarPagante"_s).toBool()) {
        TValidacaoPaganteVenda validacao;
        validacao.Validar(PAGANTE_ID->AsString());
    }
    const QString empresa = EMPRESA_ID->AsString();
    TIntegradorAnalytics& analytics = TIntegradorAnalytics::Instance();
    analytics.RegistrarEventoContadorUsuarioEmpresa(empresa, TEventosAnalytics::vendas_cadastradas, 1);
    analytics.RegistrarEventoEmpresa(TEventosAnalytics::ultima_venda_at, QDateTime::currentDateTime(), empresa);
}

int TDmBaseVendaClient::AplicarAlteracoes()
{
    try {
        // Zero means that no error is tolerated when the changes are applied.
        return cdsVendas->ApplyUpdates(0);
    } catch (const Exception& e) {
        // Only errors whose text carries this mark are taken as a conflict with another user's
        // change and reworded. Others go on unchanged, so their cause is not hidden.
        if (!e.message().contains(u"Integridade:"_s))
            throw;
        throw EValidationError(u"Não foi possível gravar suas alterações.\r\n\r\n"
                               "Os dados foram modificados por outro usuário enquanto você estava visualizando.\r\n"
                               "Reabra a tela da venda antes de continuar."_s);
    }
}

// --- search conditions --------------------------------------------------------------------------

void TDmBaseVendaClient::AdicionarCondicaoFiltrarPorProduto(const QString& ProdutoID)
{
    // V is the alias the list's query must give to the sales. EXISTS keeps a sale with two
    // matching lines to a single row. The id goes through regrasIdCondicao before it enters the
    // text.
    cdsVendas->AddCondition(u"EXISTS (SELECT 1 FROM VENDAS_PRODUTOS VP WHERE VP.VENDAS_ID = V.ID AND VP.STATUS <> 2 "
                            "AND VP.PRODUTO_ID = %1)"_s.arg(regrasIdCondicao(ProdutoID)));
}

void TDmBaseVendaClient::AdicionarCondicaoFiltrarPorFornecedorRepresentante(const QString& FornecedorRepresentanteID)
{
    // Checked before the group is opened, so a bad id throws without having touched the
    // conditions. A sale then matches through either its supplier or its representative.
    const QString id = regrasIdCondicao(FornecedorRepresentanteID);
    regrasGrupoOU(*cdsVendas, [&] {
        cdsVendas->AddCondition(u"EXISTS(SELECT 1 FROM VENDAS_PRODUTOS VP JOIN FORNECIMENTO F ON F.FORNECIMENTO_ID = "
                                "VP.FORNECIMENTO_ID WHERE VP.VENDAS_ID = V.ID AND F.FORNECEDOR_ID = %1)"_s.arg(id));
        cdsVendas->AddCondition(u"EXISTS(SELECT 1 FROM VENDAS_PRODUTOS VP JOIN REPRESENTACAO R ON R.REPRESENTACAO_ID = "
                                "VP.REPRESENTACAO_ID WHERE VP.VENDAS_ID = V.ID AND R.REPRESENTANTE_ID = %1)"_s.arg(id));
    });
}

void TDmBaseVendaClient::AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(const QString& VendedorID,
                                                                                 const QString& IntermediarioID)
{
    // Passes the list's own dataset and permissions to the general form below.
    AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(*cdsVendas, *Autorizacao(), VendedorID, IntermediarioID);
}

void TDmBaseVendaClient::AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(TQueryDataSet& DataSet,
                                                                                 IAutorizacao& Autorizacao,
                                                                                 const QString& VendedorID,
                                                                                 const QString& IntermediarioID)
{
    // Whoever may see other people's sales gets no condition, unless a salesperson was asked for.
    // With both ids given, the salesperson alone is used; the intermediary counts only when the
    // first is empty.
    if (Autorizacao.HasPermission(QString::fromLatin1(PermissaoConsultarVendasOutrosVendedores), QString()) &&
        VendedorID.isEmpty())
        return;
    regrasGrupoOU(DataSet, [&] {
        if (!VendedorID.isEmpty())
            DataSet.AddCondition(u"V.VENDEDOR_ID = %1"_s.arg(regrasIdCondicao(VendedorID)));
        else if (!IntermediarioID.isEmpty())
            DataSet.AddCondition(u"V.INTERMEDIARIO_ID = %1"_s.arg(regrasIdCondicao(IntermediarioID)));
    });
}

void TDmBaseVendaClient::FiltrarProdutosAtivos()
{
    // A module opened from the sales list holds the lines of every sale listed: the sale's own
    // key stays in the filter.
    cdsVendasProdutos->setFilter(u"("_s + TQueryDataSet::FiltroChave(*VP_VENDAS_ID, ID->AsString()) +
                                 u") and (STATUS <> 2)"_s);
    // Turned on after the text is set, so switching it on cannot apply an earlier filter text.
    cdsVendasProdutos->setFiltered(true);
}

// --- commissions --------------------------------------------------------------------------------

void TDmBaseVendaClient::AdicionarComissao(const QString& FuncaoID, const QString& PessoaID)
{
    // The reverse of the rule for lines: commissions are added only once the sale is closed.
    if (!Fechada())
        throw EValidationError(u"Só é possível adicionar valores de comissão em vendas fechadas!"_s);
    AbrirComissoes();
    TDmComissoesVendas& c = *FComissao;
    // The record stays in insert, as nothing here posts it; its remaining values are still to be
    // filled in.
    c.cdsVendasComissao->Append();
    c.EMPRESA_ID->setAsString(EMPRESA_ID->AsString());
    if (!FuncaoID.isEmpty()) {
        c.cdsVendasComissao->FieldByName(u"FUNCAO_PESSOA_ID"_s).setAsString(FuncaoID);
        // Ids may come in capitals, and the constants are in lower case. A function other than
        // these two is stored without a description.
        const QString funcao = FuncaoID.toLower();
        if (funcao == QLatin1String(RegrasFuncaoVendedor))
            c.DESCRICAO->setAsString(u"Comissão Vendedor"_s);
        else if (funcao == QLatin1String(RegrasFuncaoIntermediario))
            c.DESCRICAO->setAsString(u"Comissão Intermediário"_s);
    }
    // An empty person leaves the field as the new record has it.
    if (!PessoaID.isEmpty())
        c.PESSOA_ID->setAsString(PessoaID);
}
