/*
 * Imports the confirmed bookings of a fare spreadsheet as closed sales, in passes that each need
 * the one before. The persons the rows name are registered first, then the hotels as suppliers of
 * the lodging product, then one sale per booking. The passes share two maps, person ids by type
 * and name and supplies by hotel person, which the sale step only reads. Each sale is built alone
 * in the sale module, validated, and its changes are moved to a lot that saves many sales in one
 * call. A failed save raises and ends the import, leaving what earlier calls saved.
 */
#include "commissions/PriceSurferImportacao.h"

#include "commissions/PriceSurfer.h"
#include "data/ApplyDataSetIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/Log.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetApply.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "forms/DecimalFixo.h"
#include "forms/ui/ZinvoLibTela.h"
#include "platform/Exception.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/RepresentanteDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaConsolidadorDataClient.h"

#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Sales saved in one call.
constexpr qsizetype kVendasPorGravacao = 500;

// Filling and looking up the person map both go through this key, so the two must agree on case.
// The type is part of it: a customer and an agency both called "Sol" are "F|sol" and "J|sol", two
// persons.
QString psiChave(const QString& Tipo, const QString& Nome) { return Tipo + u'|' + Nome.toLower(); }

// Net over origin amount, half away from zero to six places, exactly.
TDecimalFixo psiCambio(Currency Liquido, Currency Origem)
{
    // Both amounts have the same scale, so it cancels out in the division. The factor of a million
    // gives the six places and is applied in 128 bits because the product may not fit in 64.
    // Origem must not be zero; the caller uses a rate of 1 in that case.
    const __int128 num = __int128(Liquido.raw()) * 1000000;
    const __int128 den = Origem.raw();
    __int128 q = num / den;
    const __int128 r = num % den;
    // The division truncates towards zero, so the remainder decides the rounding: 2 over 3 gives
    // 666666 with a remainder above half, and becomes 0.666667. The direction comes from the signs
    // of the operands, because q may be 0 and then has no sign.
    const __int128 dobro = r < 0 ? -r * 2 : r * 2;
    if (dobro >= (den < 0 ? -den : den))
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    return TDecimalFixo(int64_t(q), 6);
}

// RefreshAtivo and the import state come back however the import ends.
class TPsiEstado
{
public:
    // Lives on the stack of Importar, so the destructor also runs when a step raises. The
    // connection may be null; the import state of the module is then the only thing switched.
    TPsiEstado(std::shared_ptr<IClientConnection> Conexao, TCustomDM& Dm) : FConexao(std::move(Conexao)), FDm(Dm)
    {
        if (FConexao)
            FConexao->SetRefreshAtivo(false);
        FDm.BeginImport();
    }
    ~TPsiEstado()
    {
        if (FConexao)
            FConexao->SetRefreshAtivo(true);
        FDm.EndImport();
    }
    // A copy would end the import state a second time, and the first copy destroyed would end it
    // too early.
    TPsiEstado(const TPsiEstado&) = delete;
    TPsiEstado& operator=(const TPsiEstado&) = delete;

private:
    // Shared ownership keeps the connection alive until the destructor has used it. The module is
    // only referenced and must outlive this object.
    std::shared_ptr<IClientConnection> FConexao;
    TCustomDM& FDm;
};

// A provider's rows of many sales, sent as one delta.
class TPsiDeltaJunto : public IApplyDataSet
{
public:
    explicit TPsiDeltaJunto(QString Provedor) : FProvedor(std::move(Provedor)) {}

    // The first packet is taken whole and its field list serves for the rows of the later ones,
    // which are only appended. That is why a packet with another number of fields is refused.
    void Juntar(TDeltaPacket Delta)
    {
        if (FDelta.rows.empty()) {
            FDelta = std::move(Delta);
            return;
        }
        DBHELPERS_ASSERT(Delta.fields.size() == FDelta.fields.size(),
                         u"Campos diferentes nas alterações de %1."_s.arg(FProvedor));
        for (TDeltaRow& r : Delta.rows)
            FDelta.rows.push_back(std::move(r));
    }
    // Drops the field list along with the rows, so the next packet joined counts as the first
    // again.
    void Limpar() { FDelta = {}; }

    QString ProviderName() const override { return FProvedor; }
    // Presents itself as a flat, active dataset without details or dependencies: the walk of the
    // sale tree has already settled the order, and the apply must not look for more.
    bool Active() const override { return true; }
    void CheckBrowseMode() override {}
    QList<IApplyDataSet*> Dependencies() const override { return {}; }
    int DetailsCount() const override { return 0; }
    IApplyDataSet* GetDetail(int) const override { return nullptr; }
    int ChangeCount() const override { return int(FDelta.rows.size()); }
    QByteArray Delta() const override { return encodeDelta(FDelta); }
    void DoBeforeMasterApplyUpdates() override {}
    void DoAfterMasterApplyUpdates() override {}
    void DoBeforeApplyUpdates(QByteArray&) override {}
    void DoAfterApplyUpdates(const QByteArray&) override {}
    // A refused row undoes the whole call: the import reports it, and nothing is kept to merge;
    // the log tells which row and why.
    void Reconcile(const QByteArray& Resultado) override
    {
        for (const TReconcileRow& r : decodeReconcile(Resultado).rows)
            TLog::Warning(u"Venda importada recusada (%1, linha %2): %3"_s.arg(FProvedor).arg(r.rowIndex).arg(r.message));
    }

private:
    QString FProvedor;
    TDeltaPacket FDelta;
};

} // namespace

// The sales of an import, saved together: each sale is built alone in the sale module (its rules
// look at every line and payment the module holds), its changes are taken as deltas, and the
// deltas of all of them go in one apply, one delta a provider, in the order the tree sends them.
class TLoteVendasImportadas
{
public:
    // The changes of the tree under Master; the module may then start the next sale.
    void Guardar(IApplyDataSet* Master, const QString& VendaID)
    {
        // The visited set and the last dataset met start afresh for each sale, while the order and
        // the deltas build up over all of them. The sale id is added only once its whole tree has
        // been collected.
        QSet<IApplyDataSet*> vistos;
        IApplyDataSet* anterior = nullptr;
        coletar(Master, vistos, anterior);
        FVendas << VendaID;
    }
    qsizetype Quantidade() const { return FVendas.size(); }

    // One apply of every sale kept; returns its error count, the saved sales' ids in Gravadas.
    int Gravar(IClientConnection& Conexao, QStringList& Gravadas)
    {
        QList<IApplyDataSet*> lista;
        // The order may hold datasets that never had changes, or whose rows went in an earlier
        // call. Both are left out here.
        for (IApplyDataSet* ds : FOrdem)
            if (auto it = FDeltas.find(ds); it != FDeltas.end() && it->second->ChangeCount() > 0)
                lista << it->second.get();
        const int erros = lista.isEmpty() ? 0 : Conexao.ApplyCDS(lista, 0);
        // The ids are handed over only when nothing was refused, so the caller's list names saved
        // sales alone. With no deltas to send the count is 0 and the ids are handed over as well.
        if (erros == 0)
            Gravadas << FVendas;
        // Emptied after a refusal too, so refused rows are not sent again with the next sales. The
        // delta objects and the order remain for the next call.
        for (auto& [_, d] : FDeltas)
            d->Limpar();
        FVendas.clear();
        return erros;
    }

private:
    // Dependencies, the dataset, its details, depth first, as an apply of the tree collects them.
    void coletar(IApplyDataSet* ds, QSet<IApplyDataSet*>& vistos, IApplyDataSet*& anterior)
    {
        if (!ds || !ds->Active() || vistos.contains(ds))
            return;
        // Marked before the recursion, so datasets that depend on each other do not loop, and one
        // reached both as a dependency and as a detail is collected once.
        vistos.insert(ds);
        ds->CheckBrowseMode();
        for (IApplyDataSet* dep : ds->Dependencies())
            coletar(dep, vistos, anterior);
        // A dataset met for the first time takes its place after the one met before it.
        if (!FOrdem.contains(ds))
            FOrdem.insert(anterior ? FOrdem.indexOf(anterior) + 1 : 0, ds);
        // Moves on for known datasets too, so a newcomer is placed relative to this walk. If
        // earlier sales gave the order A, C and this one walks A, B, C, then B goes in at index 1
        // and the order becomes A, B, C.
        anterior = ds;
        if (ds->ChangeCount() > 0) {
            // Keyed by the dataset object: rows of different sales meet in one delta because the
            // module's datasets are the same objects from sale to sale.
            auto& d = FDeltas[ds];
            if (!d)
                d = std::make_unique<TPsiDeltaJunto>(ds->ProviderName());
            // A server-backed dataset gives its packet as it is, not encoded to be read back.
            const auto* q = dynamic_cast<const TQueryDataSetApply*>(ds);
            d->Juntar(q ? q->DataSet().Delta() : decodeDelta(ds->Delta()));
            // Taken: a dataset that outlives the sale (the payer's salesperson) sends it only once.
            ds->MarcarEnvio(u"importacao"_s, 0);
            ds->ConfirmarEnvio();
        }
        // Details are walked after their master, so in the apply a master's delta goes before
        // those of its details.
        for (int i = 0; i < ds->DetailsCount(); ++i)
            coletar(ds->GetDetail(i), vistos, anterior);
    }

    // Plain pointers into the sale module, not owned: the lot must not outlive it.
    QList<IApplyDataSet*> FOrdem;
    std::map<IApplyDataSet*, std::unique_ptr<TPsiDeltaJunto>> FDeltas;
    QStringList FVendas;
};

TPriceSurferImportacao::TPriceSurferImportacao()
    : FPessoa(TCustomDM::Criar<TDmPessoaClient>()), FProduto(TCustomDM::Criar<TDmProduto>()),
      FVenda(TCustomDM::Criar<TDmVendaConsolidadorClient>())
{
}

// Defined here because the header only forward-declares the data modules, and deleting them
// through unique_ptr needs their full types.
TPriceSurferImportacao::~TPriceSurferImportacao() = default;

void TPriceSurferImportacao::progresso(int Posicao) const
{
    if (OnProgresso)
        OnProgresso(Posicao);
}

// Maximo is the last index and not the count, since progresso reports from 0: 40 persons are
// announced as 39.
void TPriceSurferImportacao::configurar(const QString& Texto, int Maximo) const
{
    if (OnProgressoConfigurar)
        OnProgressoConfigurar(Texto, Maximo, 0);
}

void TPriceSurferImportacao::mensagem(const QString& Texto) const
{
    if (OnProgressoMensagem)
        OnProgressoMensagem(Texto);
}

// Repeated names are not filtered here; cadastrarPessoas gives them the same id. Each person is
// allocated separately, so the returned reference stays valid while the list grows.
TPessoaPriceSurfer& TPriceSurferImportacao::adicionar(const QString& Tipo, const QString& Nome)
{
    auto pessoa = std::make_unique<TPessoaPriceSurfer>();
    pessoa->TipoPessoa = Tipo;
    pessoa->Nome = Nome;
    FListaPessoas.push_back(std::move(pessoa));
    return *FListaPessoas.back();
}

// The type chosen in these methods must be the one later passed to pessoaID: "F" for customers and
// guests, "J" for everyone else. With the other type the lookup finds nothing and the sale gets an
// empty id.
void TPriceSurferImportacao::AdicionarCliente(const QString& Nome) { adicionar(u"F"_s, Nome); }
void TPriceSurferImportacao::AdicionarHospede(const QString& Nome) { adicionar(u"F"_s, Nome); }
void TPriceSurferImportacao::AdicionarAgencia(const QString& Nome, const QString& Cidade)
{
    adicionar(u"J"_s, Nome).Cidade = Cidade;
}
void TPriceSurferImportacao::AdicionarAgente(const QString& Nome) { adicionar(u"J"_s, Nome); }
void TPriceSurferImportacao::AdicionarRepresentante(const QString& Nome) { adicionar(u"J"_s, Nome); }
void TPriceSurferImportacao::AdicionarHotel(const QString& Nome, const QString& Cidade,
                                            const QString& NomeRepresentante, const QString& Pais)
{
    TPessoaPriceSurfer& p = adicionar(u"J"_s, Nome);
    p.Cidade = Cidade;
    p.Pais = Pais;
    p.IsFornecedor = true;
    // Kept as a name, because ids are not known yet. cadastrarFornecedores resolves it as a "J"
    // person, which works because Importar also adds the supplier of each row as one.
    p.Representante = NomeRepresentante;
}

// The guests as persons: "A, B" names "B", not " B"; blank entries name nobody, and a row
// without any is the customer's.
QStringList TPriceSurferImportacao::hospedes(const TRegistroPriceSurfer& Registro)
{
    // Used both to register the guests and to add the passengers, so both passes see the same
    // names. The result has at least one entry, which the split of the amounts among the guests
    // relies on.
    QStringList r;
    for (const QString& h : Registro.Hospedes)
        if (const QString nome = h.trimmed(); !nome.isEmpty())
            r << nome;
    if (r.isEmpty())
        r << Registro.Cliente;
    return r;
}

QString TPriceSurferImportacao::pessoaID(const QString& Tipo, const QString& Nome) const
{
    // An unknown or blank name gives an empty id, not an error; callers test for it or write it as
    // it is.
    return FPessoasPorNome.value(psiChave(Tipo, Nome));
}

void TPriceSurferImportacao::Importar()
{
    // Everything from a previous run is dropped, so the object can be used again and the ids
    // listed belong to the last import.
    FVendasCadastradas.clear();
    FListaPessoas.clear();
    FFornecimentos.clear();
    FPessoasPorNome.clear();
    const TPsiEstado estado(FVenda->cdsVendas->ClientConnection(), *FVenda);

    TPriceSurfer planilha;
    planilha.OnProgresso = OnProgresso;
    planilha.OnProgressoConfigurar = OnProgressoConfigurar;
    // Reading comes before any registration: a cell that does not convert raises here, with
    // nothing saved yet.
    planilha.CarregarPlanilhaExcel(NomeArquivo, {u"Confirmado"_s});

    // Takes in every row read, so the persons of a booking skipped below for a zero amount are
    // registered all the same.
    for (const auto& r : planilha.Registros()) {
        AdicionarCliente(r->Cliente);
        AdicionarAgencia(r->Agencia, r->AgenciaCidade);
        AdicionarAgente(r->Agente);
        AdicionarRepresentante(r->Fornecedor);
        AdicionarHotel(r->Hotel, r->HotelCidade, r->Fornecedor, r->HotelPais);
        for (const QString& hospede : hospedes(*r))
            AdicionarHospede(hospede);
    }

    if (!FListaPessoas.empty()) {
        configurar(u"Cadastrando pessoas..."_s, int(FListaPessoas.size()) - 1);
        cadastrarPessoas();
        configurar(u"Cadastrando fornecedores e representantes..."_s, int(FListaPessoas.size()) - 1);
        cadastrarFornecedores();
    }

    const auto& registros = planilha.Registros();
    if (!registros.empty()) {
        configurar(u"Importando registros..."_s, int(registros.size()) - 1);
        TLoteVendasImportadas lote;
        for (size_t i = 0; i < registros.size(); ++i) {
            progresso(int(i));
            const TRegistroPriceSurfer& r = *registros[i];
            // A booking without a net amount, or without one for the agency, makes no sale.
            if (r.Liquido.isZero() || r.LiquidoAgencia.isZero())
                continue;
            importarVenda(r, lote);
            // A very large file goes in a few calls, each of a bounded size.
            if (lote.Quantidade() >= kVendasPorGravacao)
                gravarVendas(lote);
        }
        // Sends what is left: 1200 sales go as 500, 500 and 200. If one call is refused the
        // exception ends the import, but the sales of the calls before it are saved and their ids
        // stay in FVendasCadastradas.
        gravarVendas(lote);
        abrirVendasImportadas();
    }
    if (FVendasCadastradas.isEmpty()) {
        const QString aviso = u"O arquivo não tem nenhuma reserva para ser importado."_s;
        if (OnAlerta)
            OnAlerta(aviso);
        else
            MensagemAlerta(aviso);
    }
}

void TPriceSurferImportacao::cadastrarPessoas()
{
    // Collects each lower-cased name once, whatever its type, so that one query finds all the
    // persons already registered instead of one query per name.
    std::set<QString> nomes;
    for (const auto& p : FListaPessoas) {
        DBHELPERS_ASSERT(p->TipoPessoa == u"F"_s || p->TipoPessoa == u"J"_s,
                         u"Tipo de pessoa inválido: %1."_s.arg(p->TipoPessoa));
        if (!p->Nome.isEmpty())
            nomes.insert(p->Nome.toLower());
    }
    TQueryDataSet& ds = *FPessoa->cdsPessoa;
    ds.Close();
    ds.ClearConditions();
    // Case-insensitive already in the search: a person registered in capitals is the same one.
    QStringList literais;
    for (const QString& nome : nomes)
        literais << TQueryDataSet::ValueLiteral(*FPessoa->NOME, nome);
    ds.AddCondition(u"LOWER(%1) IN (%2)"_s.arg(ds.FieldReference(*FPessoa->NOME), literais.join(u", "_s)));
    ds.AddCondition(FPessoa->TIPO, QStringList{u"F"_s, u"J"_s});
    ds.Open();
    ds.First();
    while (!ds.Eof()) {
        const QString chave = psiChave(FPessoa->TIPO->AsString(), FPessoa->NOME->AsString());
        // When several registered persons share type and name, the first one read is used.
        if (!FPessoasPorNome.contains(chave))
            FPessoasPorNome.insert(chave, FPessoa->PESSOA_ID->AsString());
        ds.Next();
    }
    for (size_t i = 0; i < FListaPessoas.size(); ++i) {
        progresso(int(i));
        TPessoaPriceSurfer& p = *FListaPessoas[i];
        // An empty cell names nobody: no nameless person is registered.
        if (p.Nome.isEmpty())
            continue;
        // New persons enter the map as soon as they are posted, so a repeated name is found on its
        // next turn: "Hotel Sol" and "HOTEL SOL" in one file make a single registration.
        const QString chave = psiChave(p.TipoPessoa, p.Nome);
        const auto achou = FPessoasPorNome.constFind(chave);
        if (achou != FPessoasPorNome.constEnd()) {
            p.PessoaID = *achou;
            TLog::Info(u"Pessoa encontrada: %1 (%2)."_s.arg(p.Nome, p.PessoaID));
            continue;
        }
        FPessoa->Novo(p.TipoPessoa == u"F"_s ? tpFisica : tpJuridica);
        FPessoa->NOME->setAsString(p.Nome);
        ds.Post();
        p.PessoaID = FPessoa->PESSOA_ID->AsString();
        FPessoasPorNome.insert(chave, p.PessoaID);
        TLog::Info(u"Pessoa cadastrada: %1 (%2)."_s.arg(p.Nome, p.PessoaID));
    }
    mensagem(u"Salvando..."_s);
    // All new persons go in one save. A failure stops the import here, before suppliers or sales
    // refer to ids that were not stored.
    if (ds.ChangeCount() > 0 && ds.ApplyUpdates(0) != 0)
        throw EValidationError(u"Não foi possível importar o arquivo."_s);
}

// Each hotel supplies the lodging product once, its supplier representing it there once.
void TPriceSurferImportacao::cadastrarFornecedores()
{
    const QString produto = QString::fromLatin1(ProdutoHospedagemID);
    if (!FProduto->cdsProduto->TryGetRecordByPK(produto))
        throw EValidationError(u"Não foi possível importar o arquivo."_s);
    TDmFornecedorClient& fornecedores = *FProduto->Fornecedor();
    TQueryDataSet& fornecimentos = *fornecedores.cdsFornecedor;
    TDmRepresentanteClient& representantes = *fornecedores.Representante();
    TQueryDataSet& representacoes = *representantes.cdsRepresentante;
    const auto aplicar = [](TQueryDataSet& ds) {
        if (ds.ChangeCount() > 0 && ds.ApplyUpdates(0) != 0)
            throw EValidationError(u"Não foi possível importar o arquivo."_s);
    };
    // The new supplies in one save, then every representation of the supplies in one read and
    // the new ones in one save.
    FProduto->cdsProduto->FetchDetail(&fornecimentos);
    for (size_t i = 0; i < FListaPessoas.size(); ++i) {
        progresso(int(i));
        const TPessoaPriceSurfer& p = *FListaPessoas[i];
        // A hotel appears once per booking; the entry created just below also marks it as done, so
        // its supply is looked up or added once.
        if (!p.IsFornecedor || p.PessoaID.isEmpty() || FFornecimentos.contains(p.PessoaID))
            continue;
        TFornecimento& f = FFornecimentos[p.PessoaID];
        if (fornecedores.LocalizarPessoa(p.PessoaID)) {
            f.FornecimentoID = fornecedores.FORNECIMENTO_ID->AsString();
        } else {
            f.FornecimentoID = fornecedores.Adicionar(p.PessoaID, QString());
            fornecimentos.Post();
        }
    }
    // Saved before the representations, because those rows belong to a supply.
    aplicar(fornecimentos);
    fornecimentos.FetchAllDetails({&representacoes}, true);
    // Here a repeated hotel is not skipped, only a repeated pair of hotel and supplier: rows of
    // one hotel with suppliers A, B and A need two representations.
    for (size_t i = 0; i < FListaPessoas.size(); ++i) {
        const TPessoaPriceSurfer& p = *FListaPessoas[i];
        if (!p.IsFornecedor || p.PessoaID.isEmpty())
            continue;
        TFornecimento& f = FFornecimentos[p.PessoaID];
        const QString representante = pessoaID(u"J"_s, p.Representante);
        if (representante.isEmpty() || f.Representacoes.contains(representante))
            continue;
        // The calls below receive no supply id: they work on the supply that is current in the
        // dataset, so it has to be positioned first.
        if (!fornecimentos.Locate(u"FORNECIMENTO_ID"_s, f.FornecimentoID))
            throw EValidationError(u"Não foi possível importar o arquivo."_s);
        if (representantes.Localizar(representante)) {
            f.Representacoes.insert(representante, representantes.REPRESENTACAO_ID->AsString());
        } else {
            f.Representacoes.insert(representante, representantes.Adicionar(representante));
            representacoes.Post();
        }
    }
    aplicar(representacoes);
}

void TPriceSurferImportacao::gravarVendas(TLoteVendasImportadas& Lote)
{
    if (Lote.Quantidade() == 0)
        return;
    mensagem(u"Salvando..."_s);
    const auto conexao = FVenda->cdsVendas->ClientConnection();
    // The import guard accepts a missing connection, but a save cannot do without one.
    DBHELPERS_ASSERT(conexao != nullptr, u"Importação sem conexão."_s);
    if (Lote.Gravar(*conexao, FVendasCadastradas) != 0)
        throw EValidationError(u"Não foi possível importar o arquivo."_s);
}

void TPriceSurferImportacao::importarVenda(const TRegistroPriceSurfer& r, TLoteVendasImportadas& Lote)
{
    TDmVendaConsolidadorClient& v = *FVenda;
    TQueryDataSet& venda = *v.cdsVendas;
    // One sale tree at a time: the sale rules look at every line and payment the module holds.
    v.NovaVenda();
    const auto fv = [&](const char* nome) -> TField& { return venda.FieldByName(QString::fromLatin1(nome)); };
    const QString agencia = pessoaID(u"J"_s, r.Agencia);
    venda.Append();
    fv("DATA_VENDA").setAsDateTime(r.Criacao);
    fv("DATA_EMBARQUE").setAsDateTime(r.CheckIn);
    fv("DATA_RETORNO").setAsDateTime(r.CheckOut);
    fv("INTERMEDIARIO_ID").setAsString(agencia);
    fv("INTERMEDIARIO").setAsString(r.Agencia);
    fv("PAGANTE_ID").setAsString(agencia);
    fv("PAGANTE_NOME").setAsString(r.Agencia);
    fv("SOLICITANTE_ID").setAsString(pessoaID(u"J"_s, r.Agente));
    fv("SOLICITANTE").setAsString(r.Agente);
    venda.Post();

    v.AdicionarProduto(QString::fromLatin1(ProdutoHospedagemID));
    const auto vp = [&](const char* nome) -> TField& {
        return v.cdsVendasProdutos->FieldByName(QString::fromLatin1(nome));
    };
    const QString hotel = pessoaID(u"J"_s, r.Hotel);
    // A row without a hotel yields an empty supply, hence no representation, and the sale line
    // keeps an empty supply id.
    const TFornecimento fornecimento = FFornecimentos.value(hotel);
    vp("FORNECIMENTO_ID").setAsString(fornecimento.FornecimentoID);
    vp("FORNECEDOR").setAsString(r.Hotel);
    const QString representacao = fornecimento.Representacoes.value(pessoaID(u"J"_s, r.Fornecedor));
    if (!representacao.isEmpty()) {
        vp("REPRESENTACAO_ID").setAsString(representacao);
        vp("REPRESENTANTE").setAsString(r.Fornecedor);
    }
    vp("DATA_INICIO").setAsDateTime(r.CheckIn);
    vp("DATA_FIM").setAsDateTime(r.CheckOut);
    if (r.DataVencimento.isValid())
        vp("DATA_VENCIMENTO").setAsDateTime(r.DataVencimento);
    vp("DOCUMENTO").setAsString(r.FornecedorNumeros);
    // Without an origin amount the line is held in the currency of the net amount at a rate of 1.
    // With 500.00 in origin and 550.00 net, the origin currency is used at 1.100000.
    const bool emOrigem = !r.LiquidoMoedaOrigem.isZero();
    vp("MOEDA_ORIGEM").setAsString(emOrigem ? r.MoedaLiquidoOrigem : r.MoedaLiquido);
    vp("MOEDA_VENDA").setAsString(u"USD"_s);
    vp("TIPO_ACOMODACAO").setAsString(r.TiposQuartos);
    vp("REGIME").setAsString(r.Regime);
    vp("DESCRICAO").setAsString(r.Observacoes);
    vp("CAMBIO_OPERADORA").setValue(TDecimalFixo::ParaCampo(
        emOrigem ? psiCambio(r.Liquido, r.LiquidoMoedaOrigem) : TDecimalFixo(1, 0)));

    const QStringList nomesHospedes = hospedes(r);
    const int n = int(nomesHospedes.size());
    Currency liquido, restoLiquido, agencia2, restoAgencia, origem, restoOrigem;
    // Each amount is split into equal shares, and the last guest also takes the rest so that
    // nothing is lost. With a share of 33.33 and a rest of 0.01, three guests get 33.33, 33.33 and
    // 33.34.
    DividirEmParcelas(n, liquido, restoLiquido, r.Liquido);
    DividirEmParcelas(n, agencia2, restoAgencia, r.LiquidoAgencia);
    DividirEmParcelas(n, origem, restoOrigem, r.LiquidoMoedaOrigem);
    TDmPassageiroVenda& passageiros = *v.Produto()->FPassageiro;
    for (int i = 0; i < n; ++i) {
        const bool ultimo = i == n - 1;
        const Currency parteLiquido = ultimo ? liquido + restoLiquido : liquido;
        const Currency parteAgencia = ultimo ? agencia2 + restoAgencia : agencia2;
        const Currency parteOrigem = ultimo ? origem + restoOrigem : origem;
        passageiros.Adicionar(pessoaID(u"F"_s, nomesHospedes[i]));
        TQueryDataSet& pas = *passageiros.cds;
        // Only one of the two values is written: the origin share when there is one, otherwise the
        // net share.
        if (!parteOrigem.isZero())
            pas.FieldByName(u"VALOR_MOEDA_ORIGEM"_s).setAsCurrency(parteOrigem);
        else
            pas.FieldByName(u"VALOR"_s).setAsCurrency(parteLiquido);
        // The agency's fee is what it pays above the net: shares of 115.00 and 100.00 give 15.00.
        // It is negative when the agency's share is the lower one.
        pas.FieldByName(u"FEE_AGENCIA"_s).setAsCurrency(parteAgencia - parteLiquido);
        pas.Post();
    }
    v.cdsVendasProdutos->CheckBrowseMode();
    // Billed to the agency: a sale with an open balance does not close.
    const Currency total = vp("TOTAL_CLIENTE").AsCurrency();
    if (total > Currency())
        v.AdicionarPagamentoFaturar({{v.VP_VENDAS_PRODUTOS_ID->AsString(), total, Currency()}}, v.ObterPaganteID());
    v.Fechar();
    // What a save of the sale checks first; the sale then waits for the others.
    venda.CheckBrowseMode();
    v.cdsVendasProdutos->CheckBrowseMode();
    v.ValidarVendaComProdutoAdicionado();
    v.ValidarGravacaoVenda();
    // Must come last: it takes the changes as they stand, so anything altered in the module
    // afterwards would not be in the sale's delta.
    Lote.Guardar(venda.ApplyDataSet(), v.ID->AsString());
}

// The sales saved, in the sale dataset, for the list.
void TPriceSurferImportacao::abrirVendasImportadas()
{
    TQueryDataSet& ds = *FVenda->cdsVendas;
    // The dataset still holds the last sale built, so it is closed before the saved ones are read
    // back by id. With none saved it stays closed.
    ds.Close();
    if (FVendasCadastradas.isEmpty())
        return;
    ds.ClearConditions();
    ds.AddCondition(FVenda->ID, FVendasCadastradas);
    ds.Open();
}

void TPriceSurferImportacao::GetVendasImportadas(TClientDataSet& DataSet) const
{
    // When the sale dataset is closed, the target is left as it was.
    if (FVenda->cdsVendas->Active())
        DataSet.CopyDataFrom(*FVenda->cdsVendas);
}
